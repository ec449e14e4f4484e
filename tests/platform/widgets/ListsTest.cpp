#include "support/UiFixture.h"

#include "platform/testing/ListDriver.h"
#include "platform/testing/Snapshot.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/PangoTextMeasurer.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewIndex.h"
#include "platform/ui/TableViewRowAction.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using fenwa::test::UiFixture;

class ListsTest : public UiFixture {
protected:
    std::shared_ptr<ui::Window> showWindow()
    {
        auto w = std::make_shared<ui::Window>();
        w->makeKeyAndVisible();
        return w;
    }
};

class CountingCell : public ui::TableViewCell {
public:
    CountingCell(ui::TableViewCellStyle style, std::string id, int& reuses)
        : TableViewCell(style, std::move(id))
        , reuses_(reuses)
    {
    }
    void prepareForReuse() override { ++reuses_; }

private:
    int& reuses_;
};

class HundredRows : public ui::TableViewDataSource {
public:
    int numberOfRowsInSection(ui::TableView&, int) override { return 100; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCell("Row", ip);
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        return cell;
    }
};

TEST_F(ListsTest, ScrolledOutCellsComeBackWithTheirIdentifier)
{
    auto window = showWindow();
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
    int made = 0, reuses = 0;
    table->registerCellFactory("Row", [&](const std::string& id) {
        ++made;
        return std::make_shared<CountingCell>(ui::TableViewCellStyle::Default, id, reuses);
    });
    HundredRows rows;
    table->setDataSource(&rows);
    window->addSubview(table);
    uitest::pump();

    ASSERT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(made, 10);

    // The user scrolls five rows down. While row 0 is still partly in view row 10 comes
    // in, so one more cell is made; from then on each row that leaves gives its cell to
    // the row that comes in.
    ASSERT_TRUE(uitest::scrollBy(*table, 0, 220));
    EXPECT_EQ(table->contentOffset().y, 220);
    EXPECT_EQ(made, 11);
    EXPECT_EQ(reuses, 4);
    ASSERT_EQ(table->visibleCells().size(), 10u);
    for (int row = 5; row < 15; ++row) {
        auto cell = table->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->reuseIdentifier(), "Row");
        EXPECT_EQ(cell->textLabel()->text(), "Row " + std::to_string(row));
        EXPECT_EQ(cell->frame(), ui::Rect(0, row * 44.0, 320, 44));
    }
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 4 }));

    // The cell that row 4 gave up waits in the pool and comes back with its identifier.
    ASSERT_EQ(table->reusableCellCount("Row"), 1u);
    auto spare = table->dequeueReusableCell("Row");
    ASSERT_TRUE(spare);
    EXPECT_EQ(spare->reuseIdentifier(), "Row");
    EXPECT_EQ(spare->textLabel()->text(), "Row 4");
    EXPECT_EQ(reuses, 5);
    EXPECT_FALSE(spare->superview());
    // Then the pool is empty; an identifier nobody registered gives no cell at all.
    EXPECT_FALSE(table->dequeueReusableCell("Row"));
    EXPECT_FALSE(table->dequeueReusableCell("Unknown", { 0, 0 }));
    EXPECT_EQ(made, 11);
}

// A contacts list: a menu section without a title, then one section per letter; the
// index title at position i leads to section i + 1.
class Contacts : public ui::TableViewDataSource {
public:
    std::vector<std::pair<std::string, std::vector<std::string>>> letters = { { "A", { "Alice", "Amy" } },
        { "B", { "Bob" } }, { "C", { "Carol", "Chen", "Cindy" } }, { "#", { "123" } } };
    std::vector<std::pair<std::string, int>> indexAsked;

