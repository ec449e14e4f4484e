/*
 * Checks a pop-up list made of a title bar, a table and up to two bottom buttons, from its layout
 * through showing and closing to row selection. Buttons are set before show(), which lays them
 * out, puts the list in the application window and zooms it in. Whether there are buttons decides
 * how it closes: without them a dimming control behind the list takes the tap, with them the list
 * stays until dismiss(). Rows and Picks stand in for the application's data source and delegate.
 */
#include "controls/AppWindowFixture.h"

#include "controls/PopoverListView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using ui::Rect;

namespace {

// Gives three rows for whichever section is asked.
struct Rows : PopoverListDatasource {
    int numberOfRowsInSection(PopoverListView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(PopoverListView& list, const ui::IndexPath& path) override
    {
        // A cell can be reused only if it was created with the identifier asked for here, so the
        // two strings must match. The text is set after both paths, so a reused cell does not keep
        // the text of its former row.
        auto cell = list.dequeueReusablePopoverCellWithIdentifier("row");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
};

// Records the picked rows in order, so a test sees repeated or missing calls as well as the row.
// The section is dropped.
struct Picks : PopoverListDelegate {
    std::vector<int> selected;
    void didSelectRowAtIndexPath(PopoverListView&, const ui::IndexPath& path) override { selected.push_back(path.row); }
};

class PopoverListViewTest : public fenwa::test::AppWindowFixture {
protected:
    std::shared_ptr<PopoverListView> list = std::make_shared<PopoverListView>(Rect(0, 0, 280, 300));
    // Longer than the 0.35-second zoom, so the animation has ended afterwards.
    void settle() { uitest::advance(0.5); }
};

TEST_F(PopoverListViewTest, ATitleBarOverAPlainTable)
{
    EXPECT_EQ(list->layer().cornerRadius(), 5);
    EXPECT_TRUE(list->clipsToBounds());
    auto title = list->titleName();
    EXPECT_EQ(title->frame(), Rect(0, 0, 280, 32));
    EXPECT_EQ(title->font(), ui::Font::systemFont(17));
    EXPECT_EQ(title->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(title->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(title->backgroundColor(), ui::Color::rgba(0, 160 / 255.0, 198 / 255.0, 1));
    // The table fills what the 32-point title leaves: 300 - 32 = 268.
    EXPECT_EQ(list->mainPopoverListView()->frame(), Rect(0, 32, 280, 268));
    EXPECT_EQ(list->mainPopoverListView()->style(), ui::TableViewStyle::Plain);
    EXPECT_FALSE(list->doneButton());
    EXPECT_FALSE(list->cancelButton());
}

TEST_F(PopoverListViewTest, BothButtonsShareTheBottomAndTheTableShrinksAtEachShow)
{
    list->setDoneButtonWithTitle("Done", {});
    list->setCancelButtonTitle("Cancel", {});
    list->show();
    // The 40-point button row comes off the table, 268 - 40 = 228, and starts at 300 - 40 = 260.
    // Two buttons split the width into 280 / 2 = 140 each.
    EXPECT_EQ(list->mainPopoverListView()->frame(), Rect(0, 32, 280, 228));
    EXPECT_EQ(list->doneButton()->frame(), Rect(0, 260, 140, 40));
    EXPECT_EQ(list->cancelButton()->frame(), Rect(140, 260, 140, 40));
    EXPECT_FALSE(list->controlForDismiss());
    EXPECT_TRUE(list->doneButton()->backgroundImage(ui::ControlState::Normal));
    // Shown again, the table loses another 40 points.
    list->show();
    // The height is reduced from its current value and not worked out afresh from the bounds: 228
    // - 40 = 188. Showing a list with buttons twice therefore does not give the same layout.
    EXPECT_EQ(list->mainPopoverListView()->frame().height(), 188);
}

TEST_F(PopoverListViewTest, ASingleButtonTakesTheWholeWidth)
{
    list->setCancelButtonTitle("Close", {});
    // The button layout can be had without show(), so no window is involved here.
    list->refreshTheUserInterface();
    EXPECT_EQ(list->cancelButton()->frame(), Rect(0, 260, 280, 40));
    EXPECT_EQ(list->cancelButton()->currentTitle(), "Close");
}

TEST_F(PopoverListViewTest, ShowingCentresTheListAndZoomsItIn)
{
    ui::View::clearRecordedAnimations();
    list->show();
    EXPECT_EQ(list->superview(), window.get());
    // The middle of the 375 by 667 screen. The clock has not been advanced, so these properties
    // hold their final values as soon as show() returns, while the zoom is still to run.
    EXPECT_EQ(list->center(), (ui::Point { 187.5, 333.5 }));
    EXPECT_EQ(list->alpha(), 1);
    EXPECT_EQ(list->transform(), ui::AffineTransform::identity());
    ASSERT_EQ(ui::View::recordedAnimations().size(), 1u);
    EXPECT_EQ(ui::View::recordedAnimations()[0].duration, 0.35);
}

TEST_F(PopoverListViewTest, WithoutButtonsATapOnTheDimmingClosesTheList)
{
    list->show();
    settle();
    // Held by the test so that its superview can still be checked after the list has let it go.
    auto dim = list->controlForDismiss();
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->frame(), Rect(0, 0, 375, 667));
    EXPECT_EQ(dim->backgroundColor(), ui::Color::rgba(0.16, 0.17, 0.21, 0.5));
    EXPECT_EQ(dim->superview(), window.get());
    // The centred list covers x from 47.5 to 327.5 and y from 183.5 to 483.5, so (20, 20) hits
    // only the dimming.
    EXPECT_TRUE(uitest::tapAt({ 20, 20 }));
    EXPECT_EQ(list->superview(), window.get()); // until the zoom out has run
    settle();
    EXPECT_EQ(list->superview(), nullptr);
    EXPECT_EQ(dim->superview(), nullptr);
}

TEST_F(PopoverListViewTest, WithButtonsATapOutsideDoesNothingAndDoneZoomsInAgain)
{
    int done = 0;
    list->setDoneButtonWithTitle("Done", [&] { ++done; });
    list->show();
    settle();
    uitest::tapAt({ 20, 20 });
    settle();
    EXPECT_EQ(list->superview(), window.get());

    ui::View::clearRecordedAnimations();
    // Done calls its handler but does not close the list; it plays one more animation instead. A
    // caller that wants the list gone has to call dismiss() itself, as below.
    ASSERT_TRUE(uitest::tap(*list->doneButton()));
    EXPECT_EQ(done, 1);
    settle();
    EXPECT_EQ(list->superview(), window.get());
    EXPECT_EQ(ui::View::recordedAnimations().size(), 1u);

    list->dismiss();
    settle();
    EXPECT_EQ(list->superview(), nullptr);
}

TEST_F(PopoverListViewTest, TheDataSourceFillsTheTableAndSelectionReachesTheDelegate)
{
    // The test keeps no pointer to the data source, so the rows appear only if the list holds on
    // to it. The delegate is kept here because its record is read afterwards.
    list->setDatasource(std::make_shared<Rows>());
    auto picks = std::make_shared<Picks>();
    list->setDelegate(picks);
    list->show();
    settle();
    uitest::pump();
    auto cell = list->popoverCellForRowAtIndexPath({ 0, 1 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Row 1");
    ASSERT_TRUE(uitest::tap(*cell));
    EXPECT_EQ(picks->selected, (std::vector<int> { 1 }));
    EXPECT_EQ(list->indexPathForSelectedRow(), (ui::IndexPath { 0, 1 }));

    // No data source: no rows.
    auto empty = std::make_shared<PopoverListView>(Rect(0, 0, 200, 200));
    // The list answers the table's questions about rows itself, so it can be asked directly,
    // without being shown.
    EXPECT_EQ(empty->numberOfRowsInSection(*empty->mainPopoverListView(), 0), 0);
}

TEST_F(PopoverListViewTest, GlassButtonImagesHaveASharpEdgeHalfwayDown)
{
    auto normal = PopoverListView::normalButtonBackgroundImage();
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->size(), (ui::Size { 9, 40 }));
    EXPECT_EQ(normal->scale(), 2);
    EXPECT_TRUE(normal->isResizable());
    // The side caps leave 9 - 4 - 4 = 1 point to stretch across, while the top and bottom caps
    // take up the full 40 points. The image thus suits buttons of any width that are 40 points
    // high.
    EXPECT_EQ(normal->capInsets(), (ui::EdgeInsets { 20, 4, 20, 4 }));
    // Pixels at scale 2, in the middle column: just above and just below the edge.
    auto above = normal->pixelAt(9, 38);
    auto below = normal->pixelAt(9, 41);
    EXPECT_NEAR(above.r * 255, 121, 3);
    EXPECT_NEAR(below.r * 255, 87, 3);
    auto cancel = PopoverListView::cancelButtonBackgroundImage();
    EXPECT_NEAR(cancel->pixelAt(9, 41).b * 255, 95, 3);
    // The outline at the very left edge.
    auto edge = normal->pixelAt(0, 40);
    EXPECT_NEAR(edge.b * 255, 39, 6);
}

} // namespace
