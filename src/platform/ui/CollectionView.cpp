/*
 * Keeps views for the elements a layout places inside the bounds and fills them from a data
 * source. The steps depend on each other: ensureLoaded reads the counts, prepareIfNeeded prepares
 * the layout from them, and tile matches the live views to the layout's attributes. The flags
 * loaded_ and the layout's valid_ mark stale steps; most changes clear a flag and ask for a layout
 * pass, while reloadData runs the whole chain at once. Views that leave go to pools, from which
 * the dequeue methods take them. Touches lead through the highlight to userSelect, which consults
 * the delegate.
 */
#include "platform/ui/CollectionView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace ui {

// A null layout is replaced by a plain one, because the other methods use layout_ without a null
// test.
CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame)
    , layout_(layout ? std::move(layout) : std::make_shared<CollectionViewLayout>())
{
    layout_->collectionView_ = this;
    layout_->valid_ = false;
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView()
{
    // The layout is shared and can outlive this view, so its back pointer must be cleared. The
    // test leaves the pointer alone when another collection view has taken the layout over.
    if (layout_ && layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout, bool)
{
    // Refusing null keeps layout_ usable everywhere. Setting the same layout again is no change
    // and does not invalidate it.
    if (!layout || layout == layout_)
        return;
    if (layout_->collectionView_ == this)
        layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    layout_->valid_ = false;
    // Live views were placed by the old layout, so they go back to the pools and the next pass
    // asks for them anew. The selection is untouched, and tile marks the new cells from it.
    recycleAll();
    setNeedsLayout();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    // The new source is not asked yet. Until the next ensureLoaded, tile returns early, so old
    // views stay as they are and are then recycled before the new counts are read.
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& dataSource)
{
    dataSource_.set(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate)
{
    // The delegate is stored twice: here for questions about items, and in the base class for
    // scrolling. Both must be set together.
    collectionDelegate_.set(delegate);
    ScrollView::setDelegate(delegate);
    // Layouts may ask the delegate for their measures, so what was prepared under the old one can
    // no longer be used.
    layout_->valid_ = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& delegate)
{
    collectionDelegate_.set(delegate);
    ScrollView::setDelegate(std::static_pointer_cast<ScrollViewDelegate>(delegate));
    layout_->valid_ = false;
    setNeedsLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view)
{
    replaceHeldView(backgroundView_, std::move(view));
    // Index 0 puts the background behind the cells; tile counts on this when it inserts cells from
    // index 1.
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void CollectionView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory)
{
    cellFactories_[reuseIdentifier] = std::move(factory);
}

void CollectionView::registerNib(const std::string& nibName, const std::string& reuseIdentifier)
{
    // The name is captured by value because the factory runs later, when a dequeue finds the pool
    // empty.
    registerCellFactory(reuseIdentifier, [nibName]() -> std::shared_ptr<CollectionViewCell> {
        auto cell = InterfaceFactory::shared().loadNibView<CollectionViewCell>(nibName);
        if (!cell)
            spdlog::error("collection: the interface file \"{}\" holds no cell", nibName);
        return cell;
    });
}

void CollectionView::registerSupplementaryFactory(
    const std::string& kind, const std::string& reuseIdentifier, SupplementaryFactory factory)
{
    supplementaryFactories_[{ kind, reuseIdentifier }] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(
    const std::string& reuseIdentifier, const IndexPath&)
{
    // A waiting cell is preferred, and the factory runs only when there is none. The index path
    // plays no part in the choice.
    if (auto cell = cellPool_.dequeue(reuseIdentifier))
        return cell;
    auto f = cellFactories_.find(reuseIdentifier);
    if (f == cellFactories_.end()) {
        spdlog::error("collection: no cell is registered under \"{}\"", reuseIdentifier);
        return nullptr;
    }
    auto cell = f->second();
    // The identifier is stamped on new cells because recycleCell files them under it. Pooled cells
    // still carry theirs.
    if (cell)
        cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath&)
{
    // The kind is part of the key, so a header and a footer registered under the same identifier
    // do not share views.
    auto key = std::make_pair(kind, reuseIdentifier);
    if (auto view = supplementaryPool_.dequeue(key))
        return view;
    auto f = supplementaryFactories_.find(key);
    if (f == supplementaryFactories_.end()) {
        spdlog::error("collection: no {} view is registered under \"{}\"", kind, reuseIdentifier);
        return nullptr;
    }
    auto view = f->second();
    if (view)
        view->reuseIdentifier_ = reuseIdentifier;
    return view;
}

size_t CollectionView::reusableCellCount(const std::string& reuseIdentifier) const
{
    return cellPool_.count(reuseIdentifier);
}

void CollectionView::recycleCell(const std::shared_ptr<CollectionViewCell>& cell)
{
    if (!cell)
        return;
    // The highlight belongs to the touch, not to the cell, and must not come back with it for
    // another item. The selected mark needs no clearing here, as tile sets it on every cell it
    // places.
    cell->setHighlighted(false);
    if (cell->superview() == this)
        cell->removeFromSuperview();
    // A cell without an identifier has no pool to wait in; it lives on only while someone else
    // holds it.
    if (!cell->reuseIdentifier().empty())
        cellPool_.enqueue(cell->reuseIdentifier(), cell);
}

void CollectionView::recycleSupplementary(const std::string& kind, const std::shared_ptr<CollectionReusableView>& view)
{
    if (!view)
        return;
    if (view->superview() == this)
        view->removeFromSuperview();
    if (!view->reuseIdentifier().empty())
        supplementaryPool_.enqueue({ kind, view->reuseIdentifier() }, view);
}

void CollectionView::recycleAll()
{
    // The map is emptied before any view is recycled, so code that runs while a view is removed
    // does not find half-recycled entries or change the map under the loop. The clear is needed
    // because a moved-from map has no promised content.
    auto cells = std::move(cells_);
    cells_.clear();
    for (auto& [ip, c] : cells)
        recycleCell(c);
    auto sups = std::move(supplementary_);
    supplementary_.clear();
    for (auto& [key, v] : sups)
        recycleSupplementary(key.first, v);
    highlighted_.reset();
}

void CollectionView::readCounts()
{
    counts_.clear();
    auto ds = dataSource_.lock();
    // A missing data source means no sections, and negative counts are taken as zero. Either way
    // the view counts as loaded afterwards.
    int sections = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    for (int s = 0; s < sections; ++s)
        counts_.push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));
    loaded_ = true;
}

void CollectionView::ensureLoaded()
{
    // Views are recycled before the counts are read, since their index paths refer to the old
    // data.
    if (!loaded_) {
        recycleAll();
        readCounts();
        layout_->valid_ = false;
    }
}

void CollectionView::prepareIfNeeded()
{
    ensureLoaded();
    if (layout_->valid_)
        return;
    // Marked valid before preparing: a layout that asks this view for attributes while it prepares
    // comes back here, and would otherwise start preparing again without end.
    layout_->valid_ = true;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
    // New content may be shorter than the old, leaving the offset past its end. During a drag the
    // offset is left alone.
    if (!isDragging()) {
        Point o = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
        // std::clamp needs its lower limit not to exceed the upper one, and small content can turn
        // them round. With min.y 0 and max.y -200 the upper limit becomes 0, and so does the
        // offset.
        Point c { std::clamp(o.x, min.x, std::max(min.x, max.x)), std::clamp(o.y, min.y, std::max(min.y, max.y)) };
        if (c != o)
            setContentOffset(c);
    }
}

void CollectionView::reloadData()
{
    assertMainThread();
    // Data source calls below may drop the last outside reference to this view; this one holds it
    // until the method returns. It is null when no shared pointer owns the view.
    auto keep = weak_from_this().lock();
    // Cells are unmarked first, while cells_ still finds them by index path.
    for (auto& ip : selected_)
        if (auto c = cellForItemAtIndexPath(ip))
            c->setSelected(false);
    selected_.clear();
    recycleAll();
    readCounts();
    layout_->valid_ = false;
    prepareIfNeeded();
    tile();
}

void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths)
{
    // Copied because reloadData empties selected_. The listed items lose their selection, and of
    // the rest only paths that still exist are put back: with 0/1 and 0/4 selected, reloading 0/1
    // when section 0 now has three items leaves nothing.
    auto kept = selected_;
    for (auto& ip : indexPaths)
        kept.erase(ip);
    reloadData();
    for (auto& ip : kept)
        if (valid(ip))
            selected_.insert(ip);
    tile();
}

void CollectionView::reloadSections(const std::vector<int>& sections)
{
    auto kept = selected_;
    // The iterator moves on through the result of erase, as the erased one can no longer be used.
    for (auto it = kept.begin(); it != kept.end();)
        it = std::find(sections.begin(), sections.end(), it->section) != sections.end() ? kept.erase(it)
                                                                                        : std::next(it);
    reloadData();
    for (auto& ip : kept)
        if (valid(ip))
            selected_.insert(ip);
    tile();
}

// The paths are not used: the counts are read again in full, so the data source must already hold
// the new items when this is called. The selection is cleared too.
void CollectionView::insertItems(const std::vector<IndexPath>&)
{
    reloadData();
}
void CollectionView::deleteItems(const std::vector<IndexPath>&)
{
    reloadData();
}
void CollectionView::insertSections(const std::vector<int>&)
{
    reloadData();
}
void CollectionView::deleteSections(const std::vector<int>&)
{
    reloadData();
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    // Insert and delete calls made inside the updates each reload at once; they are not gathered
    // up. The reload below covers updates that only changed the data.
    if (updates)
        updates();
    reloadData();
    // Posted rather than called, so the completion runs after this method has returned. It is told
    // true in every case.
    if (completion)
        foundation::RunLoop::main().post([completion] { completion(true); });
}

int CollectionView::numberOfSections() const
{
    // Counts are read on first use even from a const query, so this call can reach the data source
    // and recycle views.
    const_cast<CollectionView*>(this)->ensureLoaded();
    return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section) const
{
    const_cast<CollectionView*>(this)->ensureLoaded();
    if (section < 0 || section >= static_cast<int>(counts_.size()))
        return 0;
    return counts_[static_cast<size_t>(section)];
}

// Checks against the counts already read and does not load them, so callers load first. With
// counts 3 and 0, row 2 of section 0 is valid, while row 3 and every row of section 1 are not.
bool CollectionView::valid(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < static_cast<int>(counts_.size()) && ip.row >= 0
        && ip.row < counts_[static_cast<size_t>(ip.section)];
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip) const
{
    const_cast<CollectionView*>(this)->prepareIfNeeded();
    return layout_->layoutAttributesForItemAtIndexPath(ip);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) const
{
    const_cast<CollectionView*>(this)->prepareIfNeeded();
    // The layout answers for rectangles, so a square of side 1 round the point is used. It can
    // catch a neighbour: at x 99.7 it reaches 100.2 and touches an item starting at 100, which the
    // contains test below rules out.
    auto attrs = layout_->layoutAttributesForElementsInRect(Rect(p.x - 0.5, p.y - 0.5, 1, 1));
    // Read from the back, so where items overlap the one later in the layout's list wins.
    for (auto it = attrs.rbegin(); it != attrs.rend(); ++it)
        if (it->isCell() && !it->hidden && it->frame.contains(p))
            return it->indexPath;
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const
{
    return indexPathOfCell(cells_, cell);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& ip) const
{
    return cellAtIndexPath(cells_, ip);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const
{
    return cellsOf(cells_);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    return indexPathsOf(cells_);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(
    const std::string& kind, const IndexPath& ip) const
{
    auto it = supplementary_.find({ kind, ip });
    return it == supplementary_.end() ? nullptr : it->second;
}

void CollectionView::apply(CollectionReusableView& view, const CollectionViewLayoutAttributes& a)
{
    // A reused view may still carry the transform of its last place. It is reset so that the frame
    // is set without one, and the new transform follows.
    view.setTransform(AffineTransform());
    view.setFrame(a.frame);
    view.setTransform(a.transform);
    view.setAlpha(a.alpha);
    view.setHidden(a.hidden);
    // Told last, so the view finds its frame, alpha and the rest already in place.
    view.applyLayoutAttributes(a);
}

void CollectionView::tile()
{
    // Setting offsets or calling the data source can lead back here in the middle of a pass;
    // tiling_ turns such calls away while the maps are being changed. Without counts or a prepared
    // layout there is nothing to match against.
    if (!loaded_ || tiling_ || !layout_->valid_)
        return;
    tiling_ = true;
    // These hold the view, the data source and the delegate for the whole pass, as their callbacks
    // may release any of them.
    auto keep = weak_from_this().lock();
    auto ds = dataSource_.lock();
    auto d = collectionDelegate_.lock();
    auto attrs = layout_->layoutAttributesForElementsInRect(bounds());
    std::stable_sort(attrs.begin(), attrs.end(), [](auto& a, auto& b) { return a.zIndex < b.zIndex; });
    std::set<IndexPath> wantedCells;
    std::set<SupplementaryKey> wantedSups;
    for (auto& a : attrs) {
        // A layout can name items the counts do not have; those are not wanted, and any cell still
        // shown for them is recycled. Elements that are neither cells nor supplementary views get
        // no view here.
        if (a.isCell() && valid(a.indexPath))
            wantedCells.insert(a.indexPath);
        else if (a.representedElementCategory == CollectionElementCategory::SupplementaryView)
            wantedSups.insert({ a.representedElementKind, a.indexPath });
    }
    // Leaving views are recycled before new ones are asked for, so a cell scrolled off one edge
    // can be dequeued for the item entering at the other in the same pass.
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (!wantedCells.count(it->first)) {
            // The copy keeps the cell alive once its map entry is erased.
            auto c = it->second;
            it = cells_.erase(it);
            recycleCell(c);
        } else {
            ++it;
        }
    }
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        if (!wantedSups.count(it->first)) {
            auto key = it->first;
            auto v = it->second;
            it = supplementary_.erase(it);
            recycleSupplementary(key.first, v);
        } else {
            ++it;
        }
    }
    // Skips the background view at index 0, so cells are inserted in front of it.
    size_t base = backgroundView_ && backgroundView_->superview() == this ? 1 : 0;
    for (auto& a : attrs) {
        if (a.isCell()) {
            if (!valid(a.indexPath))
                continue;
            auto& slot = cells_[a.indexPath];
            if (!slot) {
                std::shared_ptr<CollectionViewCell> cell
                    = ds ? ds->cellForItemAtIndexPath(*this, a.indexPath) : nullptr;
                // An empty cell stands in, so each valid item in view has one and the source is
                // not asked again while it stays. Having no identifier, it is not pooled later.
                if (!cell) {
                    spdlog::error("collection: the data source gave no cell for item {} of section {}", a.indexPath.row,
                        a.indexPath.section);
                    cell = std::make_shared<CollectionViewCell>();
                }
                slot = cell;
                // selected_ holds the truth, not the cell: an item selected while out of view gets
                // its mark here, and a reused cell loses the mark of its former item.
                cell->setSelected(selected_.count(a.indexPath) > 0);
                apply(*cell, a);
                insertSubview(cell, base);
                // Told once the cell has its place and parent, and only when it enters, not on
                // each pass.
                if (d)
                    d->willDisplayCell(*this, *cell, a.indexPath);
            } else {
                apply(*slot, a);
            }
        } else if (a.representedElementCategory == CollectionElementCategory::SupplementaryView) {
            SupplementaryKey key { a.representedElementKind, a.indexPath };
            auto it = supplementary_.find(key);
            if (it == supplementary_.end()) {
                auto view = ds ? ds->viewForSupplementaryElementOfKind(*this, a.representedElementKind, a.indexPath)
                               : nullptr;
                // A null view is allowed for supplementary elements. Nothing is stored, so the
                // source is asked again on the next pass.
                if (!view)
                    continue;
                supplementary_[key] = view;
                apply(*view, a);
                addSubview(view);
            } else {
                apply(*it->second, a);
            }
        }
    }
    // Bounds move with the content offset, so following them keeps the background still while the
    // items scroll.
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    tiling_ = false;
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Must come before tile, which does nothing while the layout is invalid.
    prepareIfNeeded();
    tile();
}

void CollectionView::setBounds(const Rect& b)
{
    Rect old = bounds();
    // Scrolling changes only the origin, so the layout is asked only when the size differs. It is
    // asked before the new bounds are set and can still compare them with the old ones.
    if (b.size != old.size && layout_->valid_ && layout_->shouldInvalidateLayoutForBoundsChange(b))
        layout_->valid_ = false;
    ScrollView::setBounds(b);
    if (!layout_->valid_ && loaded_)
        setNeedsLayout();
}

void CollectionView::selectItemAtIndexPath(
    std::optional<IndexPath> ip, bool animated, CollectionViewScrollPosition position)
{
    ensureLoaded();
    // No index path clears the whole selection; a path outside the counts changes nothing.
    if (!ip || !valid(*ip)) {
        if (!ip)
            for (auto& s : std::set<IndexPath>(selected_))
                deselectItemAtIndexPath(s, animated);
        return;
    }
    // The loop runs over a copy because each deselection erases from selected_.
    if (!allowsMultipleSelection_)
        for (auto& s : std::set<IndexPath>(selected_))
            if (s != *ip)
                deselectItemAtIndexPath(s, animated);
    selected_.insert(*ip);
    // An item out of view has no cell to mark; tile marks it when it appears.
    if (auto c = cellForItemAtIndexPath(*ip))
        c->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(*ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& ip, bool)
{
    selected_.erase(ip);
    if (auto c = cellForItemAtIndexPath(ip))
        c->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& ip, CollectionViewScrollPosition position, bool animated)
{
    auto a = layoutAttributesForItemAtIndexPath(ip);
    if (!a)
        return;
    // One axis is changed and the other keeps its offset. For CenteredVertically, an item from
    // 1000 to 1100 in a view 400 high gives 1050 - 200 = 850.
    Rect r = a->frame;
    Rect b = bounds();
    Point o = contentOffset();
    switch (position) {
    case CollectionViewScrollPosition::Top:
        o.y = r.minY();
        break;
    case CollectionViewScrollPosition::CenteredVertically:
        o.y = r.midY() - b.height() / 2;
        break;
    case CollectionViewScrollPosition::Bottom:
        o.y = r.maxY() - b.height();
        break;
    case CollectionViewScrollPosition::Left:
        o.x = r.minX();
        break;
    case CollectionViewScrollPosition::CenteredHorizontally:
        o.x = r.midX() - b.width() / 2;
        break;
    case CollectionViewScrollPosition::Right:
        o.x = r.maxX() - b.width();
        break;
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(r, animated);
        return;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Items near the ends cannot reach the wanted position, so the offset stops at the limit.
    setContentOffset({ std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y) }, animated);
}

void CollectionView::userSelect(const IndexPath& ip)
{
    if (!allowsSelection_ || !valid(ip))
        return;
    // The delegate may release this view or itself in a callback; both are held to the end.
    auto keep = weak_from_this().lock();
    auto d = collectionDelegate_.lock();
    if (selected_.count(ip)) {
        // With single selection, tapping the selected item leaves it selected and the delegate is
        // not told. With multiple selection a second tap takes it out.
        if (!allowsMultipleSelection_)
            return;
        if (d && !d->shouldDeselectItemAtIndexPath(*this, ip))
            return;
        deselectItemAtIndexPath(ip);
        if (d)
            d->didDeselectItemAtIndexPath(*this, ip);
        return;
    }
    // Asked before the old selection is touched, so a refusal leaves everything as it was.
    if (d && !d->shouldSelectItemAtIndexPath(*this, ip))
        return;
    if (!allowsMultipleSelection_)
        for (auto& s : std::set<IndexPath>(selected_)) {
            // The delegate hears of each item taken out before it hears of the new one, and
            // selected_ is already up to date at each call.
            deselectItemAtIndexPath(s);
            if (d)
                d->didDeselectItemAtIndexPath(*this, s);
        }
    selected_.insert(ip);
    if (auto c = cellForItemAtIndexPath(ip))
        c->setSelected(true);
    if (d)
        d->didSelectItemAtIndexPath(*this, ip);
}

void CollectionView::setHighlightedItem(std::optional<IndexPath> ip)
{
    // Avoids telling the cell again when nothing changes.
    if (highlighted_ == ip)
        return;
    if (highlighted_)
        if (auto c = cellForItemAtIndexPath(*highlighted_))
            c->setHighlighted(false);
    highlighted_ = ip;
    if (ip)
        if (auto c = cellForItemAtIndexPath(*ip))
            c->setHighlighted(true);
}

void CollectionView::touchesBegan(const TouchList& touches, const Event&)
{
    touchItem_.reset();
    if (touches.empty() || !allowsSelection_)
        return;
    auto ip = indexPathForItemAtPoint(touches.front()->locationIn(this));
    // Remembered even if the delegate refuses the highlight, so the tap can still select the item.
    touchItem_ = ip;
    if (!ip)
        return;
    auto d = collectionDelegate_.lock();
    if (!d || d->shouldHighlightItemAtIndexPath(*this, *ip))
        setHighlightedItem(ip);
}

void CollectionView::touchesMoved(const TouchList& touches, const Event&)
{
    if (touches.empty() || !touchItem_)
        return;
    // Leaving the item drops the highlight, and coming back does not restore it. touchItem_ stays,
    // so lifting the finger over the item still selects it.
    if (indexPathForItemAtPoint(touches.front()->locationIn(this)) != touchItem_)
        setHighlightedItem(std::nullopt);
}

void CollectionView::touchesEnded(const TouchList& touches, const Event&)
{
    setHighlightedItem(std::nullopt);
    if (touches.empty() || !touchItem_)
        return;
    auto ip = indexPathForItemAtPoint(touches.front()->locationIn(this));
    // touchItem_ holds a value at this point, so equality also proves that ip does and can be
    // dereferenced.
    if (ip == touchItem_)
        userSelect(*ip);
    touchItem_.reset();
}

void CollectionView::touchesCancelled(const TouchList&, const Event&)
{
    // A cancelled touch ends without selecting.
    setHighlightedItem(std::nullopt);
    touchItem_.reset();
}

void CollectionView::describe(std::vector<std::string>& out) const
{
    // Uses the counts as they stand, so describing the view does not call the data source; before
    // the first load it says 0.
    out.push_back("sections=" + std::to_string(counts_.size()));
    ScrollView::describe(out);
}

} // namespace ui
