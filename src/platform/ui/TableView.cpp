/*
 * Shows sections of rows in a scroll view while holding cells only for the rows in view. readData
 * asks the data source and delegate for counts, heights and headers and turns them into vertical
 * positions; tile then compares those with the bounds, pools the cells that left and asks for the
 * ones that came in. Setters that affect positions clear loaded_, and the next layout or query
 * reads everything again through ensureLoaded. Touches become highlighting and selection, and
 * sideways pans over a row open or close its actions; other pans go on to ScrollView.
 */
#include "platform/ui/TableView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewHeaderFooterView.h"
#include "platform/ui/TableViewIndex.h"
#include "platform/ui/Touch.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr const char* kTitleHeaderId = "\x01title";
// How far, in points, a sideways pan must have gone when it ends to open or close a row's actions.
constexpr double kSwipeDistance = 30;

// Heights come from outside and are added up, so one NaN or negative value would spoil the
// positions of all that follows. Zero passes; -1 with a fallback of 44 gives 44.
double sane(double v, double fallback)
{
    return std::isfinite(v) && v >= 0 ? v : fallback;
}

} // namespace

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame)
    , style_(style)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb255(239, 239, 244) : Color::whiteColor());
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

// Nothing is read here. Clearing loaded_ leaves that to the next layout or query, so several
// settings made in a row cost one read.
void TableView::setDataSource(TableViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource)
{
    dataSource_.set(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    tableDelegate_.set(delegate);
    // The base class keeps its own reference for the scrolling calls, so the two must be changed
    // together.
    ScrollView::setDelegate(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate)
{
    tableDelegate_.set(delegate);
    ScrollView::setDelegate(std::static_pointer_cast<ScrollViewDelegate>(delegate));
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    rowHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

double TableView::defaultHeaderHeight(int section) const
{
    if (style_ == TableViewStyle::Grouped)
        return section == 0 ? 35 : 17.5;
    return 28;
}

double TableView::defaultFooterHeight() const
{
    return style_ == TableViewStyle::Grouped ? 17.5 : 28;
}

// In a grouped table a set height of zero or less counts as not set; a plain table takes it as it
// is. The default is that of a later section, 17.5 when grouped, and not the 35 of the first.
double TableView::sectionHeaderHeight() const
{
    if (sectionHeaderHeight_ && (style_ == TableViewStyle::Plain || *sectionHeaderHeight_ > 0))
        return *sectionHeaderHeight_;
    return defaultHeaderHeight(1);
}

void TableView::setSectionHeaderHeight(double height)
{
    sectionHeaderHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

double TableView::sectionFooterHeight() const
{
    if (sectionFooterHeight_ && (style_ == TableViewStyle::Plain || *sectionFooterHeight_ > 0))
        return *sectionFooterHeight_;
    return defaultFooterHeight();
}

void TableView::setSectionFooterHeight(double height)
{
    sectionFooterHeight_ = height;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    separatorStyle_ = style;
    for (auto& [ip, cell] : cells_)
        placeCell(ip, *cell);
    setNeedsDisplay();
}

void TableView::setSeparatorColor(Color color)
{
    separatorColor_ = color;
    for (auto& [ip, cell] : cells_)
        placeCell(ip, *cell);
    setNeedsDisplay();
}

void TableView::setSeparatorInset(EdgeInsets insets)
{
    separatorInset_ = insets;
    for (auto& [ip, cell] : cells_)
        placeCell(ip, *cell);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    replaceHeldView(tableHeaderView_, std::move(view));
    if (tableHeaderView_)
        addSubview(tableHeaderView_);
    // The view's height decides where the first section begins, so the positions must be worked
    // out again.
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    replaceHeldView(tableFooterView_, std::move(view));
    if (tableFooterView_)
        addSubview(tableFooterView_);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view)
{
    replaceHeldView(backgroundView_, std::move(view));
    // Index 0 keeps it behind the rest; tile relies on this when it picks the index for new cells.
    if (backgroundView_)
        insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setSectionIndexColor(std::optional<Color> color)
{
    indexColor_ = color;
    if (index_)
        index_->setIndexColor(color);
}

void TableView::setSectionIndexBackgroundColor(std::optional<Color> color)
{
    indexBackground_ = color;
    if (index_)
        index_->setBackgroundColor(color);
}

TableViewIndex* TableView::sectionIndexView() const
{
    return index_ && !index_->isHidden() && index_->superview() == this ? index_.get() : nullptr;
}

void TableView::setEditing(bool editing, bool animated)
{
    if (editing_ == editing)
        return;
    editing_ = editing;
    hideRowActions();
    for (auto& [ip, cell] : cells_)
        placeCell(ip, *cell);
    setNeedsLayout();
}

void TableView::registerCellFactory(const std::string& reuseIdentifier, CellFactory factory)
{
    cellFactories_[reuseIdentifier] = std::move(factory);
}

// The file is loaded again for each cell the pool cannot supply. If it holds no cell, the error is
// logged and the caller gets null.
void TableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier)
{
    registerCellFactory(reuseIdentifier, [nibName](const std::string& id) -> std::shared_ptr<TableViewCell> {
        auto cell = InterfaceFactory::shared().loadNibView<TableViewCell>(nibName);
        if (!cell) {
            spdlog::error("table: the interface file \"{}\" holds no cell", nibName);
            return nullptr;
        }
        cell->setReuseIdentifier(id);
        return cell;
    });
}

void TableView::registerHeaderFooterFactory(const std::string& reuseIdentifier, HeaderFooterFactory factory)
{
    headerFactories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier)
{
    return cellPool_.dequeue(reuseIdentifier);
}

// Tries the pool first and then the registered factory. The result is null when nothing is
// registered under the identifier or the factory itself gives null.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&)
{
    if (auto cell = dequeueReusableCell(reuseIdentifier))
        return cell;
    auto f = cellFactories_.find(reuseIdentifier);
    if (f == cellFactories_.end()) {
        spdlog::error("table: no cell is registered under \"{}\"", reuseIdentifier);
        return nullptr;
    }
    auto cell = f->second(reuseIdentifier);
    // Without an identifier recycle would drop the cell instead of pooling it.
    if (cell && cell->reuseIdentifier().empty())
        cell->setReuseIdentifier(reuseIdentifier);
    return cell;
}

// Works like the cell version, but an unregistered identifier gives null without a log entry:
// makeHeaderFooter relies on that to create its first title header.
std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& reuseIdentifier)
{
    if (auto v = headerPool_.dequeue(reuseIdentifier))
        return v;
    auto f = headerFactories_.find(reuseIdentifier);
    if (f == headerFactories_.end())
        return nullptr;
    auto v = f->second(reuseIdentifier);
    if (v && v->reuseIdentifier().empty())
        v->reuseIdentifier_ = reuseIdentifier;
    return v;
}

size_t TableView::reusableCellCount(const std::string& reuseIdentifier) const
{
    return cellPool_.count(reuseIdentifier);
}

// Closes the actions and clears the highlight so that the next row to use the cell does not
// inherit them. A cell without an identifier is just released.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell)
{
    if (!cell)
        return;
    cell->hideActions();
    cell->setHighlighted(false);
    if (cell->superview() == this)
        cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty())
        cellPool_.enqueue(cell->reuseIdentifier(), cell);
}

void TableView::recycleHeader(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    if (view->superview() == this)
        view->removeFromSuperview();
    if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view); hf && !hf->reuseIdentifier().empty())
        headerPool_.enqueue(hf->reuseIdentifier(), hf);
}