    int numberOfSections(ui::TableView&) override { return 1 + static_cast<int>(letters.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override
    {
        return section == 0 ? 2 : static_cast<int>(letters[static_cast<size_t>(section - 1)].second.size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCell("Contact");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Contact");
        cell->textLabel()->setText(ip.section == 0
                ? "Menu"
                : letters[static_cast<size_t>(ip.section - 1)].second[static_cast<size_t>(ip.row)]);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int section) override
    {
        if (section == 0)
            return std::nullopt;
        return letters[static_cast<size_t>(section - 1)].first;
    }
    std::vector<std::string> sectionIndexTitles(ui::TableView&) override
    {
        std::vector<std::string> out;
        for (auto& l : letters)
            out.push_back(l.first);
        return out;
    }
    int sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) override
    {
        indexAsked.push_back({ title, index });
        return index + 1;
    }
};

TEST_F(ListsTest, SectionsShowTheirHeadersAndIndexTitlesLeadToThem)
{
    auto window = showWindow();
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 200));
    Contacts contacts;
    table->setDataSource(&contacts);
    window->addSubview(table);
    uitest::pump();

    ASSERT_EQ(table->numberOfSections(), 5);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(table->numberOfRowsInSection(3), 3);
    // The untitled section has no header; each letter heads its own rows.
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    EXPECT_EQ(table->rectForSection(1), ui::Rect(0, 88, 320, 28 + 88));
    EXPECT_EQ(table->rectForRowAtIndexPath({ 3, 0 }), ui::Rect(0, 276 + 28, 320, 44));
    ASSERT_TRUE(table->headerViewForSection(1));
    EXPECT_EQ(table->headerViewForSection(1)->visibleText(), "A");
    EXPECT_EQ(table->contentSize().height, 508);

    auto* index = table->sectionIndexView();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->titles(), (std::vector<std::string> { "A", "B", "C", "#" }));
    EXPECT_EQ(index->frame().maxX(), 318);

    // Touching "C" in the index brings section 3 to the top, its header with it.
    ui::Rect c = index->rectForTitle(2);
    ASSERT_TRUE(uitest::tapAt(uitest::toScreen(*index, { c.midX(), c.midY() })));
    ASSERT_EQ(contacts.indexAsked.size(), 1u);
    EXPECT_EQ(contacts.indexAsked[0], (std::pair<std::string, int> { "C", 2 }));
    EXPECT_EQ(table->contentOffset().y, 276);
    ASSERT_TRUE(table->headerViewForSection(3));
    EXPECT_EQ(table->headerViewForSection(3)->frame().y(), 276);
    EXPECT_EQ(table->cellForRowAtIndexPath({ 3, 1 })->textLabel()->text(), "Chen");

    // Scrolled into the middle of section 3, its header stays at the top of the view.
    table->setContentOffset({ 0, 300 });
    uitest::pump();
    EXPECT_EQ(table->headerViewForSection(3)->frame().y(), 300);
    EXPECT_EQ(index->frame().y(), 300);
}

class Items : public ui::CollectionViewDataSource {
public:
    int count = 7;
    int numberOfItemsInSection(ui::CollectionView&, int) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& cv, const ui::IndexPath& ip) override
    {
        return cv.dequeueReusableCell("Item", ip);
    }
};

// Packs every line to the left with gaps of 10, keeping the flow layout's lines.
class LeftPackedLayout : public ui::CollectionViewFlowLayout {
public:
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
        const ui::Rect& rect) const override
    {
        auto all = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
        double x = 0, lineY = -1;
        for (auto& a : all) {
            if (!a.isCell())
                continue;
            if (a.frame.y() != lineY) {
                lineY = a.frame.y();
                x = sectionInset().left;
            }
            a.frame.origin.x = x;
            x += a.frame.width() + 10;
        }
        return all;
    }
};

void configure(ui::CollectionViewFlowLayout& layout)
{
    layout.setItemSize({ 90, 50 });
    layout.setMinimumInteritemSpacing(15);
    layout.setMinimumLineSpacing(20);
    layout.setSectionInset({ 10, 10, 10, 10 });
    layout.setHeaderReferenceSize({ 0, 30 });
}

