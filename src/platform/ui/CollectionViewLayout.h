#pragma once

#include "platform/ui/CollectionViewLayoutAttributes.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

// Decides where the elements of a collection view go. The collection view calls
// prepareLayout before it asks anything else whenever the layout was invalidated (at
// first, after a reload, and when a change of bounds makes the layout say so), then the
// content size and the attributes of the elements in view. Subclasses override these;
// the base lays out nothing.
class CollectionViewLayout {
public:
    CollectionViewLayout() = default;
    CollectionViewLayout(const CollectionViewLayout&) = delete;
    CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;
    virtual ~CollectionViewLayout() = default;

    // The collection view the layout works for; none until it is given to one.
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    // Every element whose frame meets the rectangle, in the order they are laid out.
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const
    {
        return {};
    }
    // By default found among the elements of the whole content.
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) const;
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const { return false; }
    // The next layout pass of the collection view prepares the layout again.
    void invalidateLayout();
    bool isValid() const { return valid_; }

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
    bool valid_ = false;
};

} // namespace ui
