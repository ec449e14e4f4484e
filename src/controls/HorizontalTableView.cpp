/*
 * Shows a row of columns in a scroll view while holding views only for those near the visible
 * part. refreshData() sizes the slots to the delegate's count and asks for a layout. Layout,
 * scrolling into another column and rotation all end in currentPageIndexDidChange(), which loads
 * and places a window of columns around currentPageIndex_ and unloads the rest. The delegate has
 * to be set before refreshData(), since without one the count is 0 and the strip stays empty.
 */
#include "controls/HorizontalTableView.h"

#include "components/QNLogWrapper.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

using ui::Rect;

HorizontalTableView::HorizontalTableView()
{
    prepareView();
}

HorizontalTableView::HorizontalTableView(const Rect& frame)
    : View(frame)
{
    prepareView();
}

HorizontalTableView::~HorizontalTableView() = default;

void HorizontalTableView::awakeFromNib()
{
    View::awakeFromNib();
}

void HorizontalTableView::prepareView()
{
    columnPool_.clear();
    columnWidth_.reset();
    setClipsToBounds(true);
    setAutoresizesSubviews(true);
    scrollView_ = std::make_shared<ui::ScrollView>(bounds());
    scrollView_->setBackgroundColor(ui::Color::clear());
    // The scroll view belongs to the strip, so it never outlives the pointer.
    scrollView_->setDelegate(static_cast<ui::ScrollViewDelegate*>(this));
    scrollView_->setAutoresizesSubviews(true);
    scrollView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(true);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAlwaysBounceVertical(false);
    addSubview(scrollView_);
}

void HorizontalTableView::refreshData()
{
    // Columns of the earlier data would otherwise stay in the scroll view for good.
    for (uint64_t i = 0; i < pageViews_.size(); ++i)
        removeColumn(i);
    // The slots start empty; their views are fetched when a layout pass reaches them.
    pageViews_.assign(numberOfPages(), nullptr);
    setNeedsLayout();
}

uint64_t HorizontalTableView::numberOfPages()
{
    auto d = delegate_.lock();
    return d ? d->numberOfColumnsForTableView(*this) : 0;
}

double HorizontalTableView::columnWidth()
{
    // The delegate is asked once and its answer is kept, also across refreshData(). Without a
    // delegate the 0 is not stored, so one that is set later is still asked.
    if (!columnWidth_) {
        auto d = delegate_.lock();
        if (!d)
            return 0;
        columnWidth_ = d->columnWidthForTableView(*this);
    }
    return *columnWidth_;
}

ui::Size HorizontalTableView::pageSize() const
{
    return scrollView_->bounds().size;
}

uint64_t HorizontalTableView::physicalPageIndex()
{
    const double width = columnWidth();
    const double offset = scrollView_->contentOffset().x;
    // No width, or a position left of the first column, is the first column.
    if (!(width > 0) || !(offset > 0))
        return 0;
    // Truncation gives the column under the left edge: offset 250 at width 100 is column 2.
    return static_cast<uint64_t>(offset / width);
}

void HorizontalTableView::setPhysicalPageIndex(uint64_t index)
{
    scrollView_->setContentOffset({ pageSize().width * double(index), 0 });
}

bool HorizontalTableView::isPhysicalPageLoaded(uint64_t index) const
{
    return index < pageViews_.size() && pageViews_[index] != nullptr;
}

std::shared_ptr<ui::View> HorizontalTableView::viewForPhysicalPage(uint64_t index)
{
    if (index >= pageViews_.size())
        return nullptr;
    // A slot is filled on first use. If the delegate gives no view, the slot stays empty and the
    // next pass asks again.
    if (!pageViews_[index]) {
        auto d = delegate_.lock();
        if (!d)
            return nullptr;
        auto view = d->tableView(*this, index);
        if (!view)
            return nullptr;
        pageViews_[index] = view;
        scrollView_->addSubview(view);
        page_ = std::to_string(index);
    }
    return pageViews_[index];
}