TEST_F(ListsTest, FlowLayoutPutsItemsOnLinesWithTheGivenSpacing)
{
    auto window = showWindow();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    configure(*layout);
    auto cv = std::make_shared<ui::CollectionView>(ui::Rect(0, 0, 320, 480), layout);
    cv->registerClass<ui::CollectionViewCell>("Item");
    Items items;
    cv->setDataSource(&items);
    window->addSubview(cv);
    uitest::pump();

    // Three 90-point items and two 15-point gaps fill the 300 points between the insets;
    // the seventh item is alone on its line and sits in its middle.
    std::vector<ui::Rect> expected = { { 10, 40, 90, 50 }, { 115, 40, 90, 50 }, { 220, 40, 90, 50 },
        { 10, 110, 90, 50 }, { 115, 110, 90, 50 }, { 220, 110, 90, 50 }, { 115, 180, 90, 50 } };
    ASSERT_EQ(cv->visibleCells().size(), expected.size());
    for (int i = 0; i < 7; ++i) {
        auto cell = cv->cellForItemAtIndexPath({ 0, i });
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->frame(), expected[static_cast<size_t>(i)]) << "item " << i;
        EXPECT_EQ(cell->reuseIdentifier(), "Item");
    }
    EXPECT_EQ(cv->contentSize(), (ui::Size { 320, 240 }));
    auto header = layout->layoutAttributesForSupplementaryView(ui::CollectionView::elementKindSectionHeader, { 0, 0 });
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame, ui::Rect(0, 0, 320, 30));

    // A strip across the second line meets just its three items.
    auto strip = layout->layoutAttributesForElementsInRect(ui::Rect(0, 115, 320, 10));
    ASSERT_EQ(strip.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strip[static_cast<size_t>(i)].indexPath, (ui::IndexPath { 0, 3 + i }));

    // A wider view fits a fourth item on the first line.
    window->setFrame(ui::Rect(0, 0, 440, 667));
    cv->setFrame(ui::Rect(0, 0, 440, 480));
    uitest::pump();
    EXPECT_EQ(cv->cellForItemAtIndexPath({ 0, 3 })->frame().y(), 40);

    // A subclass that moves items is followed when the cells are placed.
    auto packed = std::make_shared<LeftPackedLayout>();
    configure(*packed);
    cv->setCollectionViewLayout(packed);
    cv->setFrame(ui::Rect(0, 0, 320, 480));
    uitest::pump();
    EXPECT_EQ(cv->cellForItemAtIndexPath({ 0, 1 })->frame(), ui::Rect(110, 40, 90, 50));
    EXPECT_EQ(cv->cellForItemAtIndexPath({ 0, 6 })->frame(), ui::Rect(10, 180, 90, 50));
}

// Twenty rows; rows 2 and up can be edited. Notes what the table tells it.
class Inbox : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::string> heard;
    int numberOfRowsInSection(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCell("Mail");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Mail");
        cell->textLabel()->setText("Mail " + std::to_string(ip.row));
        return cell;
    }
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { return ip.row >= 2; }
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override
    {
        heard.push_back("will " + std::to_string(ip.row));
        if (ip.row == 7)
            return std::nullopt; // row 7 cannot be chosen
        return ip;
    }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override
    {
        heard.push_back("did " + std::to_string(ip.row));
    }
    void didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override
    {
        heard.push_back("deselected " + std::to_string(ip.row));
    }
    std::vector<std::shared_ptr<ui::TableViewRowAction>> editActionsForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override
    {
        auto note = [this](ui::TableViewRowAction& a, const ui::IndexPath& at) {
            heard.push_back(a.title() + " " + std::to_string(at.row));
        };
        return { ui::TableViewRowAction::make(ui::TableViewRowAction::Style::Destructive, "Delete", note),
            ui::TableViewRowAction::make(ui::TableViewRowAction::Style::Normal, "Archive", note) };
    }
};

