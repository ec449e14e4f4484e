/*
 * Exercises the screens and containers that other screens build on: the ones that control
 * rotation, the list and settings bases that style the navigation bar, and the app-wide appearance
 * of the bars. Where a container or layout matters, show() puts the controller in a key window
 * first; the test then calls the method it checks and reads the result back from the view tree,
 * the shared application or the appearance proxies. The status bar orientation and those proxies
 * belong to the whole process, so the rotation test sets its starting orientation again for each
 * row.
 */
#include "support/UiFixture.h"

#include "app/BaseTableViewController.h"
#include "app/MineSuperVC.h"
#include "app/MyUIAppearance.h"
#include "app/PortraitNavigationController.h"
#include "app/RotationControlledNavigationViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using O = ui::InterfaceOrientation;

class BaseScreensTest : public fenwa::test::UiFixture {
protected:
    // Drains the main run loop after the window is shown, so that work queued by the appearance is
    // finished before a test reads or changes anything.
    void show(const std::shared_ptr<ui::ViewController>& root)
    {
        window = std::make_shared<ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        foundation::RunLoop::main().runPending();
    }
    // Kept in the fixture so that the window outlives show(); a second call drops this reference
    // to the earlier window.
    std::shared_ptr<ui::Window> window;
};

// The angle of a pure rotation, in degrees.
double degreesOf(const ui::AffineTransform& t) { return std::round(std::atan2(t.b, t.a) * 180 / 3.141592653589793); }

TEST_F(BaseScreensTest, RotateToTurnsFromTheStatusBarsOrientationAndRefusesTheNextRotationOnce)
{
    struct Row {
        O from, to;
        // Compared exactly, which works because degreesOf() rounds: a quarter turn gives atan2(1,
        // 0), half of pi, so 90, and the opposite one -90.
        double turn; // degrees
        ui::Size bounds;
    };
    // The turn depends on where the status bar was: LandscapeLeft takes -90 from Portrait but 90
    // from PortraitUpsideDown. The bounds depend on the target alone.
    const Row rows[] = {
        { O::LandscapeRight, O::Portrait, -90, { 375, 667 } },
        { O::LandscapeLeft, O::Portrait, 90, { 375, 667 } },
        { O::Portrait, O::LandscapeLeft, -90, { 667, 375 } },
        { O::PortraitUpsideDown, O::LandscapeLeft, 90, { 667, 375 } },
        { O::Portrait, O::LandscapeRight, 90, { 667, 375 } },
        { O::PortraitUpsideDown, O::LandscapeRight, -90, { 667, 375 } },
        { O::LandscapeRight, O::LandscapeRight, 0, { 667, 375 } }, // already there: bounds only
        { O::Portrait, O::PortraitUpsideDown, 0, { 375, 667 } },
    };
    for (const Row& row : rows) {
        // A fresh container for each row, so that no transform or lock is carried over from the
        // row before.
        auto navigation = std::make_shared<RotationControlledNavigationViewController>(std::make_shared<ui::ViewController>());
        show(navigation);
        EXPECT_FALSE(navigation->bLockOnce());
        // Has to come before rotateTo(), which takes the old orientation from the status bar and
        // leaves the new one there.
        ui::Application::shared().setStatusBarOrientation(row.from);
        navigation->rotateTo(row.to);
        EXPECT_EQ(ui::Application::shared().statusBarOrientation(), row.to);
        EXPECT_EQ(degreesOf(navigation->view()->transform()), row.turn) << int(row.from) << "->" << int(row.to);
        EXPECT_EQ(navigation->view()->bounds().size, row.bounds);
        // The order of these two queries matters: the first is refused and uses up the lock, so
        // the second is allowed again.
        EXPECT_FALSE(navigation->shouldAutorotate());
        EXPECT_TRUE(navigation->shouldAutorotate());
    }
}

