/*
 * Checks two collection layouts: a square grid sized from the screen, and a flow layout that
 * repacks each line from the left. Items supplies the cell sizes, laidOut() builds a collection
 * view around the flow layout and returns its attributes, and cellXs() reduces them to the cells'
 * x positions. Expected positions follow from the inset, the item widths and a gap of ten points.
 */
#include "controls/AppWindowFixture.h"

#include "controls/CollectionItemViewLayout.h"
#include "controls/GSCollectionViewFlowLayout.h"
#include "platform/foundation/Device.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDelegateFlowLayout.h"

#include <vector>

using ui::Rect;

namespace {

// Items of given sizes in one section, with an optional header.
struct Items : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
    std::vector<ui::Size> sizes;
    int numberOfItemsInSection(ui::CollectionView&, int) override { return int(sizes.size()); }
    std::optional<ui::Size> sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewLayout&, const ui::IndexPath& path) override
    {
        return sizes[size_t(path.item())];
    }
};

class CollectionLayoutsTest : public fenwa::test::AppWindowFixture {
protected:
    std::vector<ui::CollectionViewLayoutAttributes> laidOut(
        std::vector<ui::Size> sizes, double width = 320, ui::EdgeInsets inset = { 0, 15, 0, 15 }, double header = 0)
    {
        items->sizes = std::move(sizes);
        layout = std::make_shared<GSCollectionViewFlowLayout>();
        layout->setSectionInset(inset);
        // Differs from the ten points expected between packed items, so the tests can tell the
        // layout's own gap from this minimum.
        layout->setMinimumInteritemSpacing(5);
        layout->setHeaderReferenceSize({ width, header });
        collection = std::make_shared<ui::CollectionView>(Rect(0, 0, width, 600), layout);
        collection->setDataSource(items);
        collection->setDelegate(items);
        window->addSubview(collection);
        collection->layoutIfNeeded();
        layout->prepareLayout();
        return layout->layoutAttributesForElementsInRect(Rect(0, 0, width, 600));
    }
    static std::vector<double> cellXs(const std::vector<ui::CollectionViewLayoutAttributes>& all)
    {
        std::vector<double> xs;
        // Headers are skipped, so the result has one x per cell, in the order the layout returned
        // them.
        for (auto& a : all)
            if (a.isCell())
                xs.push_back(a.frame.x());
        return xs;
    }

    std::shared_ptr<Items> items = std::make_shared<Items>();
    std::shared_ptr<GSCollectionViewFlowLayout> layout;
    std::shared_ptr<ui::CollectionView> collection;
};

TEST_F(CollectionLayoutsTest, SquareCellsAreAFifthOfAPhoneAndAnEighthOfATablet)
{
    CollectionItemViewLayout phone;
    EXPECT_EQ(phone.height(), 75);
    EXPECT_EQ(phone.itemSize(), (ui::Size { 75, 75 }));
    EXPECT_EQ(phone.minimumLineSpacing(), 0);
    EXPECT_EQ(phone.minimumInteritemSpacing(), 0);

    // Screen and model are switched before the second layout is built, so that it takes its size
    // from the tablet. The sizes are 375 / 5 = 75 on the phone and 768 / 8 = 96 here.
    ui::Screen::main().configure(ui::Screen::padSize, 2);
    foundation::Device::current().setModel("iPad");
    CollectionItemViewLayout pad;
    EXPECT_EQ(pad.height(), 96);
    EXPECT_EQ(pad.itemSize(), (ui::Size { 96, 96 }));
    pad.setHeight(50);
    EXPECT_EQ(pad.height(), 50);
}