void TableView::recycleAll()
{
    // The map is emptied before the cells are recycled, so a lookup made meanwhile finds no cell
    // that is on its way to the pool.
    auto cells = std::move(cells_);
    cells_.clear();
    for (auto& [ip, cell] : cells)
        recycle(cell);
    for (auto& s : sections_) {
        recycleHeader(s.header);
        recycleHeader(s.footer);
    }
    actionsRow_.reset();
    highlighted_.reset();
}

// A view from the delegate wins over the title. With neither the result is null, which in a plain
// table also means no height unless the delegate gives one.
std::shared_ptr<View> TableView::makeHeaderFooter(int section, bool footer, std::optional<std::string> title)
{
    auto d = tableDelegate_.lock();
    std::shared_ptr<View> view;
    if (d)
        view = footer ? d->viewForFooterInSection(*this, section) : d->viewForHeaderInSection(*this, section);
    if (view || !title)
        return view;
    auto header = dequeueReusableHeaderFooterView(kTitleHeaderId);
    if (!header)
        header = std::make_shared<TableViewHeaderFooterView>(kTitleHeaderId);
    // Headers and footers share one pool, so the look is set on each use and not only on creation.
    header->setGroupedLook(style_ == TableViewStyle::Grouped, footer);
    header->textLabel().setText(*title);
    return header;
}

