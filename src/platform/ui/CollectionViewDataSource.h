#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

namespace ui {

class CollectionReusableView;
class CollectionView;
class CollectionViewCell;

// What a collection view shows. Named by the selectors without the sender keyword
// (numberOfSectionsInCollectionView: is numberOfSections).
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView& collectionView) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) { return 0; }
    // Usually from dequeueReusableCell; none shows an empty cell.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& collectionView, const IndexPath& indexPath)
    {
        return nullptr;
    }
    // A header or footer the layout asks for; none shows nothing there.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& collectionView, const std::string& kind, const IndexPath& indexPath)
    {
        return nullptr;
    }
};

} // namespace ui
