#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ui {

enum class CollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// Items in lines, section after section: each section has its header, its inset, its
// items placed along a line while they fit (with at least the interitem spacing between
// them) and lines after each other with the line spacing, then its footer. The room left
// in a line goes evenly into its gaps, and an item alone on its line is centred in it;
// items shorter than their line are centred across it. Sizes and spacings come from the
// delegate's flow-layout operations where it answers them, else from the layout's own
// settings. Vertical scrolling makes rows across the width; horizontal scrolling makes
// columns down the height.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    Size estimatedItemSize() const { return estimatedItemSize_; }
    void setEstimatedItemSize(Size size) { estimatedItemSize_ = size; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets insets);
    // Only the height counts when scrolling vertically, only the width horizontally.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size);
    CollectionViewScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CollectionViewScrollDirection direction);

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) const override;
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const override;

private:
    Size itemSize_{50, 50};
    Size estimatedItemSize_;
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_;
    Size footerSize_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;

    std::vector<CollectionViewLayoutAttributes> all_;
    std::map<IndexPath, size_t> items_;
    std::map<std::pair<std::string, IndexPath>, size_t> supplementary_;
    Size contentSize_;
    Size preparedFor_;
};

} // namespace ui