void HorizontalTableView::layoutPhysicalPage(uint64_t index)
{
    auto view = viewForPhysicalPage(index);
    if (!view)
        return;
    // The position comes from the view's own width, so the delegate has to supply views as wide as
    // columnWidth() for them to agree with the content size and the scroll index.
    const double w = view->frame().width();
    view->setFrame(Rect(w * double(index), 0, w, pageSize().height));
}

void HorizontalTableView::layoutPages()
{
    scrollView_->setContentSize({ columnWidth() * double(pageViews_.size()), bounds().height() });
}

void HorizontalTableView::queueColumnView(const std::shared_ptr<ui::View>& view)
{
    // The pool takes one view at most; while it is full, further unloaded views are not kept by
    // the strip.
    if (view && columnPool_.empty())
        columnPool_.push_back(view);
}

std::shared_ptr<ui::View> HorizontalTableView::dequeueColumnView()
{
    if (columnPool_.empty())
        return nullptr;
    auto view = columnPool_.back();
    columnPool_.pop_back();
    return view;
}

void HorizontalTableView::removeColumn(uint64_t index)
{
    if (!isPhysicalPageLoaded(index))
        return;
    auto view = pageViews_[index];
    queueColumnView(view);
    view->removeFromSuperview();
    pageViews_[index] = nullptr;
}

void HorizontalTableView::currentPageIndexDidChange()
{
    const double width = columnWidth();
    // The extra 2 cover columns cut by the edges: a page 375 wide with columns of 100 gives 3.75 +
    // 2, truncated to 5.
    const int64_t visible = width > 0 ? static_cast<int64_t>(pageSize().width / width + 2) : 2;
    visibleColumnCount_ = visible;
    const int64_t current = static_cast<int64_t>(currentPageIndex_);
    const int64_t count = static_cast<int64_t>(pageViews_.size());
    int64_t smallest = -1, largest = 0;
    // With current 4, visible 5 and 20 columns this loads 2 to 8. The signed type lets the window
    // start below 0 near the first column, where the missing indexes are skipped.
    for (int64_t k = -2; k < visible; ++k) {
        const int64_t i = current + k;
        if (i < 0 || i >= count)
            continue;
        layoutPhysicalPage(static_cast<uint64_t>(i));
        if (smallest < 0)
            smallest = i;
        largest = std::max(largest, i);
    }
    // In the same example 0, 1 and 9 to 19 are unloaded. This follows the loading, so a view
    // dropped now can be reused from the next pass on.
    for (int64_t i = 0; i < smallest; ++i)
        removeColumn(static_cast<uint64_t>(i));
    for (int64_t i = largest + 1; i < count; ++i)
        removeColumn(static_cast<uint64_t>(i));
}

void HorizontalTableView::layoutSubviews()
{
    layoutPages();
    currentPageIndexDidChange();
}

void HorizontalTableView::didRotateFromInterfaceOrientation(ui::InterfaceOrientation)
{
    layoutPages();
    setPhysicalPageIndex(currentPageIndex_);
    for (auto& view : pageViews_)
        if (view)
            view->setHidden(false);
    scrollView_->setContentSize({ columnWidth() * double(pageViews_.size()), pageSize().height });
    currentPageIndexDidChange();
}

void HorizontalTableView::didScroll(ui::ScrollView&)
{
    const uint64_t index = physicalPageIndex();
    // Moving within one column leaves the window as it is: at width 100, offsets 150 and 190 are
    // both column 1.
    if (index == physicalPageIndex_)
        return;
    physicalPageIndex_ = index;
    currentPageIndex_ = index;
    currentPageIndexDidChange();
}

void HorizontalTableView::didEndDecelerating(ui::ScrollView&)
{
    QNLogWrapper::logInfo("scrollViewDidEndDecelerating");
}
