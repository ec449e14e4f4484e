/*
 * Checks the strip of index letters beside a list, and the blank state of a search result cell.
 * The strip tests build their bar through one helper, which puts it in a window, lays it out and
 * connects it to a recorder of reported row numbers. Touches go in as points of the bar's content
 * view, and the tests then compare the recorded numbers, the frames and the lit letters. The
 * recorder lives as long as the test, so a second bar in the same test adds to the same list.
 */
#include "support/UiFixture.h"

#include "contacts/MLLetterIndexNavigationView.h"
#include "contacts/MultiSelectSearchResultTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

// Keeps the row numbers in the order they arrive, repeats included, so a test can tell a row
// reported twice from one reported once.
class Reports : public MLLetterIndexNavigationViewDelegate {
public:
    void mlLetterIndexNavigationView(MLLetterIndexNavigationView&, int64_t index) override { indexes.push_back(index); }
    std::vector<int64_t> indexes;
};

// Gives A to Z for the first 26 and "#" for whatever follows, so letters(27) is a full alphabet
// ending in "#".
std::vector<std::string> letters(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(i < 26 ? std::string(1, static_cast<char>('A' + i)) : "#");
    return out;
}

class LetterIndexBarTest : public fenwa::test::UiFixture {
protected:
    // A bar 20 x 400 at the right of a window.
    std::shared_ptr<MLLetterIndexNavigationView> makeBar(int keyCount, bool icon, bool withKeys = true)
    {
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        auto bar = std::make_shared<MLLetterIndexNavigationView>(ui::Rect(300, 100, 20, 400));
        // Skipping setKeys leaves the bar as it was constructed, which is a different case from
        // setting an empty list.
        if (withKeys)
            bar->setKeys(letters(keyCount));
        bar->setIsNeedSearchIcon(icon);
        bar->setDelegate(reports);
        window->addSubview(bar);
        // Rows get their frames during layout, so this has to come before a test reads a frame or
        // converts a point.
        bar->layoutIfNeeded();
        return bar;
    }
    // A point of the bar's content view in window coordinates.
    ui::Point screenPoint(MLLetterIndexNavigationView& bar, ui::Point inContent)
    {
        return bar.contentView()->convertPoint(inContent, window.get());
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

TEST_F(LetterIndexBarTest, RowsAreAtMostFifteenPointsAndFormOneCentredBlock)
{
    struct Case {
        const char* name;
        int keys;
        bool icon;
        bool withKeys;
        double rowHeight;
        double blockY;
        double blockHeight;
    };
    // A row is the bar's height divided by the number of rows, but at most 15, and the icon counts
    // as a row. Ten keys and the icon make 11 rows, 11 * 15 = 165 high, starting at (400 - 165) /
    // 2 = 117.5. With 28 rows the share is 400 / 28, about 14.3, so the block fills the bar from
    // 0.
    const Case cases[] = {
        { "27 keys and the icon fill the bar", 27, true, true, 400.0 / 28, 0, 400 },
        { "10 keys and the icon", 10, true, true, 15, 117.5, 165 },
        { "the icon only", 0, true, true, 15, 192.5, 15 },
        { "the icon without any keys set", 0, true, false, 15, 192.5, 15 },
        { "nothing", 0, false, true, 0, 200, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = makeBar(c.keys, c.icon, c.withKeys);
        const ui::Rect block = bar->contentView()->frame();
        EXPECT_NEAR(block.origin.y, c.blockY, 1e-9);
        EXPECT_NEAR(block.height(), c.blockHeight, 1e-9);
        EXPECT_EQ(block.width(), 20);
        ASSERT_EQ(bar->items().size(), static_cast<size_t>(c.keys));
        // The icon takes the first row when it is shown, which moves every letter down by one row
        // height.
        const double firstLetterY = c.icon ? c.rowHeight : 0;
        for (size_t i = 0; i < bar->items().size(); ++i) {
            EXPECT_NEAR(bar->items()[i]->frame().origin.y, firstLetterY + i * c.rowHeight, 1e-9);
            EXPECT_NEAR(bar->items()[i]->frame().height(), c.rowHeight, 1e-9);
        }
        if (c.icon) {
            EXPECT_NEAR(bar->searchIconView()->frame().height(), c.rowHeight, 1e-9);
            auto* image = bar->searchIconView()->viewWithTag(MLLetterIndexNavigationView::kSearchIconTag);
            ASSERT_NE(image, nullptr);
            // The image keeps its size of 10 whatever the row height, and (20 - 10) / 2 = 5
            // centres it across the strip.
            EXPECT_EQ(image->frame(), ui::Rect(5, 0, 10, 10));
        }
    }
}

TEST_F(LetterIndexBarTest, TouchesReportTheRowUnderTheFingerCountingTheIcon)
{
    auto bar = makeBar(10, true); // rows of 15 from y 0 of the block: icon, A, B, C, ...
    {
        uitest::Finger finger(screenPoint(*bar, { 10, 7 })); // the icon
        finger.moveTo(screenPoint(*bar, { 10, 15 + 7 })); // A
        finger.moveTo(screenPoint(*bar, { 10, 15 + 9 })); // A again: reported again
        finger.moveTo(screenPoint(*bar, { 10, 3 * 15 + 7 })); // C
        // Reported numbers count the icon but items() holds letters only, so C is row 3 and item
        // 2.
        EXPECT_TRUE(bar->items()[2]->isHighlighted());
        EXPECT_FALSE(bar->items()[0]->isHighlighted());
        finger.moveTo(screenPoint(*bar, { 10, 2 })); // dragged onto the icon: C stays lit
        EXPECT_TRUE(bar->items()[2]->isHighlighted());
        finger.moveTo(screenPoint(*bar, { 10, 400 })); // below the block: nothing
        finger.lift();
    }
    // In order these are the icon, A, A again, C and the icon. The point at y 400 lies past the
    // block's height of 165 and adds nothing.
    EXPECT_EQ(reports->indexes, (std::vector<int64_t> { 0, 1, 1, 3, 0 }));
    for (const auto& item : bar->items())
        EXPECT_FALSE(item->isHighlighted()) << "lifting the finger un-lights every letter";
    EXPECT_EQ(bar->items()[2]->textColor(), ui::Color::darkGray());
}

TEST_F(LetterIndexBarTest, WithoutTheIconTheFirstLetterIsZeroAndEmptyBarsReportNothing)
{
    auto bar = makeBar(3, false);
    const double top = bar->contentView()->frame().origin.y;
    // The point is in the content view's coordinates: y 16 falls in the second row, 15 to 30,
    // which is B. Measured from the bar's top it would lie above the block, which starts at 177.5.
    bar->findAndSelectItemWithTouchPoint({ 10, 15 + 1 });
    bar->layoutIfNeeded();
    EXPECT_EQ(reports->indexes, std::vector<int64_t> { 1 });
    EXPECT_EQ(bar->items()[1]->textColor(), ui::Color::rgb255(255, 59, 48)) << "lit letters are red";
    bar->findAndSelectItemWithTouchPoint({ 30, 1 }); // beside the strip
    EXPECT_EQ(reports->indexes.size(), 1u);
    EXPECT_NEAR(top, 200 - 22.5, 1e-9);

    // With neither keys nor icon the row height is 0, so a touch has no row to fall on. The
    // recorder still holds the one report from the first bar.
    auto empty = makeBar(0, false);
    uitest::Finger finger(screenPoint(*empty, { 10, 0 }));
    finger.lift();
    EXPECT_EQ(reports->indexes.size(), 1u);
}

TEST_F(LetterIndexBarTest, EqualKeysKeepTheItemsAndOtherKeysReplaceThem)
{
    auto bar = makeBar(3, false);
    // Holding the letter here keeps it alive after the bar lets it go, so its superview can still
    // be checked below.
    auto first = bar->items()[0];
    first->setIsHighlighted(true);
    // This is a new vector with the same strings, so the comparison has to be by content.
    // Rebuilding here would lose the highlight set above.
    bar->setKeys(letters(3));
    EXPECT_EQ(bar->items()[0], first);
    EXPECT_TRUE(bar->items()[0]->isHighlighted());

    bar->setKeys({ "X", "#" });
    ASSERT_EQ(bar->items().size(), 2u);
    EXPECT_EQ(bar->items()[0]->text(), "X");
    EXPECT_EQ(bar->items()[1]->index(), 1);
    EXPECT_EQ(first->superview(), nullptr) << "old letters leave the view too";
    EXPECT_EQ(bar->contentView()->subviews().size(), 2u);

    bar->setIsNeedSearchIcon(true);
    bar->setIsNeedSearchIcon(true);
    EXPECT_EQ(bar->contentView()->subviews().size(), 3u) << "the icon is added once";
    bar->setIsNeedSearchIcon(false);
    EXPECT_EQ(bar->searchIconView()->superview(), nullptr);
}

TEST_F(LetterIndexBarTest, ASearchResultCellIsBlankUntilFilledAgain)
{
    auto cell = MultiSelectSearchResultTableViewCell::instanceFromNib();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentLabel()->text(), " ");
    // Every property is moved away from its blank value first; otherwise the checks after the
    // reset would pass without a reset.
    cell->contentLabel()->setText("Anna");
    cell->contentLabel()->setTextColor(ui::Color::gray());
    cell->detailLabel()->setText("anna");
    cell->cellImageView()->setImage(ui::Image::withColor(ui::Color::red(), { 4, 4 }));
    cell->addedTipsLabel()->setHidden(false);
    cell->addContentBtn()->setHidden(false);

    // Blank text is a single space, as in a newly loaded cell, not an empty string.
    cell->prepareForReuse();
    EXPECT_EQ(cell->contentLabel()->text(), " ");
    EXPECT_EQ(cell->contentLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(cell->detailLabel()->text(), " ");
    EXPECT_EQ(cell->cellImageView()->image(), nullptr);
    EXPECT_TRUE(cell->addedTipsLabel()->isHidden());
    EXPECT_TRUE(cell->addContentBtn()->isHidden());
}

} // namespace
