/*
 * Tests a horizontally scrolling strip that asks a delegate for its column views, keeps those near
 * the visible page and hands unloaded ones back through a small pool. The Columns delegate serves
 * numbered views and counts how many it made or reused. A test sets the delegate, refreshes and
 * pumps, then scrolls or refreshes again and compares the loaded indexes with the views found in
 * the scroll view.
 */
#include "controls/AppWindowFixture.h"

#include "controls/HorizontalTableView.h"
#include "platform/ui/ScrollView.h"

#include <set>

using ui::Rect;

namespace {

struct Columns : HorizontalTableViewDelegate {
    uint64_t count = 20;
    float width = 100;
    double viewWidth = 100;
    int made = 0, reused = 0;
    uint64_t numberOfColumnsForTableView(HorizontalTableView&) override { return count; }
    float columnWidthForTableView(HorizontalTableView&) override { return width; }
    std::shared_ptr<ui::View> tableView(HorizontalTableView& strip, uint64_t index) override
    {
        // Asks the pool first and makes a view when it answers null. The tag is set again in both
        // cases, because a reused view still carries the index of its former column.
        auto view = strip.dequeueColumnView();
        if (view) {
            ++reused;
        } else {
            ++made;
            view = std::make_shared<ui::View>();
        }
        // The height of 10 is deliberately unlike the strip's 200, so a view that has been laid
        // out by the strip can be told from one that has not.
        view->setFrame(Rect(0, 0, viewWidth, 10));
        view->setTag(int(index));
        return view;
    }
};

class HorizontalTableViewTest : public fenwa::test::AppWindowFixture {
protected:
    void SetUp() override
    {
        AppWindowFixture::SetUp();
        strip = std::make_shared<HorizontalTableView>(Rect(0, 100, 320, 200));
        window->addSubview(strip);
    }
    std::set<uint64_t> loaded() const
    {
        // Walks all the slots of pageViews(), which has one per column whether or not its view is
        // loaded.
        std::set<uint64_t> out;
        for (uint64_t i = 0; i < strip->pageViews().size(); ++i)
            if (strip->isPhysicalPageLoaded(i))
                out.insert(i);
        return out;
    }
    std::set<uint64_t> range(uint64_t from, uint64_t to) const
    {
        std::set<uint64_t> out;
        for (uint64_t i = from; i <= to; ++i)
            out.insert(i);
        return out;
    }
    // The column views in the scroll view, by tag.
    std::set<int> inScrollView() const
    {
        // Counts a subview only at the strip's full height of 200, which leaves out anything else
        // the scroll view may hold. Tags equal column indexes, so the result can be compared with
        // loaded().
        std::set<int> out;
        for (auto& v : strip->scrollView()->subviews())
            if (v->frame().height() == 200)
                out.insert(v->tag());
        return out;
    }
    void start()
    {
        // The delegate must be in place before the refresh, since that is when the strip learns
        // its column count and width; the pump lets the layout finish.
        strip->setDelegate(columns);
        strip->refreshData();
        uitest::pump();
    }

