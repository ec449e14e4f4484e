/*
 * Shows columns of rows around a central band, building views just for rows near it and recycling
 * those that move away. Data is loaded lazily: changing the data source or delegate clears
 * loaded_, and the next query, touch or layout pass calls load(). Layout then places rows from the
 * selected index plus the current drag offset. A drag moves the rows without changing the
 * selection; when the touch ends, the offset is turned into a row, and the delegate hears of it if
 * the row differs.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kSideMargin = 8;
constexpr double kGap = 4;
// Vertical movement below this counts as a tap, not a drag.
constexpr double kTapSlop = 5;

// A label made for a row's title, so the picker knows which views it made itself.
class PickerRowLabel : public Label {
public:
    std::string className() const override { return "PickerRowLabel"; }
};

} // namespace

PickerView::PickerView() : PickerView(Rect(0, 0, defaultSize.width, defaultSize.height)) {}

// A width or height of zero or less is replaced by the default, each on its own.
PickerView::PickerView(const Rect& frame)
    : View(Rect(frame.origin, Size{frame.width() > 0 ? frame.width() : defaultSize.width,
                                   frame.height() > 0 ? frame.height() : defaultSize.height}))
{
    setOpaque(false);
}

PickerView::~PickerView() = default;

// Nothing is asked of the source here; clearing loaded_ postpones that to the next use, so source
// and delegate can be set in either order.
void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDataSource(const std::shared_ptr<PickerViewDataSource>& dataSource)
{
    dataSource_.set(dataSource);
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    delegate_.set(delegate);
    loaded_ = false;
    setNeedsLayout();
}

void PickerView::setDelegate(const std::shared_ptr<PickerViewDelegate>& delegate)
{
    delegate_.set(delegate);
    loaded_ = false;
    setNeedsLayout();
}

// Loading is a cached step, so const queries may trigger it; the cast is what lets them.
void PickerView::ensureLoaded() const
{
    if (!loaded_)
        const_cast<PickerView*>(this)->load();
}

void PickerView::load()
{
    // Set before any callback: a data source or delegate that queries the picker while being asked
    // would otherwise start another load, without end.
    loaded_ = true;
    auto ds = dataSource_.lock();
    int n = ds ? std::max(0, ds->numberOfComponents(*this)) : 0;
    std::vector<int> kept;
    for (auto& c : components_) {
        // Selections are carried over by column index, and loadComponent() clamps them to the new
        // row counts. The old columns leave the view before their components are discarded.
        kept.push_back(c.selected);
        if (c.column)
            c.column->removeFromSuperview();
    }
    components_.assign(static_cast<size_t>(n), Component());
    for (int c = 0; c < n; ++c) {
        components_[static_cast<size_t>(c)].selected = c < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(c)] : 0;
        loadComponent(c);
    }
    computeWidths();
    setNeedsLayout();
    setNeedsDisplay();
}

// With a width of 320 and three components, the room is 320 - 16 - 8 = 296. If the delegate gives
// one of them 96, the other two get 200 / 2 = 100 each.
void PickerView::computeWidths()
{
    int n = static_cast<int>(components_.size());
    // Widths: the delegate's where it gives them, the rest of the room shared out.
    auto d = delegate_.lock();
    double room = bounds().width() - 2 * kSideMargin - kGap * std::max(0, n - 1);
    int open = 0;
    for (int c = 0; c < n; ++c) {
        auto& comp = components_[static_cast<size_t>(c)];
        std::optional<double> w = d ? d->widthForComponent(*this, c) : std::nullopt;
        if (w && std::isfinite(*w) && *w > 0) {
            comp.width = *w;
            room -= *w;
        } else {
            // Marks a component that shares the leftover, which is known just after the whole loop
            // has run.
            comp.width = -1;
            ++open;
        }
    }
    for (auto& comp : components_)
        if (comp.width < 0)
            comp.width = open > 0 ? std::max(0.0, room / open) : 0;
}

// Rereads one component's row count and height and drops its row views, so they are made afresh at
// the next layout. The column view itself is kept if there is one.
void PickerView::loadComponent(int c)
{
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    auto& comp = components_[static_cast<size_t>(c)];
    comp.rows = ds ? std::max(0, ds->numberOfRowsInComponent(*this, c)) : 0;
    std::optional<double> h = d ? d->rowHeightForComponent(*this, c) : std::nullopt;
    // Layout divides by the row height, so zero, negative and non-finite values fall back to the
    // default.
    comp.rowHeight = h && std::isfinite(*h) && *h > 0 ? *h : defaultRowHeight;
    comp.selected = comp.rows == 0 ? 0 : std::clamp(comp.selected, 0, comp.rows - 1);
    for (auto& [row, v] : comp.rowViews)
        v->removeFromSuperview();
    comp.rowViews.clear();
    if (!comp.column) {
        comp.column = std::make_shared<View>();
        // Rows are built past the visible edge, and clipping hides the overhang.
        comp.column->setClipsToBounds(true);
        comp.column->setOpaque(false);
    }
    if (comp.column->superview() != this)
        addSubview(comp.column);
}

int PickerView::numberOfComponents() const
{
    ensureLoaded();
    return static_cast<int>(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) const
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()))
        return 0;
    return components_[static_cast<size_t>(component)].rows;
}

Size PickerView::rowSizeForComponent(int component) const
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()))
        return {};
    auto& comp = components_[static_cast<size_t>(component)];
    return {comp.width, comp.rowHeight};
}

void PickerView::reloadAllComponents()
{
    assertMainThread();
    load();
    // Lays out now, so the row views exist when this returns.
    layoutIfNeeded();
}

// Rereads rows and row height alone; the width stays until the next layout pass.
void PickerView::reloadComponent(int component)
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()))
        return;
    loadComponent(component);
    layoutComponent(component);
}

// Out-of-range rows are clamped: row 99 of 5 selects 4. The delegate isn't told, unlike in
// userSelect().
void PickerView::selectRow(int row, int component, bool)
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()))
        return;
    auto& comp = components_[static_cast<size_t>(component)];
    comp.selected = comp.rows == 0 ? 0 : std::clamp(row, 0, comp.rows - 1);
    layoutComponent(component);
}

int PickerView::selectedRowInComponent(int component) const
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()))
        return -1;
    auto& comp = components_[static_cast<size_t>(component)];
    // An empty component stores 0 internally but reports -1, so callers can tell it from a
    // selected first row.
    return comp.rows == 0 ? -1 : comp.selected;
}

// Gives null for a row too far from the band to have a view, as well as for a bad index. The
// pointer isn't owned by the caller and can go stale once the row scrolls away.
View* PickerView::viewForRow(int row, int component) const
{
    ensureLoaded();
    if (component < 0 || component >= static_cast<int>(components_.size()))
        return nullptr;
    auto& views = components_[static_cast<size_t>(component)].rowViews;
    auto it = views.find(row);
    return it == views.end() ? nullptr : it->second.get();
}

Rect PickerView::rectForComponent(int component) const
{
    ensureLoaded();
    double x = kSideMargin;
    for (int c = 0; c < static_cast<int>(components_.size()); ++c) {
        double w = components_[static_cast<size_t>(c)].width;
        if (c == component)
            return Rect(x, 0, w, bounds().height());
        // Widths vary, so the left edge is the sum of the preceding columns and gaps; an index
        // that never matches gets an empty Rect.
        x += w + kGap;
    }
    return Rect();
}

// An attributed title wins over a plain one, the same order makeRowView() uses, so the text
// reported matches the text shown.
std::string PickerView::titleOf(int row, int c) const
{
    auto d = delegate_.lock();
    if (!d)
        return "?";
    if (auto a = d->attributedTitleForRow(const_cast<PickerView&>(*this), row, c))
        return a->string();
    if (auto t = d->titleForRow(const_cast<PickerView&>(*this), row, c))
        return *t;
    return "?";
}

std::shared_ptr<View> PickerView::makeRowView(int row, int c, std::shared_ptr<View> reusing)
{
    auto d = delegate_.lock();
    if (d) {
        // The delegate is offered a spare view for reuse unless it is the picker's own label,
        // which the delegate never supplied.
        auto given = dynamic_cast<PickerRowLabel*>(reusing.get()) ? nullptr : reusing;
        if (auto v = d->viewForRow(*this, row, c, given))
            return v;
    }
    // A spare view of another kind fails the cast and is left alone; a new label is made instead.
    auto label = std::dynamic_pointer_cast<PickerRowLabel>(reusing);
    if (!label)
        label = std::make_shared<PickerRowLabel>();
    // Font and color are set again even on a reused label, since its previous row may have had
    // attributed ones.
    label->setFont(Font::systemFont(21));
    label->setTextAlignment(TextAlignment::Center);
    label->setTextColor(Color::black());
    if (d) {
        if (auto a = d->attributedTitleForRow(*this, row, c)) {
            label->setText(a->string());
            // The attributes of the first character style the whole label.
            if (auto color = a->attributesAt(0).foregroundColor)
                label->setTextColor(*color);
            if (auto font = a->attributesAt(0).font)
                label->setFont(*font);
            return label;
        }
    }
    label->setText(titleOf(row, c));
    return label;
}

// Brings a column's row views in line with its selection and drag offset. Views still in range are
// kept, those out of range become spares for new rows, and leftover spares are removed.
void PickerView::layoutComponent(int c)
{
    auto& comp = components_[static_cast<size_t>(c)];
    Rect r = rectForComponent(c);
    comp.column->setFrame(r);
    double h = r.height(), rh = comp.rowHeight;
    double offset = c == dragComponent_ ? dragOffset_ : 0;
    // Rows needed on each side of the band, plus one spare: with a height of 200 and rows of 40,
    // ceil(2.5) + 1 = 4.
    int reach = static_cast<int>(std::ceil(h / 2 / rh)) + 1;
    // Moves the window of rows along with the drag: pulling up by 80 gives a shift of 2, so with
    // row 5 selected and a reach of 4, rows 3 to 11 are built. Without it a long drag would reach
    // empty space.
    int shift = static_cast<int>(std::round(-offset / rh));
    // With no rows hi is -1, so the loop builds nothing and every old view ends up removed.
    int lo = std::max(0, comp.selected + shift - reach), hi = std::min(comp.rows - 1, comp.selected + shift + reach);
    std::map<int, std::shared_ptr<View>> keep;
    std::vector<std::shared_ptr<View>> spare;
    for (auto& [row, v] : comp.rowViews) {
        if (row >= lo && row <= hi)
            keep[row] = v;
        else
            spare.push_back(v);
    }
    for (int row = lo; row <= hi; ++row) {
        auto& slot = keep[row];
        if (!slot) {
            std::shared_ptr<View> reuse;
            if (!spare.empty()) {
                reuse = spare.back();
                spare.pop_back();
            }
            slot = makeRowView(row, c, reuse);
            if (!slot)
                continue;
        }
        // Centers the selected row: at a height of 200 and rows of 40 it sits at y = 80, the next
        // one at 120.
        double y = h / 2 - rh / 2 + (row - comp.selected) * rh + offset;
        slot->setFrame(Rect(0, y, r.width(), rh));
        double distance = std::fabs(y + rh / 2 - h / 2) / rh;
        // One row from the center has alpha 0.78, and from about 3.4 rows on the floor of 0.25
        // holds.
        slot->setAlpha(std::max(0.25, 1 - 0.22 * distance));
        if (slot->superview() != comp.column.get())
            comp.column->addSubview(slot);
    }
    for (auto& v : spare)
        v->removeFromSuperview();
    comp.rowViews = std::move(keep);
}

void PickerView::layoutSubviews()
{
    ensureLoaded();
    // Repeated at each layout because the shared widths depend on the current bounds.
    computeWidths();
    for (int c = 0; c < static_cast<int>(components_.size()); ++c)
        layoutComponent(c);
}

// Takes the offered width if there is one; the height is fixed.
Size PickerView::sizeThatFits(Size size) const { return {size.width > 0 ? size.width : defaultSize.width, defaultSize.height}; }

void PickerView::drawRect(GraphicsContext& ctx, const Rect&)
{
    if (!showsSelectionIndicator_ || components_.empty())
        return;
    Rect b = bounds();
    // The band spans all columns, so it takes its height from the first component. The upper line
    // lies just outside the band and the lower one starts at its edge, leaving exactly one row
    // height between them.
    double rh = components_.front().rowHeight;
    ctx.setFillColor(Color::rgb255(200, 199, 204));
    ctx.fillRect(Rect(b.minX(), b.midY() - rh / 2 - 0.5, b.width(), 0.5));
    ctx.fillRect(Rect(b.minX(), b.midY() + rh / 2, b.width(), 0.5));
}

int PickerView::componentAt(Point p) const
{
    for (int c = 0; c < static_cast<int>(components_.size()); ++c) {
        // Widening each column by half a gap leaves no dead strip between neighbors. Columns 100
        // wide cover 6 to 110 and 110 to 212, and the half-open test gives x = 110 to the second.
        Rect r = rectForComponent(c).insetBy(-kGap / 2, 0);
        if (p.x >= r.minX() && p.x < r.maxX())
            return c;
    }
    return -1;
}

void PickerView::userSelect(int row, int c)
{
    auto& comp = components_[static_cast<size_t>(c)];
    if (comp.rows == 0)
        return;
    row = std::clamp(row, 0, comp.rows - 1);
    bool changed = row != comp.selected;
    comp.selected = row;
    // Runs even if the row is unchanged, since a short drag has to snap back to where it began.
    layoutComponent(c);
    if (!changed)
        return;
    // Keeps the picker alive if the delegate lets go of it during the callback. Locking the weak
    // pointer also works for a picker no shared_ptr owns, where shared_from_this() would throw.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->didSelectRow(*this, row, c);
}

void PickerView::touchesBegan(const TouchList& touches, const Event&)
{
    ensureLoaded();
    if (touches.empty())
        return;
    Point p = touches.front()->locationIn(this);
    // Outside the columns this is -1, and the later touch handlers then do nothing.
    dragComponent_ = componentAt(p);
    dragStartY_ = p.y;
    dragOffset_ = 0;
}

void PickerView::touchesMoved(const TouchList& touches, const Event&)
{
    if (touches.empty() || dragComponent_ < 0)
        return;
    // Measured from the start rather than added up, so repeated moves gather no rounding error.
    dragOffset_ = touches.front()->locationIn(this).y - dragStartY_;
    layoutComponent(dragComponent_);
}

void PickerView::touchesEnded(const TouchList& touches, const Event&)
{
    int c = dragComponent_;
    // Cleared before userSelect() lays the column out, so the rows are placed without the drag
    // offset. The index is checked again below because a reload during the drag may have left
    // fewer components.
    dragComponent_ = -1;
    if (touches.empty() || c < 0 || c >= static_cast<int>(components_.size()))
        return;
    Point p = touches.front()->locationIn(this);
    double dy = p.y - dragStartY_;
    dragOffset_ = 0;
    auto& comp = components_[static_cast<size_t>(c)];
    double rh = comp.rowHeight;
    int row = comp.selected;
    // With a middle of 100 and rows of 40, a tap at 145 gives round(1.125) = 1, the row below the
    // selected one.
    if (std::fabs(dy) < kTapSlop)
        row += static_cast<int>(std::round((p.y - bounds().midY()) / rh)); // a tap turns that row to the band
    else
        row -= static_cast<int>(std::round(dy / rh));
    userSelect(row, c);
}

void PickerView::touchesCancelled(const TouchList&, const Event&)
{
    int c = dragComponent_;
    dragComponent_ = -1;
    dragOffset_ = 0;
    // The selection never changed during the drag, so a fresh layout puts the rows back.
    if (c >= 0 && c < static_cast<int>(components_.size()))
        layoutComponent(c);
}

std::string PickerView::visibleText() const
{
    ensureLoaded();
    std::string out;
    for (int c = 0; c < static_cast<int>(components_.size()); ++c) {
        auto& comp = components_[static_cast<size_t>(c)];
        if (comp.rows == 0)
            continue;
        if (!out.empty())
            out += " ";
        auto it = comp.rowViews.find(comp.selected);
        // The row view's own text comes first; the title stands in when the row has no view yet or
        // its view shows no text.
        out += it != comp.rowViews.end() && !it->second->visibleText().empty() ? it->second->visibleText()
                                                                                : titleOf(comp.selected, c);
    }
    return out;
}

void PickerView::describe(std::vector<std::string>& out) const
{
    // Has to run before the loop, because visibleText() loads the components that the loop reads
    // directly.
    out.push_back(quoteText(visibleText()));
    std::string sel;
    for (auto& comp : components_) {
        if (!sel.empty())
            sel += ',';
        sel += std::to_string(comp.rows == 0 ? -1 : comp.selected);
    }
    out.push_back("selected=[" + sel + "]");
    View::describe(out);
}

} // namespace ui
