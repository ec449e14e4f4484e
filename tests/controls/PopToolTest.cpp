/*
 * Checks the shared pop-up presenter by driving it in a simulated application window and reading
 * back frames, animations, key-window state and drawn pixels. Tests show a view through present(),
 * let the fades run out with settle(), and then look at the window, container, close button and
 * backdrop that the presenter exposes. The presenter is a single object that carries its settings
 * from one test to the next, so the fixture restores them at teardown. An animated show or close
 * needs settle() before its end state can be read; an unanimated one does not.
 */
#include "controls/AppWindowFixture.h"

#include "controls/MyButton.h"
#include "controls/MyView.h"
#include "controls/MyViewController.h"
#include "controls/PopTool.h"
#include "controls/shadeView.h"
#include "platform/ui/GraphicsContext.h"

#include <cmath>

using ui::Rect;

namespace {

class PopToolTest : public fenwa::test::AppWindowFixture {
protected:
    // The pop-up is hidden without animation so that it is gone at once, with no fade left running
    // into the next test. The base teardown comes last, after the presenter has given up its
    // window.
    void TearDown() override
    {
        // The shared presenter outlives the test: put it back as it starts.
        tool->hideAnimated(false, nullptr);
        // Tests that set nothing themselves count on these values. The close button test expects
        // the frame of type 1 straight after present(), and the container test expects the
        // half-transparent background colour.
        tool->setTapOutsideToDismiss(true);
        tool->setCloseButtonType(1);
        tool->setShadeBackgroundType(0);
        tool->setPopBackgroudColor(ui::Color::white(0, 0.5));
        AppWindowFixture::TearDown();
    }
    // The presented view lies above the close button; a view that takes no touches lets
    // them through to it.
    std::shared_ptr<ui::View> present(bool animated = true, bool takesTouches = true)
    {
        // The origin is deliberately not zero: the container test expects it to become (0, 0), so
        // the presenter places the view itself and keeps only its size.
        auto view = std::make_shared<ui::View>(Rect(5, 5, 200, 150));
        view->setUserInteractionEnabled(takesTouches);
        tool->showWithPresentView(view, animated);
        uitest::pump();
        return view;
    }
    // Lets the fades run out.
    void settle() { uitest::advance(2); }

    std::shared_ptr<PopTool> tool = PopTool::sharedInstance();
};

TEST_F(PopToolTest, ThePresentedViewSitsInAContainerNearTheTopRight)
{
    auto view = present();
    settle();
    ASSERT_TRUE(tool->window());
    EXPECT_TRUE(tool->window()->isKeyWindow());
    EXPECT_FALSE(tool->window()->isHidden());
    auto container = tool->containerView();
    ASSERT_TRUE(container);
    // The container takes the size of the view. On the 375-point-wide screen its right edge is at
    // 162 + 200 = 362, which leaves 13 points.
    EXPECT_EQ(container->frame(), Rect(162, 64, 200, 150));
    EXPECT_EQ(view->frame(), Rect(0, 0, 200, 150));
    EXPECT_EQ(view->superview(), container.get());
    EXPECT_EQ(container->subviews().back(), view); // above the close button
    EXPECT_EQ(container->popBackgroundColor(), ui::Color::white(0, 0.5));
    ASSERT_TRUE(container->styleLayer());
    // The style layer is inset by 12 points on each side: 200 - 24 = 176 wide and 150 - 24 = 126
    // high.
    EXPECT_EQ(container->styleLayer()->frame(), Rect(12, 12, 176, 126));
    EXPECT_EQ(container->styleLayer()->backgroundColor(), ui::Color::white(0, 0.5));
    EXPECT_EQ(container->styleLayer()->cornerRadius(), 4);
    EXPECT_EQ(container->layer().rasterizationScale(), 2);
    // The backdrop lies under the container, over the whole screen.
    auto shade = tool->viewController()->styleView();
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->frame(), Rect(0, 0, 375, 667));
}

TEST_F(PopToolTest, OpensWithAShadeAndAThreeStepZoom)
{
    // The record of animations is shared by all views, so it is emptied first; otherwise earlier
    // animations would be counted too.
    ui::View::clearRecordedAnimations();
    present();
    settle();
    std::vector<std::pair<double, ui::AnimationOptions>> steps;
    for (auto& r : ui::View::recordedAnimations())
        steps.push_back({ r.duration, r.options });
    // The comparison is exact in number and order, so an added, dropped or reordered animation
    // fails here. Even end to end the four take 0.7 + 0.3 + 0.2 + 0.4 = 1.6 seconds, within the 2
    // that settle() advances.
    EXPECT_EQ(steps,
        (std::vector<std::pair<double, ui::AnimationOptions>> {
            { 0.7, 0 }, { 0.3, 0 }, { 0.2, 0 }, { 0.4, ui::AnimationOption::CurveEaseOut } }));
    auto container = tool->containerView();
    // At rest no trace of the zoom may remain. Rasterization in particular must be off again,
    // because a rasterized layer is drawn from a cached bitmap.
    EXPECT_EQ(container->transform(), ui::AffineTransform::identity());
    EXPECT_EQ(container->alpha(), 1);
    EXPECT_FALSE(container->layer().shouldRasterize());
    EXPECT_EQ(tool->viewController()->styleView()->alpha(), 1);
}

