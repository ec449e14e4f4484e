#pragma once

#include "platform/ui/CollectionViewFlowLayout.h"

#include <vector>

// A flow layout that packs every line of items to the left, 10 points apart. Lines are
// told apart by the bottom edges of their items, so items of different heights on one
// line are each placed as a line of their own.
class GSCollectionViewFlowLayout : public ui::CollectionViewFlowLayout {
public:
    void prepareLayout() override;
    // Copies of the flow layout's attributes, re-laid line by line.
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const ui::Rect& rect) const override;
    // Places one line from the section's left inset and empties the list.
    void setCellFrameWith(std::vector<ui::CollectionViewLayoutAttributes*>& line) const;
};
