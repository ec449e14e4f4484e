/*
 * Provides fallback lookups for layouts that only list elements by rectangle: each asks for
 * everything and scans for the first match, so its cost grows with the whole content. Invalidating
 * also requests a layout pass.
 */
#include "platform/ui/CollectionViewLayout.h"

#include "platform/ui/CollectionView.h"

#include <limits>

namespace ui {

namespace {
Rect everything()
{
    // A quarter of the largest double keeps both the edges and the width of 2 * big finite; twice
    // the maximum would overflow to infinity.
    double big = std::numeric_limits<double>::max() / 4;
    return Rect(-big, -big, 2 * big, 2 * big);
}
} // namespace

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    for (auto& a : layoutAttributesForElementsInRect(everything()))
        if (a.isCell() && a.indexPath == indexPath)
            return a;
    return std::nullopt;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) const
{
    for (auto& a : layoutAttributesForElementsInRect(everything()))
        if (!a.isCell() && a.representedElementKind == kind && a.indexPath == indexPath)
            return a;
    return std::nullopt;
}

void CollectionViewLayout::invalidateLayout()
{
    valid_ = false;
    if (collectionView_)
        collectionView_->setNeedsLayout();
}

} // namespace ui