// Rebuilds sections_ from the data source and delegate and sets the content size. It recycles the
// cells but neither changes selected_ nor creates cells: the callers settle the selection and then
// call tile.
void TableView::readData()
{
    // A callback may release the table; this reference keeps it alive until the read is done.
    auto keep = weak_from_this().lock();
    recycleAll();
    sections_.clear();
    // Set before the first callback. A data source that queries the table from inside one then
    // gets what has been read so far, instead of starting another read without end.
    loaded_ = true;
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();
    double y = tableHeaderView_ ? sane(tableHeaderView_->frame().height(), 0) : 0;
    sectionsTop_ = y;
    int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.top = y;
        std::optional<std::string> headerTitle = ds->titleForHeaderInSection(*this, s);
        std::optional<std::string> footerTitle = ds->titleForFooterInSection(*this, s);
        sec.header = makeHeaderFooter(s, false, headerTitle);
        sec.footer = makeHeaderFooter(s, true, footerTitle);
        std::optional<double> hh = d ? d->heightForHeaderInSection(*this, s) : std::nullopt;
        std::optional<double> fh;
        if (d)
            fh = d->heightForFooterInSection(*this, s);
        bool grouped = style_ == TableViewStyle::Grouped;
        // A delegate height of zero removes the header in a plain table but means the default in a
        // grouped one. Grouped with zero and no height set, section 0 gets 35 and later ones 17.5.
        // Plain without a delegate height, the header has height only if there is a view for it.
        if (hh && (!grouped || *hh > 0))
            sec.headerHeight = sane(*hh, 0);
        else if (grouped)
            sec.headerHeight
                = sectionHeaderHeight_ && *sectionHeaderHeight_ > 0 ? *sectionHeaderHeight_ : defaultHeaderHeight(s);
        else
            sec.headerHeight = sec.header ? sectionHeaderHeight() : 0;
        if (fh && (!grouped || *fh > 0))
            sec.footerHeight = sane(*fh, 0);
        else if (grouped)
            sec.footerHeight = sectionFooterHeight();
        else
            sec.footerHeight = sec.footer ? sectionFooterHeight() : 0;
        int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        double ry = y + sec.headerHeight;
        for (int r = 0; r < rows; ++r) {
            std::optional<double> h = d ? d->heightForRowAtIndexPath(*this, { s, r }) : std::nullopt;
            // The delegate's height comes first, then rowHeight_, then the default. A delegate
            // answer of -1 with a rowHeight_ of 60 gives 60; with a negative rowHeight_ it gives
            // defaultRowHeight. Zero is accepted and makes a row that takes no space and gets no
            // cell.
            double rh = h ? sane(*h, rowHeight_ >= 0 ? rowHeight_ : defaultRowHeight)
                          : (rowHeight_ >= 0 && std::isfinite(rowHeight_) ? rowHeight_ : defaultRowHeight);
            // Since no height is negative, the tops never decrease, which the binary searches in
            // tile and indexPathForRowAtPoint need. A section at 0 with a header of 28 and rows of
            // 44 has tops 28, 72 and 116.
            sec.rowTops.push_back(ry);
            sec.rowHeights.push_back(rh);
            ry += rh;
        }
        y = ry + sec.footerHeight;
        sections_.push_back(std::move(sec));
    }
    // The end of the last section, without the table footer: tile puts that footer here, and
    // drawRect starts its lines from here.
    sectionsEnd_ = y;
    if (tableFooterView_)
        y += sane(tableFooterView_->frame().height(), 0);
    indexTitles_ = ds ? ds->sectionIndexTitles(*this) : std::vector<std::string>();
    setContentSize({ bounds().width(), y });
    // Content that shrank does not leave the view scrolled past its end.
    if (!isDragging()) {
        Point o = contentOffset(), max = maximumContentOffset(), min = minimumContentOffset();
        if (o.y > max.y)
            setContentOffset({ o.x, std::max(min.y, max.y) });
    }
}

// Loading goes through reloadData, so it also clears the selection. A setter that clears loaded_
// therefore costs the selection at the next layout.
void TableView::ensureLoaded()
{
    if (!loaded_)
        reloadData();
}

void TableView::reloadData()
{
    assertMainThread();
    // The cells are told first, while cells_ still holds them; readData moves them to the pool.
    // Looping over a copy keeps the iteration valid whatever setSelected leads to.
    for (auto& ip : std::set<IndexPath>(selected_))
        if (auto c = cellForRowAtIndexPath(ip))
            c->setSelected(false);
    selected_.clear();
    readData();
    tile();
    setNeedsDisplay();
}

namespace {
// Removes the paths for which dropped returns true and keeps the others. erase returns the next
// iterator, so removing during the loop is sound.
template <class F> void keepSelection(std::set<IndexPath>& selected, F&& dropped)
{
    for (auto it = selected.begin(); it != selected.end();)
        it = dropped(*it) ? selected.erase(it) : std::next(it);
}
} // namespace

// Reads the whole table again, not just the given rows; the paths only decide which rows lose
// their selection. The other selected rows keep theirs if their path still exists after the read.
void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    std::set<IndexPath> touched(indexPaths.begin(), indexPaths.end());
    auto kept = selected_;
    keepSelection(kept, [&](const IndexPath& ip) { return touched.count(ip) > 0; });
    readData();
    selected_.clear();
    for (auto& ip : kept)
        if (validIndexPath(ip))
            selected_.insert(ip);
    tile();
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation)
{
    std::set<int> touched(sections.begin(), sections.end());
    auto kept = selected_;
    keepSelection(kept, [&](const IndexPath& ip) { return touched.count(ip.section) > 0; });
    readData();
    selected_.clear();
    for (auto& ip : kept)
        if (validIndexPath(ip))
            selected_.insert(ip);
    tile();
}

