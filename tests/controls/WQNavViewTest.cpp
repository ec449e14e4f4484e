/*
 * Checks the navigation bar's fixed layout and the way its two buttons report to a delegate. The
 * picture of the arrow takes no taps itself: the left button lies over it and gets them, which
 * depends on the order of the subviews. The delegate is held weakly and may leave operations out,
 * so a tap can end without any call.
 */
#include "controls/AppWindowFixture.h"

#include "controls/WQNavView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using ui::Rect;

namespace {

class WQNavViewTest : public fenwa::test::AppWindowFixture { };

// Does not override the left operation, so a left tap falls to the interface's own default.
struct RightOnly : WQNavViewDelegate {
    int right = 0;
    void touchRightButtonClick() override { ++right; }
};

struct Both : WQNavViewDelegate {
    int left = 0, right = 0;
    void touchLeftButtonClick() override { ++left; }
    void touchRightButtonClick() override { ++right; }
};

TEST_F(WQNavViewTest, ABarOf64PointsHasA44PointStripBelowTheStatusBar)
{
    auto bar = std::make_shared<WQNavView>(Rect(0, 0, 375, 64));
    // The strip takes the lower 44 of the 64 points, so it starts at 20. The frames of the parts
    // below are relative to it and not to the bar.
    EXPECT_EQ(bar->navBackground()->frame(), Rect(0, 20, 375, 44));
    EXPECT_EQ(bar->navBackground()->backgroundColor(), std::nullopt);
    // Centred in the width: (375 - 160) / 2 = 107.5.
    EXPECT_EQ(bar->navTitle()->frame(), Rect(107.5, 0, 160, 44));
    EXPECT_EQ(bar->navTitle()->font(), ui::Font::boldSystemFont(17));
    EXPECT_EQ(bar->navTitle()->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar->navTitle()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(bar->leftButtonImage()->frame(), Rect(10, 10, 26, 26));
    ASSERT_TRUE(bar->leftButtonImage()->image());
    EXPECT_EQ(bar->leftButtonImage()->image()->size(), (ui::Size { 26, 26 }));
    EXPECT_EQ(bar->leftBtn()->frame(), Rect(10, 2, 50, 40));
    EXPECT_EQ(bar->leftBtn()->titleLabel().font(), ui::Font::systemFont(14));
    EXPECT_EQ(bar->rightBtn()->frame(), Rect(335, 7, 35, 35));
    EXPECT_EQ(bar->rightBtn()->titleLabel().font(), ui::Font::boldSystemFont(14));
    // Every part lies on the strip, the left button above the arrow.
    const auto& parts = bar->navBackground()->subviews();
    ASSERT_EQ(parts.size(), 4u);
    // Later subviews lie on top, so the button at index 2 covers the arrow at index 1.
    EXPECT_EQ(parts[1], bar->leftButtonImage());
    EXPECT_EQ(parts[2], bar->leftBtn());
}

TEST_F(WQNavViewTest, TapsReachOnlyTheOperationsTheDelegateImplements)
{
    auto bar = std::make_shared<WQNavView>(Rect(0, 0, 375, 64));
    window->addSubview(bar);
    auto rightOnly = std::make_shared<RightOnly>();
    bar->setDelegate(rightOnly);
    // A tap on the arrow goes to the button above it.
    const ui::Point arrow = uitest::toScreen(*bar->leftButtonImage(), { 13, 13 });
    // The middle of the arrow is at (23, 43) on the screen, inside the left button, which covers x
    // 10 to 60 and y 22 to 62. The tap is taken although this delegate has nothing for it.
    EXPECT_TRUE(uitest::tapAt(arrow));
    EXPECT_TRUE(uitest::tap(*bar->rightBtn()));
    EXPECT_EQ(rightOnly->right, 1);

    auto both = std::make_shared<Both>();
    // Takes the place of the first delegate; from here on taps go to the new one alone.
    bar->setDelegate(both);
    EXPECT_TRUE(uitest::tapAt(arrow));
    EXPECT_EQ(both->left, 1);
    EXPECT_EQ(both->right, 0);

    // The delegate is not owned: once it is gone, taps reach nobody.
    both.reset();
    // The button still takes the touch; only the call to the delegate is dropped.
    EXPECT_TRUE(uitest::tap(*bar->leftBtn()));
}

} // namespace
