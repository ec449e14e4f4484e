#pragma once

#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/Geometry.h"

#include <optional>

namespace ui {

class CollectionViewLayout;

// What a flow layout asks its collection view's delegate, section by section; an
// unanswered question (none) takes the layout's own setting. Named by the selectors
// without the leading keywords (collectionView:layout:minimumLineSpacingForSectionAtIndex:
// is minimumLineSpacingForSectionAtIndex).
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<Size> sizeForItemAtIndexPath(
        CollectionView& collectionView, CollectionViewLayout& layout, const IndexPath& indexPath)
    {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(
        CollectionView& collectionView, CollectionViewLayout& layout, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(
        CollectionView& collectionView, CollectionViewLayout& layout, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(
        CollectionView& collectionView, CollectionViewLayout& layout, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(
        CollectionView& collectionView, CollectionViewLayout& layout, int section)
    {
        return std::nullopt;
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(
        CollectionView& collectionView, CollectionViewLayout& layout, int section)
    {
        return std::nullopt;
    }
};

} // namespace ui