// The paths are not used. The data source must already hold the new rows, because it is read at
// once, and the selection is cleared.
void TableView::insertRows(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
}
void TableView::deleteRows(const std::vector<IndexPath>&, TableViewRowAnimation)
{
    reloadData();
}
void TableView::insertSections(const std::vector<int>&, TableViewRowAnimation)
{
    reloadData();
}
void TableView::deleteSections(const std::vector<int>&, TableViewRowAnimation)
{
    reloadData();
}

void TableView::beginUpdates()
{
    ++updateDepth_;
}

void TableView::endUpdates()
{
    // A surplus call leaves the depth at zero, where it still causes a read. In nested pairs only
    // the outermost end does so.
    if (updateDepth_ > 0)
        --updateDepth_;
    if (updateDepth_ == 0) {
        // Row heights may have changed; the cells stay.
        auto kept = selected_;
        readData();
        for (auto& ip : kept)
            if (validIndexPath(ip))
                selected_.insert(ip);
        tile();
    }
}

// Checks against the sections as last read and does not load them, so callers that need current
// data call ensureLoaded first.
bool TableView::validIndexPath(const IndexPath& ip) const
{
    return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0
        && ip.row < static_cast<int>(sections_[static_cast<size_t>(ip.section)].rowHeights.size());
}

int TableView::numberOfSections() const
{
    // A const query may thus call the data source and create cells, the first time or after a
    // setting has changed.
    const_cast<TableView*>(this)->ensureLoaded();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) const
{
    const_cast<TableView*>(this)->ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowHeights.size());
}

// Spans the header, rows and footer of the section. An unknown section gives an empty rectangle,
// as do the other rect queries.
Rect TableView::rectForSection(int section) const
{
    const_cast<TableView*>(this)->ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.bottom() - s.top);
}

Rect TableView::rectForHeaderInSection(int section) const
{
    const_cast<TableView*>(this)->ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) const
{
    const_cast<TableView*>(this)->ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.rowsEnd(), bounds().width(), s.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const
{
    const_cast<TableView*>(this)->ensureLoaded();
    if (!validIndexPath(ip))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(ip.section)];
    return Rect(0, s.rowTops[static_cast<size_t>(ip.row)], bounds().width(), s.rowHeights[static_cast<size_t>(ip.row)]);
}

