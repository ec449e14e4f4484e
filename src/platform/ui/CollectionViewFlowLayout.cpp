/*
 * Computes all frames in one pass and answers later queries from the stored result. prepareLayout
 * walks the sections with a running position along the scroll direction, gathers items into a line
 * until the next does not fit, then flushes the line into attributes. The attributes sit in one
 * vector in layout order, and two maps hold indices into it for lookups by index path. The setters
 * here store a value and invalidate, so queries keep giving the old frames until prepareLayout
 * runs again.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDelegateFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// NaN, infinite and negative lengths become 0, so one bad size cannot spoil the running position
// of everything after it.
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }

} // namespace

void CollectionViewFlowLayout::setItemSize(Size size)
{
    itemSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    lineSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    interitemSpacing_ = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(EdgeInsets insets)
{
    sectionInset_ = insets;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size)
{
    headerSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(Size size)
{
    footerSize_ = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction)
{
    direction_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout()
{
    // Both maps hold indices into all_, so the three are cleared and refilled together.
    all_.clear();
    items_.clear();
    supplementary_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv)
        return;
    bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    Size view = cv->bounds().size;
    // Remembered so that shouldInvalidateLayoutForBoundsChange can compare new bounds with the
    // size these frames were made for.
    preparedFor_ = view;
    auto delegateRef = cv->delegatePointer();
    // Null when the delegate does not implement the flow-layout operations; the layout's own
    // settings then apply throughout.
    auto* fd = dynamic_cast<CollectionViewDelegateFlowLayout*>(delegateRef.get());
    double extent = vertical ? view.width : view.height;
    double pos = 0;

    // A frame from a place along the line and across the lines.
    auto frame = [&](double along, double across, double alongSize, double acrossSize) {
        return vertical ? Rect(along, across, alongSize, acrossSize) : Rect(across, along, acrossSize, alongSize);
    };
    // An element without length gets no entry at all, so a lookup for it finds none and it takes
    // no room.
    auto supplementary = [&](const char* kind, int section, Size ref) {
        double len = sane(vertical ? ref.height : ref.width);
        if (len <= 0)
            return;
        auto a = CollectionViewLayoutAttributes::forSupplementaryView(kind, IndexPath{section, 0});
        a.frame = frame(0, pos, extent, len);
        supplementary_[{kind, a.indexPath}] = all_.size();
        all_.push_back(a);
        pos += len;
    };

    int sections = cv->numberOfSections();
    for (int s = 0; s < sections; ++s) {
        EdgeInsets in = sectionInset_;
        double lineSpacing = lineSpacing_, itemSpacing = interitemSpacing_;
        Size header = headerSize_, footer = footerSize_;
        if (fd) {
            in = fd->insetForSectionAtIndex(*cv, *this, s).value_or(in);
            lineSpacing = fd->minimumLineSpacingForSectionAtIndex(*cv, *this, s).value_or(lineSpacing);
            itemSpacing = fd->minimumInteritemSpacingForSectionAtIndex(*cv, *this, s).value_or(itemSpacing);
            header = fd->referenceSizeForHeaderInSection(*cv, *this, s).value_or(header);
            footer = fd->referenceSizeForFooterInSection(*cv, *this, s).value_or(footer);
        }
        // Non-finite spacing becomes 0, but negative spacing is kept.
        lineSpacing = std::isfinite(lineSpacing) ? lineSpacing : 0;
        itemSpacing = std::isfinite(itemSpacing) ? itemSpacing : 0;
        supplementary(CollectionView::elementKindSectionHeader, s, header);

        double lead = vertical ? in.left : in.top, trail = vertical ? in.right : in.bottom;
        pos += vertical ? in.top : in.left;
        double available = extent - lead - trail;

        struct Item {
            int index;
            double along, across;
        };
        std::vector<Item> line;
        double used = 0;
        bool firstLine = true;
        auto flush = [&] {
            if (line.empty())
                return;
            // Spacing goes before each line except the section's first, so none is left between
            // the last line and the closing inset.
            if (!firstLine)
                pos += lineSpacing;
            double depth = 0, sum = 0;
            for (auto& it : line) {
                depth = std::max(depth, it.across);
                sum += it.along;
            }
            size_t k = line.size();
            // With 300 available, items 50 long and spacing 10, five items fit (290 used) and the
            // gap becomes (300 - 250) / 4 = 12.5. A last line of two such items gets a gap of 200,
            // which puts them at opposite ends.
            double gap = k > 1 ? std::max(itemSpacing, (available - sum) / static_cast<double>(k - 1)) : 0;
            // A lone item longer than the available room starts at the leading inset, since the
            // offset is never below 0.
            double x = k == 1 ? lead + std::max(0.0, (available - line[0].along) / 2) : lead;
            for (auto& it : line) {
                IndexPath ip{s, it.index};
                auto a = CollectionViewLayoutAttributes::forCell(ip);
                a.frame = frame(x, pos + (depth - it.across) / 2, it.along, it.across);
                items_[ip] = all_.size();
                all_.push_back(a);
                x += it.along + gap;
            }
            pos += depth;
            firstLine = false;
            line.clear();
            used = 0;
        };
        int n = cv->numberOfItemsInSection(s);
        for (int i = 0; i < n; ++i) {
            Size size = itemSize_;
            if (fd)
                size = fd->sizeForItemAtIndexPath(*cv, *this, {s, i}).value_or(size);
            double along = sane(vertical ? size.width : size.height);
            double across = sane(vertical ? size.height : size.width);
            // The first item of a line is not tested, so an oversized one still gets a line to
            // itself. The small tolerance keeps rounding errors from pushing out an item that fits
            // exactly.
            if (!line.empty() && used + itemSpacing + along > available + 1e-9)
                flush();
            used += (line.empty() ? 0 : itemSpacing) + along;
            line.push_back({i, along, across});
        }
        // The loop flushes only when an item does not fit, so the last line is still pending here.
        flush();
        pos += vertical ? in.bottom : in.right;
        supplementary(CollectionView::elementKindSectionFooter, s, footer);
    }
    // Across the scroll direction the content is as wide as the view, even if an item sticks out
    // further.
    contentSize_ = vertical ? Size{view.width, pos} : Size{pos, view.height};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> out;
    for (auto& a : all_)
        if (a.frame.intersects(rect))
            out.push_back(a);
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    auto it = items_.find(indexPath);
    if (it == items_.end())
        return std::nullopt;
    return all_[it->second];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) const
{
    auto it = supplementary_.find({kind, indexPath});
    if (it == supplementary_.end())
        return std::nullopt;
    return all_[it->second];
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const
{
    // Only the size across the scroll direction decides how lines break. A change of origin or of
    // length along it keeps the prepared frames.
    if (direction_ == CollectionViewScrollDirection::Vertical)
        return newBounds.width() != preparedFor_.width;
    return newBounds.height() != preparedFor_.height;
}

} // namespace ui
