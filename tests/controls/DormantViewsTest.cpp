/*
 * Checks three small views by their geometry and styling: a navigation title that sizes itself to
 * its text, an action sheet with its own button fonts, and a header that shows nothing. The title
 * view is laid out when a title is set, so the order of setTitle and the spinner calls decides the
 * expected frames.
 */
#include "controls/AppWindowFixture.h"

#include "controls/HeaderView.h"
#include "controls/NavigationTitleView.h"
#include "controls/customActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using ui::Rect;

namespace {

class DormantViewsTest : public fenwa::test::AppWindowFixture { };

TEST_F(DormantViewsTest, ALongTitleIsCutTo154PointsAndTheSpinnerTakes30More)
{
    NavigationTitleView title(Rect(0, 0, 200, 44));
    EXPECT_EQ(title.titleLabel().font(), ui::Font::named("Helvetica-Bold", 20));
    EXPECT_EQ(title.titleLabel().textColor(), ui::Color::whiteColor());
    EXPECT_EQ(title.spiner().frame(), Rect(0, 0, 30, 44));
    EXPECT_TRUE(title.spiner().isHidden());

    // 30 characters of 11 points in the fixed measurer: 330 points of natural width.
    const std::string longTitle(30, 'M');
    title.setTitle(longTitle);
    EXPECT_EQ(title.frame(), Rect(0, 0, 154, 44));
    EXPECT_EQ(title.titleLabel().frame(), Rect(0, 0, 154, 44));
    EXPECT_EQ(title.titleLabel().text(), longTitle);

    title.startAnimating();
    EXPECT_FALSE(title.spiner().isHidden());
    EXPECT_EQ(title.frame().width(), 154); // laid out again only by the next title
    // With the spinner running the label moves right by its 30 points and keeps its 154, so the
    // whole view becomes 30 + 154 = 184 wide.
    title.setTitle(longTitle);
    EXPECT_EQ(title.frame(), Rect(0, 0, 184, 44));
    EXPECT_EQ(title.titleLabel().frame(), Rect(30, 0, 154, 44));

    title.stopAnimating();
    EXPECT_TRUE(title.spiner().isHidden());
    // Setting a title after the stop gives the 30 points back, and a text under the limit takes
    // its natural width.
    title.setTitle("Mail"); // 4 x 11
    EXPECT_EQ(title.frame(), Rect(0, 0, 44, 44));
    EXPECT_EQ(title.title(), "Mail");
}

TEST_F(DormantViewsTest, TheCustomActionSheetHasWhite18PointTitlesAndABoldLastButton)
{
    auto sheet = std::make_shared<customActionSheet>("Share");
    sheet->addButton("Mail");
    sheet->addButton("Copy");
    sheet->addButton("Cancel", ui::ActionSheet::ButtonStyle::Cancel);
    sheet->showInView(*window);
    auto buttons = uitest::findAllByClass<ui::Button>(sheet.get());
    ASSERT_EQ(buttons.size(), 3u);
    for (auto& b : buttons) {
        EXPECT_EQ(b->titleColor(ui::ControlState::Normal), ui::Color::whiteColor());
        // Tags count from 1 in the order the buttons were added, so tag 3 is the third and last
        // button, "Cancel", the one in bold.
        EXPECT_EQ(b->titleLabel().font(), b->tag() == 3 ? ui::Font::boldSystemFont(18) : ui::Font::systemFont(18))
            << b->currentTitle();
    }
    EXPECT_EQ(buttons[2]->currentTitle(), "Cancel");
    EXPECT_EQ(buttons[2]->tag(), 3);
    sheet->dismiss(2, false);
}

TEST_F(DormantViewsTest, TheHeaderViewIgnoresItsItems)
{
    HeaderView header(Rect(0, 0, 320, 40));
    // Items of mixed types are accepted, yet no subview appears and the frame stays as given.
    header.setItems({ std::string("a"), 3 });
    EXPECT_TRUE(header.subviews().empty());
    EXPECT_EQ(header.frame(), Rect(0, 0, 320, 40));
}

} // namespace