// Takes a point in content coordinates. Points on headers, footers or outside the width give no
// row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const
{
    const_cast<TableView*>(this)->ensureLoaded();
    if (p.x < 0 || p.x >= bounds().width())
        return std::nullopt;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        if (p.y < sec.top || p.y >= sec.bottom())
            continue;
        // Finds the first row that begins below the point and steps back one. With tops 28, 72,
        // 116 and heights of 44, y 80 stops at 116 and gives row 1; y 20 is in the header; y 170
        // steps back to the row that ends at 160 and so gives none. Of rows with equal tops it
        // picks the last, which passes over those without height.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), p.y);
        if (it == sec.rowTops.begin())
            return std::nullopt;
        size_t r = static_cast<size_t>(it - sec.rowTops.begin()) - 1;
        if (p.y < sec.rowTops[r] + sec.rowHeights[r])
            return IndexPath { static_cast<int>(s), static_cast<int>(r) };
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const
{
    return indexPathOfCell(cells_, cell);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const
{
    return cellAtIndexPath(cells_, ip);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    return cellsOf(cells_);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return indexPathsOf(cells_);
}

View* TableView::headerViewForSection(int section) const
{
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return nullptr;
    auto& h = sections_[static_cast<size_t>(section)].header;
    // A header scrolled out of view stays in sections_ but is taken out of the table, so it is
    // reported as null.
    return h && h->superview() == this ? h.get() : nullptr;
}

View* TableView::footerViewForSection(int section) const
{
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return nullptr;
    auto& f = sections_[static_cast<size_t>(section)].footer;
    return f && f->superview() == this ? f.get() : nullptr;
}

// Brings a cell fully in line with the table's state: frame, selection, separator, editing and
// accessory. The path must be valid, since the section is indexed without a check. Selection is
// applied here, so a row selected while out of view shows it on arrival.
void TableView::placeCell(const IndexPath& ip, TableViewCell& cell)
{
    Rect r = rectForRowAtIndexPath(ip);
    cell.setFrame(r);
    cell.setSelected(selected_.count(ip) > 0);
    const Section& sec = sections_[static_cast<size_t>(ip.section)];
    bool last = ip.row + 1 == static_cast<int>(sec.rowHeights.size());
    cell.configureSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, separatorInset_,
        last && style_ == TableViewStyle::Grouped);
    cell.setEditing(editing_);
    if (editing_ && rowOffersActions(ip)) {
        // The closure is handed to the cell, which can outlive the table; this is used only after
        // the weak reference locks.
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
        IndexPath at = ip;
        cell.setEditingControl([this, weak, at] {
            if (weak.lock())
                showRowActions(at);
        });
    }
    if (cell.accessoryType() == TableViewCellAccessoryType::DetailButton
        || cell.accessoryType() == TableViewCellAccessoryType::DetailDisclosureButton) {
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
        TableViewCell* c = &cell;
        cell.setAccessoryButtonAction([this, weak, c] {
            if (!weak.lock())
                return;
            // The row is looked up at the time of the tap and not captured, so the delegate hears
            // about the row the cell shows then, or nothing if it shows none.
            if (auto at = indexPathForCell(*c))
                if (auto d = tableDelegate_.lock())
                    d->accessoryButtonTappedForRowWithIndexPath(*this, *at);
        });
    }
}

// Brings the subviews in line with the current bounds, whose origin moves with scrolling. It first
// lists the rows in view, then recycles cells outside the list, creates the missing ones, and last
// places headers, footers and the index on top.
void TableView::tile()
{
    // Callbacks made below can cause another layout; the flag stops a second pass from changing
    // cells_ while this one is walking it.
    if (!loaded_ || tiling_)
        return;
    tiling_ = true;
    auto keep = weak_from_this().lock();
    Rect visible = bounds();
    double w = visible.width();
    auto ds = dataSource_.lock();
    auto d = tableDelegate_.lock();

    std::set<IndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        if (sec.bottom() <= visible.minY() || sec.top >= visible.maxY())
            continue;
        // Rows run down one after another: start at the last one that begins above the view
        // and stop at the first below it, so a long section costs what is in view.
        auto first = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), visible.minY());
        // With tops 28, 72, 116 and a view from 80 to 110, the search stops at 116, so r starts at
        // 1. Row 1 is wanted, and row 2 begins too low and ends the loop.
        size_t r = first == sec.rowTops.begin() ? 0 : static_cast<size_t>(first - sec.rowTops.begin()) - 1;
        for (; r < sec.rowHeights.size() && sec.rowTops[r] < visible.maxY(); ++r) {
            double top = sec.rowTops[r], h = sec.rowHeights[r];
            if (h <= 0 || top + h <= visible.minY())
                continue;
            wanted.insert({ static_cast<int>(s), static_cast<int>(r) });
        }
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (!wanted.count(it->first)) {
            if (actionsRow_ == it->first)
                actionsRow_.reset();
            // The copy keeps the cell alive after its entry is erased. Erasing first also means
            // that recycle works on a cell the table no longer lists.
            auto cell = it->second;
            it = cells_.erase(it);
            recycle(cell);
        } else {
            ++it;
        }
    }
    // New cells go right above the background view, if there is one, and so stay under headers,
    // the index and views added by others.
    size_t base = backgroundView_ && backgroundView_->superview() == this ? 1 : 0;
    for (const IndexPath& ip : wanted) {
        auto existing = cells_.find(ip);
        if (existing != cells_.end()) {
            // A cell already shown only gets its frame again; the data source is not asked. New
            // content for it takes a reload.
            existing->second->setFrame(rectForRowAtIndexPath(ip));
            continue;
        }
        std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr;
        if (!cell) {
            spdlog::error("table: the data source gave no cell for row {} of section {}", ip.row, ip.section);
            cell = std::make_shared<TableViewCell>();
        }
        // Entered before the delegate is called, so a lookup by path or by cell from
        // willDisplayCell succeeds. That call comes last, so what the delegate changes is not
        // overwritten by placeCell.
        cells_[ip] = cell;
        placeCell(ip, *cell);
        insertSubview(cell, base);
        if (d)
            d->willDisplayCell(*this, *cell, ip);
    }

    // Headers and footers; a plain table's headers stay at the top of their section.
    double top = visible.minY() + contentInset().top;
    for (size_t s = 0; s < sections_.size(); ++s) {
        Section& sec = sections_[s];
        if (sec.header) {
            double y = sec.top;
            // The header follows the top edge until the end of its rows pushes it up. With a
            // section top of 100, rows ending at 300 and a height of 28, an edge at 50 gives 100,
            // at 150 gives 150, and at 290 gives 272.
            if (style_ == TableViewStyle::Plain)
                y = std::min(std::max(sec.top, top), sec.rowsEnd() - sec.headerHeight);
            Rect r(0, y, w, sec.headerHeight);
            bool shown = sec.headerHeight > 0 && r.maxY() > visible.minY() && r.minY() < visible.maxY();
            if (shown) {
                sec.header->setFrame(r);
                if (sec.header->superview() != this)
                    addSubview(sec.header);
            } else if (sec.header->superview() == this) {
                sec.header->removeFromSuperview();
            }
        }
        if (sec.footer) {
            Rect r(0, sec.rowsEnd(), w, sec.footerHeight);
            bool shown = sec.footerHeight > 0 && r.maxY() > visible.minY() && r.minY() < visible.maxY();
            if (shown) {
                sec.footer->setFrame(r);
                if (sec.footer->superview() != this)
                    addSubview(sec.footer);
            } else if (sec.footer->superview() == this) {
                sec.footer->removeFromSuperview();
            }
        }
    }
    // Must come after the cells and footers were added, or a header that is staying at the top
    // could be covered by them. layoutIndex runs later still and puts the index above the headers.
    for (auto& sec : sections_)
        if (sec.header && sec.header->superview() == this)
            bringSubviewToFront(sec.header.get());
    if (tableHeaderView_) {
        Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame(Rect(0, 0, w, f.height()));
    }
    if (tableFooterView_) {
        Rect f = tableFooterView_->frame();
        // Only the height is the view's own; position and width are set on each pass.
        tableFooterView_->setFrame(Rect(0, sectionsEnd_, w, f.height()));
    }
    if (backgroundView_)
        backgroundView_->setFrame(visible);
    layoutIndex();
    // drawRect draws lines in the empty part for this kind of table, and which of them are in view
    // depends on the bounds.
    if (style_ == TableViewStyle::Plain && !tableFooterView_)
        setNeedsDisplay();
    tiling_ = false;
}