TEST_F(ListsTest, TappedRowsAreSelectedAndSwipedRowsOfferTheirActions)
{
    auto window = showWindow();
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
    Inbox inbox;
    table->setDataSource(&inbox);
    table->setDelegate(&inbox);
    window->addSubview(table);
    uitest::pump();

    // One row at a time: choosing another gives up the first; a refused row changes nothing.
    ASSERT_TRUE(uitest::tapRow(*table, { 0, 3 }));
    ASSERT_TRUE(uitest::tapRow(*table, { 0, 5 }));
    ASSERT_TRUE(uitest::tapRow(*table, { 0, 7 }));
    EXPECT_EQ(
        inbox.heard, (std::vector<std::string> { "will 3", "did 3", "will 5", "deselected 3", "did 5", "will 7" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), (ui::IndexPath { 0, 5 }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 5 })->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 3 })->isSelected());
    // The program's own selection tells the delegate nothing.
    inbox.heard.clear();
    table->deselectRowAtIndexPath({ 0, 5 });
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 5 })->isSelected());
    EXPECT_TRUE(inbox.heard.empty());

    // A swipe on a row that cannot be edited shows nothing.
    ASSERT_TRUE(uitest::swipeRowLeft(*table, { 0, 1 }));
    EXPECT_FALSE(table->indexPathShowingActions());
    // On an editable row it shows the actions, the first at the trailing edge, red for the
    // destructive one; a tap runs it with the row and puts the buttons away.
    ASSERT_TRUE(uitest::swipeRowLeft(*table, { 0, 4 }));
    EXPECT_EQ(table->indexPathShowingActions(), (ui::IndexPath { 0, 4 }));
    auto cell = table->cellForRowAtIndexPath({ 0, 4 });
    ASSERT_EQ(cell->actionButtons().size(), 2u);
    std::shared_ptr<ui::Button> archive;
    for (auto& b : cell->actionButtons()) {
        if (b->visibleText() == "Delete") {
            EXPECT_EQ(b->backgroundColor(), ui::Color::rgb255(255, 59, 48));
            EXPECT_EQ(b->frame().maxX(), cell->bounds().width());
        }
        if (b->visibleText() == "Archive")
            archive = b;
    }
    ASSERT_TRUE(archive);
    EXPECT_TRUE(uitest::isShown(*archive));
    uitest::snapshot("widgets-row-actions");
    EXPECT_TRUE(inbox.heard.empty());
    ASSERT_TRUE(uitest::tap(*archive));
    EXPECT_EQ(inbox.heard, (std::vector<std::string> { "Archive 4" }));
    EXPECT_FALSE(table->indexPathShowingActions());
    EXPECT_TRUE(cell->actionButtons().empty());
}

TEST_F(ListsTest, ScrollToRowPutsTheRowWhereAsked)
{
    auto window = showWindow();
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
    Inbox inbox; // 20 rows of 44: the content is 880 high, so offsets run from 0 to 440
    table->setDataSource(&inbox);
    window->addSubview(table);
    uitest::pump();

    struct Case {
        double from;
        int row;
        ui::TableViewScrollPosition position;
        double offset;
    };
    using P = ui::TableViewScrollPosition;
    std::vector<Case> cases = {
        { 0, 8, P::Top, 352 }, { 0, 8, P::Middle, 154 }, // its middle (374) in the middle of the view
        { 0, 12, P::Bottom, 132 }, // its bottom (572) at the view's bottom
        { 0, 18, P::Top, 440 }, // cannot go past the end
        { 0, 1, P::Bottom, 0 }, // nor before the start
        { 0, 5, P::None, 0 }, // already in view: stays
        { 0, 14, P::None, 220 }, // below: just enough to show it
        { 300, 3, P::None, 132 }, // above: just enough to show it
    };
    for (const auto& c : cases) {
        table->setContentOffset({ 0, c.from });
        table->scrollToRowAtIndexPath({ 0, c.row }, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset)
            << "row " << c.row << " position " << static_cast<int>(c.position);
        uitest::pump();
        EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, c.row })) << c.row;
    }
    // A row that does not exist leaves the table where it is.
    table->scrollToRowAtIndexPath({ 0, 40 }, P::Top, false);
    table->scrollToRowAtIndexPath({ 3, 0 }, P::Top, false);
    EXPECT_EQ(table->contentOffset().y, 132);
}

