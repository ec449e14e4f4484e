#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <string>

namespace ui {

enum class CollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

// Where a layout puts one element of a collection (a cell, or a supplementary view such
// as a section header) and how it shows. A plain value: layouts copy and change it.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
    std::string representedElementKind; // the supplementary kind; empty for a cell
    Rect frame;
    double alpha = 1;
    int zIndex = 0;
    bool hidden = false;
    AffineTransform transform;

    static CollectionViewLayoutAttributes forCell(const IndexPath& indexPath)
    {
        CollectionViewLayoutAttributes a;
        a.indexPath = indexPath;
        return a;
    }
    static CollectionViewLayoutAttributes forSupplementaryView(const std::string& kind, const IndexPath& indexPath)
    {
        CollectionViewLayoutAttributes a;
        a.indexPath = indexPath;
        a.representedElementCategory = CollectionElementCategory::SupplementaryView;
        a.representedElementKind = kind;
        return a;
    }
    Point center() const { return {frame.midX(), frame.midY()}; }
    void setCenter(Point c) { frame.origin = {c.x - frame.width() / 2, c.y - frame.height() / 2}; }
    Size size() const { return frame.size; }
    void setSize(Size s)
    {
        Point c = center();
        frame.size = s;
        setCenter(c);
    }
    bool isCell() const { return representedElementCategory == CollectionElementCategory::Cell; }
    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

} // namespace ui