void TableView::layoutIndex()
{
    if (indexTitles_.empty()) {
        if (index_)
            index_->removeFromSuperview();
        return;
    }
    if (!index_) {
        index_ = std::make_shared<TableViewIndex>();
        std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
        index_->setAction([this, weak](const std::string& title, int i) {
            if (weak.lock())
                indexChosen(title, i);
        });
    }
    index_->setTitles(indexTitles_);
    index_->setIndexColor(indexColor_);
    index_->setBackgroundColor(indexBackground_);
    Rect b = bounds();
    EdgeInsets in = contentInset();
    // Placed relative to the bounds, which makes it stand still during scrolling, and kept clear
    // of the insets. A height of 667 with insets of 64 and 49 leaves 554; insets larger than the
    // view give zero.
    index_->setFrame(Rect(b.maxX() - TableViewIndex::width - 2, b.minY() + in.top, TableViewIndex::width,
        std::max(0.0, b.height() - in.top - in.bottom)));
    if (index_->superview() != this)
        addSubview(index_);
    else
        bringSubviewToFront(index_.get());
}

void TableView::indexChosen(const std::string& title, int index)
{
    auto ds = dataSource_.lock();
    if (!ds)
        return;
    // The data source maps titles to sections, as there may be fewer titles than sections. An
    // answer out of range is ignored by scrollToSection.
    int section = ds->sectionForSectionIndexTitle(*this, title, index);
    scrollToSection(section, false);
}

void TableView::scrollToSection(int section, bool animated)
{
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return;
    double y = sections_[static_cast<size_t>(section)].top - contentInset().top;
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Clamped, so a section near the end stops at the last offset instead of reaching the top.
    setContentOffset({ contentOffset().x, std::clamp(y, min.y, max.y) }, animated);
}

// Works out the offset that puts the row at the asked place within the area the insets leave free.
// For a row from 500 to 544 in a free height of 400 without insets, Top gives 500, Middle 322 and
// Bottom 144, before clamping.
void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated)
{
    ensureLoaded();
    if (!validIndexPath(ip))
        return;
    Rect r = rectForRowAtIndexPath(ip);
    EdgeInsets in = contentInset();
    double visibleHeight = bounds().height() - in.top - in.bottom;
    double y = contentOffset().y;
    switch (position) {
    // Moves only as far as needed: a row already in full view changes nothing, one above comes to
    // the top edge and one below to the bottom edge.
    case TableViewScrollPosition::None:
        if (r.minY() < y + in.top)
            y = r.minY() - in.top;
        else if (r.maxY() > y + in.top + visibleHeight)
            y = r.maxY() - visibleHeight - in.top;
        break;
    case TableViewScrollPosition::Top:
        y = r.minY() - in.top;
        break;
    case TableViewScrollPosition::Middle:
        y = r.midY() - visibleHeight / 2 - in.top;
        break;
    case TableViewScrollPosition::Bottom:
        y = r.maxY() - visibleHeight - in.top;
        break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    setContentOffset({ contentOffset().x, std::clamp(y, min.y, max.y) }, animated);
}

// Selection from code: the delegate is not told, unlike in userSelect. No path clears the whole
// selection, and an invalid one changes nothing.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position)
{
    ensureLoaded();
    if (!ip) {
        for (auto& s : std::set<IndexPath>(selected_))
            deselectRowAtIndexPath(s, animated);
        return;
    }
    if (!validIndexPath(*ip))
        return;
    if (!allowsMultipleSelection_)
        for (auto& s : std::set<IndexPath>(selected_))
            if (s != *ip)
                deselectRowAtIndexPath(s, animated);
    selected_.insert(*ip);
    if (auto c = cellForRowAtIndexPath(*ip))
        c->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated)
{
    selected_.erase(ip);
    if (auto c = cellForRowAtIndexPath(ip))
        c->setSelected(false, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    if (selected_.empty())
        return std::nullopt;
    // With several rows selected this is the first in the set's order, not the one selected last.
    return *selected_.begin();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const
{
    return { selected_.begin(), selected_.end() };
}

// Selection by a tap, with the delegate asked before and told after. With multiple selection, a
// tap on a selected row deselects it instead.
void TableView::userSelect(const IndexPath& ip)
{
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_) || !validIndexPath(ip))
        return;
    auto keep = weak_from_this().lock();
    auto d = tableDelegate_.lock();
    if (allowsMultipleSelection_ && selected_.count(ip)) {
        userDeselect(ip);
        return;
    }
    // The delegate may name another row or return none to refuse, so the answer is checked again
    // and used from here on in place of the tapped row.
    std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
    if (!target || !validIndexPath(*target))
        return;
    if (!allowsMultipleSelection_)
        for (auto& s : std::set<IndexPath>(selected_))
            if (s != *target)
                userDeselect(s);
    selected_.insert(*target);
    if (auto c = cellForRowAtIndexPath(*target))
        c->setSelected(true);
    if (d)
        d->didSelectRowAtIndexPath(*this, *target);
}

void TableView::userDeselect(const IndexPath& ip)
{
    deselectRowAtIndexPath(ip, false);
    if (auto d = tableDelegate_.lock())
        d->didDeselectRowAtIndexPath(*this, ip);
}

void TableView::setHighlightedRow(std::optional<IndexPath> ip)
{
    if (highlighted_ == ip)
        return;
    if (highlighted_)
        if (auto c = cellForRowAtIndexPath(*highlighted_))
            c->setHighlighted(false);
    highlighted_ = ip;
    if (ip)
        if (auto c = cellForRowAtIndexPath(*ip))
            c->setHighlighted(true);
}

void TableView::touchesBegan(const TouchList& touches, const Event&)
{
    touchRow_.reset();
    touchDismissedActions_ = false;
    if (touches.empty())
        return;
    // A touch while actions are open only closes them. touchRow_ stays empty and the flag makes
    // touchesEnded ignore the lift, so the same tap does not select a row.
    if (actionsRow_) {
        hideRowActions();
        touchDismissedActions_ = true;
        return;
    }
    auto ip = indexPathForRowAtPoint(touches.front()->locationIn(this));
    touchRow_ = ip;
    if (!ip || !allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_))
        return;
    auto d = tableDelegate_.lock();
    if (!d || d->shouldHighlightRowAtIndexPath(*this, *ip))
        setHighlightedRow(ip);
}