TEST_F(PopToolTest, TheCloseButtonFollowsItsType)
{
    present(false);
    auto button = tool->closeButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), Rect(0, 20, 44, 42));
    EXPECT_FALSE(button->isHidden());
    ASSERT_TRUE(button->currentImage());
    tool->setCloseButtonType(0);
    EXPECT_TRUE(button->isHidden());
    tool->setCloseButtonType(2);
    EXPECT_FALSE(button->isHidden());
    // Changing the type while the pop-up is up moves the button sideways only, from x = 0 to x =
    // 135; y stays at 20.
    EXPECT_EQ(button->frame(), Rect(135, 20, 44, 42));

    // Shown with type 2 from the start, the button also stands 38 points above the top.
    tool->hideAnimated(false, nullptr);
    // Type 2 is still set from above, since hiding does not reset the settings. This time it is in
    // force while the pop-up is being built, which gives a different y.
    present(false);
    EXPECT_EQ(tool->closeButton()->frame(), Rect(135, -38, 44, 42));
}

TEST_F(PopToolTest, ClosingMakesTheApplicationWindowKeyEvenBelowAnotherVisibleWindow)
{
    // A visible window at alert level: when the pop-up's window goes, the platform would
    // hand the key to it.
    auto alert = std::make_shared<ui::Window>();
    alert->setWindowLevel(ui::WindowLevelAlert);
    alert->makeKeyAndVisible();
    present();
    ASSERT_TRUE(tool->window()->isKeyWindow());
    // A weak pointer, so that the test itself does not keep the window alive and expired() below
    // shows whether anything else does.
    std::weak_ptr<ui::Window> popupWindow = tool->window();

    bool ran = false;
    // The block runs later and captures a local by reference, so settle() has to run it before the
    // test returns. The check inside shows that the key has already moved by the time the caller's
    // block runs.
    tool->closeWithBlcok([&] {
        ran = true;
        EXPECT_TRUE(window->isKeyWindow());
    });
    EXPECT_FALSE(ran); // after the fades
    settle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(alert->isKeyWindow());
    EXPECT_FALSE(alert->isHidden());
    EXPECT_FALSE(tool->window());
    EXPECT_TRUE(popupWindow.expired());
}

TEST_F(PopToolTest, ClosingWithNothingShownRunsTheBlockOnTheMainQueueAndKeysTheApplicationWindow)
{
    auto other = std::make_shared<ui::Window>();
    other->setWindowLevel(ui::WindowLevelStatusBar);
    other->makeKeyAndVisible();
    bool ran = false;
    tool->closeWithBlcok([&] { ran = true; });
    // Even with nothing to fade out the block is not run inside the call; a caller can rely on it
    // coming later in both cases.
    EXPECT_FALSE(ran);
    settle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(window->isKeyWindow());

    ran = false;
    // Without animation the block has run by the time the call returns, so no settle() is needed.
    // The flag is cleared beforehand, or the earlier run would satisfy the check.
    tool->hideAnimated(false, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(PopToolTest, PresentingAgainWhileShownReplacesTheWindowAndKeepsTheSettings)
{
    tool->setCloseButtonType(0);
    present(false);
    std::weak_ptr<ui::Window> first = tool->window();
    auto second = present(false);
    // The first window must be released, not just covered. Otherwise the single hide at the end
    // would leave it behind.
    EXPECT_TRUE(first.expired());
    ASSERT_TRUE(tool->window());
    EXPECT_TRUE(tool->window()->isKeyWindow());
    EXPECT_EQ(second->superview(), tool->containerView().get());
    EXPECT_TRUE(tool->closeButton()->isHidden());

    tool->hideAnimated(false, nullptr);
    EXPECT_FALSE(tool->window());
    EXPECT_TRUE(window->isKeyWindow());
}

TEST_F(PopToolTest, ATouchOnTheBackdropClosesOnlyWhenAllowed)
{
    tool->setTapOutsideToDismiss(false);
    // The view takes no touches here because the close button beneath it is tapped further down.
    present(true, false);
    settle();
    // The container covers x from 162 to 362 and y from 64 to 214, so (50, 500) falls on the
    // backdrop. The tap is delivered either way; only the window tells whether it closed anything.
    EXPECT_TRUE(uitest::tapAt({ 50, 500 }));
    settle();
    ASSERT_TRUE(tool->window());

    EXPECT_TRUE(uitest::tap(*tool->closeButton()));
    settle();
    EXPECT_FALSE(tool->window());
    EXPECT_TRUE(window->isKeyWindow());

    tool->setTapOutsideToDismiss(true);
    present();
    settle();
    EXPECT_TRUE(uitest::tapAt({ 50, 500 }));
    settle();
    EXPECT_FALSE(tool->window());
}

TEST_F(PopToolTest, TheBackdropIsAnEvenOrARadialShade)
{
    // This shade is never handed to the presenter, yet the presenter's setting changes what it
    // draws. Each reading draws into a fresh context at scale 1, so pixel coordinates equal
    // points.
    auto shade = std::make_shared<shadeView>(Rect(0, 0, 200, 100));
    auto alphaAt = [&](int x, int y) {
        ui::GraphicsContext context(shade->bounds().size, 1.0);
        shade->drawRect(context, shade->bounds());
        return context.makeImage()->pixelAt(x, y).a;
    };
    tool->setShadeBackgroundType(1);
    EXPECT_NEAR(alphaAt(100, 50), 0.3, 0.01);
    EXPECT_NEAR(alphaAt(0, 0), 0.3, 0.01);
    tool->setShadeBackgroundType(0);
    EXPECT_NEAR(alphaAt(100, 50), 0.3, 0.01);
    // Radius 200 from the centre: a corner 112 away is a little over halfway.
    EXPECT_NEAR(alphaAt(0, 0), 0.3 + 0.5 * std::hypot(99.5, 49.5) / 200, 0.02);
}

} // namespace