TEST_F(BaseScreensTest, ContainersOfferTheirOrientations)
{
    RotationControlledNavigationViewController rotating;
    EXPECT_EQ(rotating.supportedInterfaceOrientations(), 26u);
    rotating.setIsForceFullScreen(true);
    // 26 less 24 is 2, the bit that the portrait container below offers as its only orientation.
    EXPECT_EQ(rotating.supportedInterfaceOrientations(), 24u); // no portrait
    PortraitNavigationController portrait;
    EXPECT_TRUE(portrait.shouldAutorotate());
    EXPECT_EQ(portrait.supportedInterfaceOrientations(), 2u);
}

TEST_F(BaseScreensTest, ListBarLookAddsALineEachCall)
{
    auto list = std::make_shared<BaseTableViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(list);
    show(navigation);
    ui::NavigationBar& bar = navigation->navigationBar();
    // Counted after show(), so that the bar's own subviews are left out and the difference comes
    // from the two calls below.
    const size_t before = bar.subviews().size();
    list->createNavItem();
    list->createNavItem();
    EXPECT_EQ(bar.subviews().size(), before + 2);
    // At y = 43 and 1 point high, the line fills the last point of a 44-point bar over its full
    // width.
    EXPECT_EQ(bar.subviews().back()->frame(), (ui::Rect { 0, 43, 375, 1 }));
    EXPECT_EQ(bar.barTintColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_EQ(ui::BarButtonItem::appearance().tintColor, ui::Color::whiteColor());
    EXPECT_EQ(ui::BarButtonItem::appearance().backButtonTitleOffset, (ui::Point { 0, -60 }));
    EXPECT_EQ(list->numberOfSections(*list->tableView()), 0);
}

TEST_F(BaseScreensTest, SettingsBaseScreen)
{
    auto screen = std::make_shared<MineSuperVC>();
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    show(navigation);
    // Pushed on top of a plain root, so that the back button has a screen to return to.
    navigation->pushViewController(screen, false);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::rgb255(239, 239, 244));
    screen->setMineNav();
    EXPECT_EQ(navigation->navigationBar().barTintColor(), ui::Color::rgb255(49, 49, 49));
    EXPECT_FALSE(navigation->navigationBar().isTranslucent());
    // The status bar counts as part of the height: if it is 20 points high, the result is 64.
    EXPECT_EQ(screen->NavigationbarHeight(), 44.0f + float(ui::Application::shared().statusBarFrame().size.height));
    screen->setBackBtn();
    // Must stop the test on failure, since the next line indexes the second item; the button is
    // the first subview of that item's custom view.
    ASSERT_EQ(screen->navigationItem().leftBarButtonItems().size(), 2u);
    auto* button = dynamic_cast<ui::Control*>(screen->navigationItem().leftBarButtonItems()[1]->customView()->subviews()[0].get());
    ASSERT_NE(button, nullptr);
    button->sendActions(ui::ControlEvent::TouchUpInside);
    // Moves the clock on so that a pop that takes time has ended before the stack is counted.
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(BaseScreensTest, AppearanceOfEveryBar)
{
    MyUIAppearance::setAppUIAppearance();
    const auto& bar = ui::NavigationBar::appearance();
    EXPECT_EQ(bar.barTintColor, ui::Color::whiteColor());
    // Checks both that a background was set and that its image is not null, because the next line
    // dereferences both.
    ASSERT_TRUE(bar.backgroundImage && *bar.backgroundImage);
    EXPECT_EQ((*bar.backgroundImage)->size(), (ui::Size { 10, 64 }));
    const auto& tabs = ui::TabBar::appearance();
    ASSERT_TRUE(tabs.backgroundImage && *tabs.backgroundImage);
    EXPECT_EQ((*tabs.backgroundImage)->size(), (ui::Size { 10, 49 }));
    EXPECT_EQ(tabs.tintColor, ui::Color::whiteColor());
}

} // namespace