void TableView::touchesMoved(const TouchList& touches, const Event&)
{
    if (touches.empty() || !touchRow_)
        return;
    auto ip = indexPathForRowAtPoint(touches.front()->locationIn(this));
    // Leaving the row ends its highlight, but touchRow_ is kept: a finger that comes back and
    // lifts there still selects it.
    if (ip != touchRow_)
        setHighlightedRow(std::nullopt);
}

void TableView::touchesEnded(const TouchList& touches, const Event&)
{
    setHighlightedRow(std::nullopt);
    if (touchDismissedActions_ || touches.empty()) {
        touchDismissedActions_ = false;
        return;
    }
    auto ip = indexPathForRowAtPoint(touches.front()->locationIn(this));
    if (ip && ip == touchRow_)
        userSelect(*ip);
    touchRow_.reset();
}

void TableView::touchesCancelled(const TouchList&, const Event&)
{
    setHighlightedRow(std::nullopt);
    touchRow_.reset();
    touchDismissedActions_ = false;
}

// The data source can rule a row out. Otherwise the row needs actions of its own or the Delete
// style, and without a delegate Delete is assumed, which matches what actionsFor then builds.
bool TableView::rowOffersActions(const IndexPath& ip)
{
    auto ds = dataSource_.lock();
    if (!ds || !validIndexPath(ip) || !ds->canEditRowAtIndexPath(*this, ip))
        return false;
    auto d = tableDelegate_.lock();
    if (!d)
        return true;
    return !d->editActionsForRowAtIndexPath(*this, ip).empty()
        || d->editingStyleForRowAtIndexPath(*this, ip) == TableViewCellEditingStyle::Delete;
}

// The delegate's own actions replace the standard one. Only when it gives none, and the style is
// Delete or there is no delegate, is a single action made that passes the deletion to the data
// source.
std::vector<std::shared_ptr<TableViewRowAction>> TableView::actionsFor(const IndexPath& ip)
{
    auto d = tableDelegate_.lock();
    std::vector<std::shared_ptr<TableViewRowAction>> actions;
    if (d)
        actions = d->editActionsForRowAtIndexPath(*this, ip);
    if (!actions.empty())
        return actions;
    if (d && d->editingStyleForRowAtIndexPath(*this, ip) != TableViewCellEditingStyle::Delete)
        return {};
    std::string title = d ? d->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, ip) : "Delete";
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    actions.push_back(TableViewRowAction::make(
        TableViewRowAction::Style::Destructive, title, [this, weak](TableViewRowAction&, const IndexPath& at) {
            if (!weak.lock())
                return;
            if (auto ds = dataSource_.lock())
                ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, at);
        }));
    return actions;
}