TEST_F(ListsTest, PullingPastTheRefreshControlStartsARefreshUntilItEnds)
{
    auto window = showWindow();
    auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 320, 440));
    Inbox inbox;
    table->setDataSource(&inbox);
    auto refresh = std::make_shared<ui::RefreshControl>();
    int refreshes = 0;
    refresh->addAction(ui::ControlEvent::ValueChanged, [&](ui::Control&, const ui::Event*) { ++refreshes; });
    table->setRefreshControl(refresh);
    window->addSubview(table);
    uitest::pump();
    EXPECT_FALSE(uitest::isShown(*refresh));

    // A short pull springs back without a refresh.
    ASSERT_TRUE(uitest::pullDown(*table, ui::RefreshControl::height / 2));
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_EQ(table->contentOffset().y, 0);

    // A pull past the control's height starts one: the control stays in view above the rows.
    ASSERT_TRUE(uitest::pullDown(*table, ui::RefreshControl::height + 20));
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(table->contentInset().top, ui::RefreshControl::height);
    EXPECT_EQ(table->contentOffset().y, -ui::RefreshControl::height);
    EXPECT_TRUE(uitest::isShown(*refresh));
    uitest::snapshot("widgets-refreshing");
    // Pulling again while it refreshes sends nothing more.
    ASSERT_TRUE(uitest::pullDown(*table, ui::RefreshControl::height + 20));
    EXPECT_EQ(refreshes, 1);

    refresh->endRefreshing();
    uitest::advance(ui::ScrollView::scrollAnimationDuration);
    EXPECT_FALSE(refresh->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_FALSE(uitest::isShown(*refresh));

    // The program's own start shows the control but sends no event.
    refresh->beginRefreshing();
    EXPECT_TRUE(refresh->isRefreshing());
    EXPECT_EQ(table->contentOffset().y, -ui::RefreshControl::height);
    EXPECT_EQ(refreshes, 1);
}

