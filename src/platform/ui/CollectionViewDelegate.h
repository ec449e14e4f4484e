/*
 * Answers a collection view's questions about its items with defaults: the three permissions are
 * granted and the notifications do nothing, so a subclass overrides just what it needs.
 */
#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace ui {

// Forward declarations suffice because the operations take both by reference; an override that
// uses the cell or the collection view must include its header.
class CollectionView;
class CollectionViewCell;

// Each operation is named by its selector without the sender keyword
// (collectionView:didSelectItemAtIndexPath: is didSelectItemAtIndexPath); all optional.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) { return true; }
    virtual bool shouldSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) { return true; }
    virtual bool shouldDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) { return true; }
    virtual void didSelectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
    virtual void didDeselectItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath) {}
    virtual void willDisplayCell(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath) {}
};

} // namespace ui