void TableView::showRowActions(const IndexPath& ip)
{
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell)
        return;
    auto actions = actionsFor(ip);
    // Tested before hideRowActions, so a row with nothing to offer leaves another row's open
    // actions as they are.
    if (actions.empty())
        return;
    hideRowActions();
    actionsRow_ = ip;
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    IndexPath at = ip;
    cell->showActions(actions, [this, weak, actions, at](size_t i) {
        auto keep = weak.lock();
        if (!keep || i >= actions.size())
            return;
        auto action = actions[i];
        // The actions are closed before the handler runs, since it may delete the row or reload
        // the table.
        hideRowActions();
        action->trigger(at);
    });
}

void TableView::hideRowActions()
{
    if (!actionsRow_)
        return;
    if (auto c = cellForRowAtIndexPath(*actionsRow_))
        c->hideActions();
    actionsRow_.reset();
}

// Decides at the start who owns the pan. swipeRow_ is the mark: while it is set, the pan belongs
// to a row or the index, and ScrollView gets none of its states; otherwise the base class sees
// them all.
void TableView::handlePan(PanGestureRecognizer& pan)
{
    Point t = pan.translationIn(this);
    switch (pan.state()) {
    case GestureState::Began: {
        Point now = pan.locationIn(this);
        // The place where the finger went down, before the pan was recognised: now at 200 with a
        // translation of -12 means it started at 212.
        Point start { now.x - t.x, now.y - t.y };
        if (index_ && index_->superview() == this && index_->frame().contains(start)) {
            swipeRow_ = IndexPath { -1, -1 }; // a slide over the index, not a scroll
            return;
        }
        // Only a pan that is more sideways than vertical counts as a swipe, and only if the
        // content cannot scroll sideways itself.
        if (std::fabs(t.x) > std::fabs(t.y) && !canScrollHorizontally()) {
            auto ip = indexPathForRowAtPoint(start);
            // A row whose actions are open also takes the pan, so that a swipe back can close
            // them.
            if (ip && (actionsRow_ == ip || rowOffersActions(*ip))) {
                swipeRow_ = ip;
                return;
            }
        }
        hideRowActions();
        break;
    }
    case GestureState::Changed:
        if (swipeRow_)
            return;
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        if (swipeRow_) {
            IndexPath ip = *swipeRow_;
            swipeRow_.reset();
            // The mark for the index has section -1 and ends without any action on a row.
            if (ip.section < 0)
                return;
            // Opening needs a pan that ended normally, while closing also happens on a cancelled
            // one. A translation of -30 opens, -29 does nothing and 30 closes.
            if (pan.state() == GestureState::Ended && t.x <= -kSwipeDistance)
                showRowActions(ip);
            else if (t.x >= kSwipeDistance)
                hideRowActions();
            return;
        }
        break;
    default:
        break;
    }
    ScrollView::handlePan(pan);
}

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    ensureLoaded();
    // Keeps the content as wide as the view after a resize; the height remains the one readData
    // worked out.
    setContentSize({ bounds().width(), contentSize().height });
    tile();
}

void TableView::setBounds(const Rect& b)
{
    // Scrolling changes only the origin, so the cells are left alone then. The base class is
    // updated first because the row rectangles take their width from the new bounds.
    bool widthChanged = b.width() != bounds().width();
    ScrollView::setBounds(b);
    // Without the loaded_ test, asking for a row's rectangle could start a reload that empties
    // cells_ during this loop.
    if (widthChanged && loaded_)
        for (auto& [ip, cell] : cells_)
            cell->setFrame(rectForRowAtIndexPath(ip));
}

void TableView::drawRect(GraphicsContext& ctx, const Rect&)
{
    // A plain table without a footer view lines the empty space under its rows.
    if (style_ != TableViewStyle::Plain || tableFooterView_ || separatorStyle_ == TableViewCellSeparatorStyle::None)
        return;
    Rect b = bounds();
    double step = rowHeight_ > 0 ? rowHeight_ : defaultRowHeight;
    // One device pixel expressed in points: 0.5 at a scale of 2.
    double hair = 1.0 / std::max(1.0, Screen::main().scale());
    ctx.setFillColor(separatorColor_);
    // Continues the row pattern below the last section: with an end at 160 and a step of 44, the
    // first line lies just above 204. Steps above the view are counted but not drawn, which keeps
    // the lines in place while scrolling.
    for (double y = sectionsEnd_ + step; y < b.maxY(); y += step)
        if (y >= b.minY())
            ctx.fillRect(Rect(separatorInset_.left, y - hair, b.width() - separatorInset_.left, hair));
}

void TableView::describe(std::vector<std::string>& out) const
{
    out.push_back(style_ == TableViewStyle::Grouped ? "grouped" : "plain");
    out.push_back("sections=" + std::to_string(sections_.size()));
    if (!indexTitles_.empty())
        out.push_back("index=" + std::to_string(indexTitles_.size()));
    if (editing_)
        out.push_back("editing");
    ScrollView::describe(out);
}

} // namespace ui