    std::shared_ptr<HorizontalTableView> strip;
    std::shared_ptr<Columns> columns = std::make_shared<Columns>();
};

TEST_F(HorizontalTableViewTest, WithoutADelegateThereAreNoColumns)
{
    strip->refreshData();
    uitest::pump();
    EXPECT_TRUE(strip->pageViews().empty());
    EXPECT_EQ(strip->numberOfPages(), 0u);
    EXPECT_EQ(strip->columnWidth(), 0);
    EXPECT_EQ(strip->scrollView()->contentSize(), (ui::Size { 0, 200 }));
    EXPECT_TRUE(inScrollView().empty());
    EXPECT_TRUE(strip->scrollView()->isPagingEnabled());
    EXPECT_FALSE(strip->scrollView()->showsVerticalScrollIndicator());
    EXPECT_EQ(strip->scrollView()->frame(), Rect(0, 0, 320, 200));
}

TEST_F(HorizontalTableViewTest, TheFirstPageLoadsTheColumnsInViewAndTwoMore)
{
    start();
    EXPECT_EQ(strip->visibleColumnCount(), 5); // 320 / 100 + 2
    EXPECT_EQ(loaded(), range(0, 4));
    EXPECT_EQ(strip->scrollView()->contentSize(), (ui::Size { 2000, 200 }));
    EXPECT_EQ(strip->pageViews()[3]->frame(), Rect(300, 0, 100, 200));
    // Five columns from 0 make 4 the last index loaded, and page() gives it as text.
    EXPECT_EQ(strip->page(), "4");
}

TEST_F(HorizontalTableViewTest, ScrollingLoadsFromTwoBeforeAndUnloadsTheRest)
{
    start();
    // 500 / 100 puts column 5 at the left edge. Loading runs from 5 - 2 = 3 to 5 + 5 - 1 = 9, so
    // columns 0, 1 and 2 of the first page go.
    strip->scrollView()->setContentOffset({ 500, 0 });
    uitest::pump();
    EXPECT_EQ(strip->currentPageIndex(), 5u);
    EXPECT_EQ(loaded(), range(3, 9));
    EXPECT_EQ(inScrollView(), (std::set<int> { 3, 4, 5, 6, 7, 8, 9 }));
    // The pool never holds more than one view: three columns were unloaded.
    EXPECT_EQ(strip->columnPool().size(), 1u);
}

TEST_F(HorizontalTableViewTest, AColumnPoolOfOneFeedsTheNextColumn)
{
    start();
    auto first = strip->pageViews()[0];
    strip->removeColumn(0);
    strip->removeColumn(1); // dropped: the pool has one already
    ASSERT_EQ(strip->columnPool().size(), 1u);
    EXPECT_EQ(strip->columnPool().front(), first);
    // The pool gives up its view when asked, so a second request finds it empty and answers null.
    EXPECT_EQ(strip->dequeueColumnView(), first);
    EXPECT_EQ(strip->dequeueColumnView(), nullptr);
}

TEST_F(HorizontalTableViewTest, WiderColumnViewsAreLaidOutAtMultiplesOfTheirOwnWidth)
{
    columns->viewWidth = 150;
    start();
    // The delegate's column width is still 100, but the view is 150 wide, so column 2 starts at 2
    // x 150 = 300 and not at 200.
    EXPECT_EQ(strip->pageViews()[2]->frame(), Rect(300, 0, 150, 200));
}

TEST_F(HorizontalTableViewTest, RefreshingTakesTheEarlierColumnsOutOfTheScrollView)
{
    start();
    ASSERT_EQ(inScrollView().size(), 5u);
    // Fewer columns than were loaded: five views are in place and three must remain, so leftovers
    // from the first load would show up in the subview count.
    columns->count = 3;
    strip->refreshData();
    uitest::pump();
    EXPECT_EQ(strip->pageViews().size(), 3u);
    EXPECT_EQ(inScrollView(), (std::set<int> { 0, 1, 2 }));
    EXPECT_EQ(strip->scrollView()->subviews().size(), 3u);
    // At least one view of the first load must have come back through the pool during the refresh.
    EXPECT_GE(columns->reused, 1);
}

TEST_F(HorizontalTableViewTest, AfterARotationTheStripReturnsToItsPageAndShowsItsColumns)
{
    columns->width = 320;
    columns->viewWidth = 320;
    start();
    // Columns as wide as the strip make 640 / 320 = page 2.
    strip->scrollView()->setContentOffset({ 640, 0 });
    uitest::pump();
    ASSERT_EQ(strip->currentPageIndex(), 2u);
    // Hidden by hand, so that finding it visible afterwards proves the rotation call shows the
    // columns again. The content stays 20 x 320 = 6400 wide.
    strip->pageViews()[2]->setHidden(true);
    strip->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(strip->scrollView()->contentOffset().x, 640);
    EXPECT_FALSE(strip->pageViews()[2]->isHidden());
    EXPECT_EQ(strip->scrollView()->contentSize(), (ui::Size { 6400, 200 }));
}

} // namespace