TEST_F(CollectionLayoutsTest, TheSquareGridHasFiveCellsToARowWithoutGaps)
{
    auto grid = std::make_shared<CollectionItemViewLayout>();
    // Only the count matters here: no delegate is set on this view, so the cell size comes from
    // the grid itself.
    items->sizes.assign(7, { 75, 75 });
    auto view = std::make_shared<ui::CollectionView>(Rect(0, 0, 375, 400), grid);
    view->setDataSource(items);
    window->addSubview(view);
    view->layoutIfNeeded();
    auto all = grid->layoutAttributesForElementsInRect(Rect(0, 0, 375, 400));
    ASSERT_EQ(all.size(), 7u);
    // The fifth cell starts at 4 * 75 = 300 and ends exactly at 375, so the sixth wraps to the
    // next row.
    EXPECT_EQ(all[4].frame, Rect(300, 0, 75, 75));
    EXPECT_EQ(all[5].frame, Rect(0, 75, 75, 75));
}

TEST_F(CollectionLayoutsTest, ALineOfItemsIsPackedToTheLeftTenPointsApart)
{
    auto all = laidOut({ { 60, 40 }, { 60, 40 }, { 60, 40 } });
    // Each x is the previous one plus the width and the gap: 15, then 15 + 60 + 10 = 85, then 85 +
    // 60 + 10 = 155.
    EXPECT_EQ(cellXs(all), (std::vector<double> { 15, 85, 155 }));
    // A single item on its line sits at the left inset too, not centred.
    EXPECT_EQ(cellXs(laidOut({ { 60, 40 } })), (std::vector<double> { 15 }));
}

TEST_F(CollectionLayoutsTest, LinesBreakWhereTheFlowLayoutBreaksThem)
{
    // Four 100-wide items in 290 points of room: two lines, each packed from the left.
    auto all = laidOut({ { 100, 40 }, { 100, 40 }, { 100, 40 }, { 100, 40 }, { 100, 40 } });
    ASSERT_EQ(all.size(), 5u);
    // Room is 320 - 30 = 290. Two items need 205 with the minimum gap and three would need 310, so
    // the five items break into lines of two, two and one. The second on a line sits at 15 + 100 +
    // 10 = 125.
    EXPECT_EQ(cellXs(all), (std::vector<double> { 15, 125, 15, 125, 15 }));
    EXPECT_EQ(all[0].frame.y(), all[1].frame.y());
    EXPECT_LT(all[1].frame.y(), all[2].frame.y());
    // Only x changes.
    EXPECT_EQ(all[0].frame.size, (ui::Size { 100, 40 }));
}

TEST_F(CollectionLayoutsTest, ItemsOfMixedHeightsOnOneLineEachStartALineOfTheirOwn)
{
    // The flow layout centres the shorter item across the line, so the bottom edges
    // differ: each item is placed alone at the left inset, on top of one another.
    auto all = laidOut({ { 60, 40 }, { 60, 20 }, { 60, 40 } });
    // Within the 40-high line the bottom edges lie at 40, 30 and 40. The third item starts afresh
    // too, although its bottom matches the first one's.
    EXPECT_EQ(cellXs(all), (std::vector<double> { 15, 15, 15 }));
    EXPECT_EQ(all[0].frame.y(), all[2].frame.y());
}

TEST_F(CollectionLayoutsTest, ASectionHeaderAloneOnItsLineStaysWhereItIs)
{
    auto all = laidOut({ { 60, 40 }, { 60, 40 } }, 320, { 0, 15, 0, 15 }, 30);
    ASSERT_EQ(all.size(), 3u);
    // Falls back to the first element, so that a missing header fails the kind check below instead
    // of dereferencing null.
    const auto* header = &all[0];
    for (auto& a : all)
        if (!a.isCell())
            header = &a;
    EXPECT_EQ(header->representedElementKind, ui::CollectionView::elementKindSectionHeader);
    EXPECT_EQ(header->frame.x(), 0);
    EXPECT_EQ(cellXs(all), (std::vector<double> { 15, 85 }));
    // The flow layout's own attributes are left as they were.
    auto own = layout->CollectionViewFlowLayout::layoutAttributesForElementsInRect(Rect(0, 0, 320, 600));
    // The qualified call bypasses the override and reads the base class's frames. Had the override
    // moved those in place, both lists would be equal.
    EXPECT_NE(cellXs(own), cellXs(all));
}

} // namespace