class ScrollLog : public ui::ScrollViewDelegate {
public:
    std::vector<std::string> heard;
    void willBeginDragging(ui::ScrollView&) override { heard.push_back("willBeginDragging"); }
    void willEndDragging(ui::ScrollView&, ui::Point, ui::Point& target) override
    {
        heard.push_back("willEndDragging " + std::to_string(static_cast<int>(target.x)));
    }
    void didEndDragging(ui::ScrollView&, bool decelerate) override
    {
        heard.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void willBeginDecelerating(ui::ScrollView&) override { heard.push_back("willBeginDecelerating"); }
    void didEndDecelerating(ui::ScrollView& sv) override
    {
        heard.push_back("didEndDecelerating " + std::to_string(static_cast<int>(sv.contentOffset().x)));
    }
    void didEndScrollingAnimation(ui::ScrollView&) override { heard.push_back("didEndScrollingAnimation"); }
};

TEST_F(ListsTest, PagingComesToRestOnAPageAndTellsTheDelegateInOrder)
{
    auto window = showWindow();
    auto pages = std::make_shared<ui::ScrollView>(ui::Rect(0, 100, 300, 200));
    pages->setContentSize({ 900, 200 });
    pages->setPagingEnabled(true);
    ScrollLog log;
    pages->setDelegate(&log);
    window->addSubview(pages);
    uitest::pump();

    // Past half a page the scroll goes on to the next; short of it, back to where it was.
    ASSERT_TRUE(uitest::scrollBy(*pages, 200, 0));
    EXPECT_EQ(pages->contentOffset(), (ui::Point { 300, 0 }));
    EXPECT_EQ(log.heard,
        (std::vector<std::string> { "willBeginDragging", "willEndDragging 300", "didEndDragging decelerating",
            "willBeginDecelerating", "didEndDecelerating 300" }));
    ASSERT_TRUE(uitest::scrollBy(*pages, 100, 0));
    EXPECT_EQ(pages->contentOffset(), (ui::Point { 300, 0 }));
    // Never past the last page, with the rubber band at the edge.
    ASSERT_TRUE(uitest::scrollBy(*pages, 280, 0));
    ASSERT_TRUE(uitest::scrollBy(*pages, 280, 0));
    EXPECT_EQ(pages->contentOffset(), (ui::Point { 600, 0 }));

    // Without bounce a drag stops at the edge and nothing is left to settle.
    pages->setBounces(false);
    log.heard.clear();
    ASSERT_TRUE(uitest::scrollBy(*pages, 100, 0));
    EXPECT_EQ(pages->contentOffset(), (ui::Point { 600, 0 }));
    EXPECT_EQ(log.heard, (std::vector<std::string> { "willBeginDragging", "willEndDragging 600", "didEndDragging" }));

    // An animated scroll from the program ends at once, and says so after its time.
    log.heard.clear();
    pages->setContentOffset({ 0, 0 }, true);
    EXPECT_EQ(pages->contentOffset(), (ui::Point { 0, 0 }));
    EXPECT_TRUE(log.heard.empty());
    uitest::advance(ui::ScrollView::scrollAnimationDuration);
    EXPECT_EQ(log.heard, (std::vector<std::string> { "didEndScrollingAnimation" }));
}

// A settings list: two titled sections, the second with a footer.
class Settings : public ui::TableViewDataSource {
public:
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override
    {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Setting");
        cell->textLabel()->setText(
            ip.section == 0 ? (ip.row == 0 ? "Name" : "Server") : (ip.row == 0 ? "Camera" : "Sound"));
        cell->detailTextLabel()->setText(ip.section == 0 ? "Chen" : "On");
        cell->setAccessoryType(ip.section == 0 ? ui::TableViewCellAccessoryType::DisclosureIndicator
                                               : ui::TableViewCellAccessoryType::Checkmark);
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int s) override
    {
        return s == 0 ? "Account" : "Meetings";
    }
    std::optional<std::string> titleForFooterInSection(ui::TableView&, int s) override
    {
        if (s == 0)
            return std::nullopt;
        return "Used when you join";
    }
};

TEST_F(ListsTest, GroupedSectionsScrollWithTheirHeadersAndShowTheirFooters)
{
    ui::PangoTextMeasurer::install(); // cells laid out as the picture draws them
    auto window = showWindow();
    auto grouped = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 290), ui::TableViewStyle::Grouped);
    auto plain = std::make_shared<ui::TableView>(ui::Rect(0, 300, 375, 200));
    Settings settings;
    grouped->setDataSource(&settings);
    plain->setDataSource(&settings);
    window->addSubview(grouped);
    window->addSubview(plain);
    uitest::pump();
    uitest::snapshot("widgets-grouped-table");

    // A grouped list keeps room above and below every section, titled or not; a plain
    // one only where there is a title.
    EXPECT_GT(grouped->rectForFooterInSection(0).height(), 0);
    EXPECT_EQ(plain->rectForFooterInSection(0).height(), 0);
    ASSERT_TRUE(grouped->footerViewForSection(1));
    EXPECT_EQ(grouped->footerViewForSection(1)->visibleText(), "Used when you join");
    EXPECT_EQ(grouped->contentSize().height, grouped->rectForSection(0).height() + grouped->rectForSection(1).height());
    EXPECT_EQ(grouped->cellForRowAtIndexPath({ 0, 1 })->detailTextLabel()->text(), "Chen");

    // Scrolled into the second section, a plain header stays at the top while a grouped
    // one goes up with its rows.
    for (auto& table : { grouped, plain }) {
        double headerTop = table->rectForHeaderInSection(1).y();
        table->setContentOffset({ 0, headerTop + 5 });
        uitest::pump();
        ASSERT_TRUE(table->headerViewForSection(1));
        double shownAt = table->headerViewForSection(1)->frame().y();
        EXPECT_EQ(shownAt, table == plain ? headerTop + 5 : headerTop);
    }
}

} // namespace
