/*
 * Checks which controller the window shows as the app moves between sign-in and dashboard, and
 * which container counts as the shared one. Each test calls the navigation container and then
 * reads the root controller of the window that SetUp gave to the app delegate. The application
 * delegate, the cloud manager and the interface outlive a test, so both SetUp and TearDown reset
 * them.
 */
#include "support/SandboxFixture.h"

#include "app/DashBoardFixture.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "app/signin/LoginViewController.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"

#include <gtest/gtest.h>

namespace {

using fenwa::test::CountingDashboard;

class RootNavigationTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        uitest::resetInterface();
        CloudManager::sharedInstance()->resetForTesting();
        // The container isn't handed a window by the tests; it reaches this one through the
        // application's delegate, so the delegate and its window are set before any navigation.
        ui::Application::shared().setDelegate(app);
        window = std::make_shared<ui::Window>();
        app->setWindow(window);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Takes the delegate away before the fixture, which owns it, is destroyed.
        ui::Application::shared().setDelegate(static_cast<ui::ApplicationDelegate*>(nullptr));
        CloudManager::sharedInstance()->resetForTesting();
        uitest::resetInterface();
        SandboxFixture::TearDown();
    }
    // Null when the root is no navigation controller or its top screen is not the sign-in, so a
    // caller can test both with one check.
    LoginViewController* shownSignIn() const
    {
        auto* navigation = dynamic_cast<ui::NavigationController*>(window->rootViewController().get());
        return navigation ? dynamic_cast<LoginViewController*>(navigation->topViewController()) : nullptr;
    }

    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<ui::Window> window;
};

TEST_F(RootNavigationTest, EachSignInIsANewScreen)
{
    auto root = RootNavigationViewController::sharedInstance();
    root->gotoLogin();
    LoginViewController* first = shownSignIn();
    ASSERT_NE(first, nullptr);
    auto kept = window->rootViewController(); // so that no new screen can take its place
    root->gotoLogin();
    ASSERT_NE(shownSignIn(), nullptr);
    EXPECT_NE(shownSignIn(), first);
}

TEST_F(RootNavigationTest, TheDashboardIsBuiltOnceAndHearsEachServerEventOnce)
{
    // Has to come before the first gotoDashboard(): the registered maker is what puts a counting
    // dashboard in the place of the app's own.
    ui::InterfaceFactory::shared().registerController(RootNavigationViewController::kDashboardStoryboard,
        RootNavigationViewController::kDashboardIdentifier, [] { return std::make_shared<CountingDashboard>(); });
    // A container of its own, so that the first gotoDashboard() has to build the dashboard and
    // can't find one made earlier.
    auto root = std::make_shared<RootNavigationViewController>();
    root->gotoDashboard();
    auto dashboard = std::dynamic_pointer_cast<CountingDashboard>(window->rootViewController());
    ASSERT_NE(dashboard, nullptr);
    root->gotoLogin();
    root->gotoDashboard();
    EXPECT_EQ(window->rootViewController(), dashboard);
    EXPECT_EQ(root->dashBoard(), dashboard);

    // The dashboard has been shown twice by now. Had the second visit subscribed it again, this
    // one event would be counted as 2.
    CloudManager::sharedInstance()->setServerStatus(0);
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(dashboard->reports, 1);
}

TEST_F(RootNavigationTest, TheLastLoadedContainerIsTheSharedOne)
{
    auto first = RootNavigationViewController::sharedInstance();
    // A cursor other than 0, so that the 0 read below can't come from the first container.
    first->setLastModifiedTime(1'700'000'000'000);
    // The "me" tab's container: once its view loads, it is the shared one, cursor 0.
    auto meTab = std::make_shared<RootNavigationViewController>(std::make_shared<ui::ViewController>());
    // Asking for the view loads it, and the loading makes this container the shared one;
    // constructing it isn't enough.
    meTab->view();
    EXPECT_EQ(RootNavigationViewController::sharedInstance(), meTab);
    EXPECT_EQ(RootNavigationViewController::sharedInstance()->lastModifiedTime(), 0);
    EXPECT_EQ(RootNavigationViewController::sharedInstance()->dashBoard(), nullptr);
}

} // namespace
