/*
 * Moves the items that the flow layout has placed towards the left. One pass over the attributes
 * collects pointers to a line's items and rewrites their x at the line's end; y is left alone, so
 * the bottom edges stay comparable throughout.
 */
#include "controls/GSCollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"

void GSCollectionViewFlowLayout::prepareLayout()
{
    CollectionViewFlowLayout::prepareLayout();
}

std::vector<ui::CollectionViewLayoutAttributes> GSCollectionViewFlowLayout::layoutAttributesForElementsInRect(
    const ui::Rect& rect) const
{
    // Attributes are values: the flow layout's own stay as they are.
    std::vector<ui::CollectionViewLayoutAttributes> all
        = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    std::vector<ui::CollectionViewLayoutAttributes*> line;
    for (size_t i = 0; i < all.size(); ++i) {
        ui::CollectionViewLayoutAttributes& current = all[i];
        line.push_back(&current);
        const double b = current.frame.maxY();
        const double p = i > 0 ? all[i - 1].frame.maxY() : 0;
        const double n = i + 1 < all.size() ? all[i + 1].frame.maxY() : 0;
        // An entry alone on its line: bottoms 40, 40, 90 end the first line at the second entry
        // and bring the third here. A lone section header or footer is dropped from the list and
        // keeps its x.
        if (b != p && b != n) {
            if (current.representedElementCategory == ui::CollectionElementCategory::SupplementaryView
                && (current.representedElementKind == ui::CollectionView::elementKindSectionHeader
                    || current.representedElementKind == ui::CollectionView::elementKindSectionFooter))
                line.clear();
            else
                setCellFrameWith(line);
        } else if (b != n) {
            setCellFrameWith(line);
        }
    }
    return all;
}

void GSCollectionViewFlowLayout::setCellFrameWith(std::vector<ui::CollectionViewLayoutAttributes*>& line) const
{
    // A left inset of 15 and widths of 60 and 80 give x 15 and 85.
    double x = sectionInset().left;
    for (auto* attributes : line) {
        attributes->frame.origin.x = x;
        x += attributes->frame.width() + 10;
    }
    line.clear();
}
