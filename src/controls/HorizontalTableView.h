#pragma once

#include "controls/HorizontalTableViewDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
}

// A horizontally paging strip of columns, the sideways counterpart of a table: the
// delegate gives the number and width of the columns and the view of a column on demand.
// Only the columns from two before the leftmost visible one to just past the visible ones
// are loaded; the others are unloaded, and one unloaded column view is kept for reuse.
class HorizontalTableView : public ui::View, public ui::ScrollViewDelegate {
public:
    HorizontalTableView();
    explicit HorizontalTableView(const ui::Rect& frame);
    ~HorizontalTableView() override;
    // The constructors have set the strip up already; loading adds nothing.
    void awakeFromNib() override;

    // Not owned.
    HorizontalTableViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(HorizontalTableViewDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<HorizontalTableViewDelegate>& delegate) { delegate_.set(delegate); }

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    // One slot per column: its view while loaded, none while not.
    const std::vector<std::shared_ptr<ui::View>>& pageViews() const { return pageViews_; }
    const std::vector<std::shared_ptr<ui::View>>& columnPool() const { return columnPool_; }
    uint64_t currentPageIndex() const { return currentPageIndex_; }
    int64_t visibleColumnCount() const { return visibleColumnCount_; }
    // The index of the column loaded last, in decimal.
    const std::string& page() const { return page_; }
    void setPage(std::string page) { page_ = std::move(page); }

    // Starts over with the delegate's column count: the columns loaded so far leave the
    // strip (one of them kept for reuse).
    void refreshData();
    uint64_t numberOfPages();
    double columnWidth();
    ui::Size pageSize() const;
    uint64_t physicalPageIndex();
    void setPhysicalPageIndex(uint64_t index);
    bool isPhysicalPageLoaded(uint64_t index) const;
    std::shared_ptr<ui::View> viewForPhysicalPage(uint64_t index);
    void layoutPhysicalPage(uint64_t index);
    void layoutPages();
    void queueColumnView(const std::shared_ptr<ui::View>& view);
    std::shared_ptr<ui::View> dequeueColumnView();
    void removeColumn(uint64_t index);
    void currentPageIndexDidChange();
    // For the owning screen to call after a rotation.
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from);

    void layoutSubviews() override;
    void didScroll(ui::ScrollView& scrollView) override;
    void didEndDecelerating(ui::ScrollView& scrollView) override;

    std::string className() const override { return "HorizontalTableView"; }

private:
    void prepareView();

    ui::DelegateRef<HorizontalTableViewDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ui::View>> pageViews_;
    std::vector<std::shared_ptr<ui::View>> columnPool_;
    std::optional<float> columnWidth_;
    uint64_t physicalPageIndex_ = 0;
    uint64_t currentPageIndex_ = 0;
    int64_t visibleColumnCount_ = 0;
    std::string page_;
};
