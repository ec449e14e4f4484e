#include "support/UiFixture.h"

#include "platform/testing/ListDriver.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewIndex.h"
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
        auto cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->reuseIdentifier(), "Row");
        EXPECT_EQ(cell->textLabel()->text(), "Row " + std::to_string(row));
        EXPECT_EQ(cell->frame(), ui::Rect(0, row * 44.0, 320, 44));
    }
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4}));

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
    EXPECT_FALSE(table->dequeueReusableCell("Unknown", {0, 0}));
    EXPECT_EQ(made, 11);
}

// A contacts list: a menu section without a title, then one section per letter; the
// index title at position i leads to section i + 1.
class Contacts : public ui::TableViewDataSource {
public:
    std::vector<std::pair<std::string, std::vector<std::string>>> letters = {
        {"A", {"Alice", "Amy"}}, {"B", {"Bob"}}, {"C", {"Carol", "Chen", "Cindy"}}, {"#", {"123"}}};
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
        cell->textLabel()->setText(ip.section == 0 ? "Menu" : letters[static_cast<size_t>(ip.section - 1)].second[static_cast<size_t>(ip.row)]);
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
        indexAsked.push_back({title, index});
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
    EXPECT_EQ(table->rectForRowAtIndexPath({3, 0}), ui::Rect(0, 276 + 28, 320, 44));
    ASSERT_TRUE(table->headerViewForSection(1));
    EXPECT_EQ(table->headerViewForSection(1)->visibleText(), "A");
    EXPECT_EQ(table->contentSize().height, 508);

    auto* index = table->sectionIndexView();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->titles(), (std::vector<std::string>{"A", "B", "C", "#"}));
    EXPECT_EQ(index->frame().maxX(), 318);

    // Touching "C" in the index brings section 3 to the top, its header with it.
    ui::Rect c = index->rectForTitle(2);
    ASSERT_TRUE(uitest::tapAt(uitest::toScreen(*index, {c.midX(), c.midY()})));
    ASSERT_EQ(contacts.indexAsked.size(), 1u);
    EXPECT_EQ(contacts.indexAsked[0], (std::pair<std::string, int>{"C", 2}));
    EXPECT_EQ(table->contentOffset().y, 276);
    ASSERT_TRUE(table->headerViewForSection(3));
    EXPECT_EQ(table->headerViewForSection(3)->frame().y(), 276);
    EXPECT_EQ(table->cellForRowAtIndexPath({3, 1})->textLabel()->text(), "Chen");

    // Scrolled into the middle of section 3, its header stays at the top of the view.
    table->setContentOffset({0, 300});
    uitest::pump();
    EXPECT_EQ(table->headerViewForSection(3)->frame().y(), 300);
    EXPECT_EQ(index->frame().y(), 300);
}

class Items : public ui::CollectionViewDataSource {
public:
    int count = 7;
    int numberOfItemsInSection(ui::CollectionView&, int) override { return count; }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& ip) override
    {
        return cv.dequeueReusableCell("Item", ip);
    }
};

// Packs every line to the left with gaps of 10, keeping the flow layout's lines.
class LeftPackedLayout : public ui::CollectionViewFlowLayout {
public:
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const ui::Rect& rect) const override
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
    layout.setItemSize({90, 50});
    layout.setMinimumInteritemSpacing(15);
    layout.setMinimumLineSpacing(20);
    layout.setSectionInset({10, 10, 10, 10});
    layout.setHeaderReferenceSize({0, 30});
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
    std::vector<ui::Rect> expected = {{10, 40, 90, 50}, {115, 40, 90, 50}, {220, 40, 90, 50}, {10, 110, 90, 50},
        {115, 110, 90, 50}, {220, 110, 90, 50}, {115, 180, 90, 50}};
    ASSERT_EQ(cv->visibleCells().size(), expected.size());
    for (int i = 0; i < 7; ++i) {
        auto cell = cv->cellForItemAtIndexPath({0, i});
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->frame(), expected[static_cast<size_t>(i)]) << "item " << i;
        EXPECT_EQ(cell->reuseIdentifier(), "Item");
    }
    EXPECT_EQ(cv->contentSize(), (ui::Size{320, 240}));
    auto header = layout->layoutAttributesForSupplementaryView(ui::CollectionView::elementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame, ui::Rect(0, 0, 320, 30));

    // A strip across the second line meets just its three items.
    auto strip = layout->layoutAttributesForElementsInRect(ui::Rect(0, 115, 320, 10));
    ASSERT_EQ(strip.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strip[static_cast<size_t>(i)].indexPath, (ui::IndexPath{0, 3 + i}));

    // A wider view fits a fourth item on the first line.
    window->setFrame(ui::Rect(0, 0, 440, 667));
    cv->setFrame(ui::Rect(0, 0, 440, 480));
    uitest::pump();
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 3})->frame().y(), 40);

    // A subclass that moves items is followed when the cells are placed.
    auto packed = std::make_shared<LeftPackedLayout>();
    configure(*packed);
    cv->setCollectionViewLayout(packed);
    cv->setFrame(ui::Rect(0, 0, 320, 480));
    uitest::pump();
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 1})->frame(), ui::Rect(110, 40, 90, 50));
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 6})->frame(), ui::Rect(10, 180, 90, 50));
}

} // namespace
