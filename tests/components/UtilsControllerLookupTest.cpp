// Finding the controller on screen over the window list: navigation stacks, tab bars,
// presented screens and windows above the main level.
#include "support/UiFixture.h"

#include "components/ClientState.h"
#include "components/QNLogWrapper.h"
#include "components/Utils.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The tests build small trees of controllers, show them in real windows, and ask the lookups in
// Utils which controller is current. Answers are compared as pointers, so the very object that was
// built must come back; the titles only help to tell screens apart. Showing a window and naming it
// the main one in ClientState are separate steps, and most of the behaviour here depends on both.
// The fixture keeps the windows alive during a test and takes windows and main window away
// afterwards, since both are shared state that would reach the next test.
class Screen_ : public ViewController {
public:
    explicit Screen_(std::string name) { setTitle(name); }
};

std::shared_ptr<ViewController> screen(const std::string& name)
{
    return std::make_shared<Screen_>(name);
}

class UtilsControllerLookupTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override { UiFixture::SetUp(); }
    // Windows are hidden before the list lets go of them, and the main window is cleared before
    // the base fixture ends. NoWindowFindsNothing relies on this, because it expects no window at
    // all when it starts.
    void TearDown() override
    {
        for (auto& w : windows)
            w->setHidden(true);
        windows.clear();
        ClientState::setMainWindow(nullptr);
        UiFixture::TearDown();
    }

    // The level is set before the window becomes visible, so it never appears at the wrong one.
    // The caller still has to hand the result to ClientState if it should be the main window.
    std::shared_ptr<Window> show(std::shared_ptr<ViewController> root, WindowLevel level = WindowLevelNormal)
    {
        auto window = std::make_shared<Window>();
        window->setWindowLevel(level);
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        windows.push_back(window);
        uitest::pump();
        return window;
    }
    void present(ViewController& on, std::shared_ptr<ViewController> modal)
    {
        on.presentViewController(std::move(modal), false);
        uitest::pump();
    }

    // Kept in the order of showing, with the first window shown at the front;
    // RaisedMainWindowDefersToTheNormalLevel counts on that when it erases the first entry.
    std::vector<std::shared_ptr<Window>> windows;
};

} // namespace

TEST_F(UtilsControllerLookupTest, NoWindowFindsNothing)
{
    EXPECT_EQ(Utils::getCurrentVC(), nullptr);
    EXPECT_EQ(Utils::getCurrentActivityViewController(), nullptr);
    EXPECT_EQ(Utils::currentNC(), nullptr);
    EXPECT_EQ(Utils::getWindowRootViewController(), nullptr);
    EXPECT_EQ(Utils::getTopChildViewController(), nullptr);
    Utils::backToRootViewcontroller(); // nothing to do, nothing breaks
}

TEST_F(UtilsControllerLookupTest, PlainRootIsItsOwnTopScreen)
{
    auto root = screen("root");
    ClientState::setMainWindow(show(root));
    EXPECT_EQ(Utils::getCurrentActivityViewController(), root);
    EXPECT_EQ(Utils::getCurrentVC(), root);
    EXPECT_EQ(Utils::getTopChildViewController(), root);
    EXPECT_EQ(Utils::currentNC(), nullptr);
}

TEST_F(UtilsControllerLookupTest, NavigationStackWithAPresentedScreen)
{
    auto first = screen("first"), second = screen("second"), modal = screen("modal");
    auto nav = std::make_shared<NavigationController>(first);
    ClientState::setMainWindow(show(nav));
    nav->pushViewController(second, false);
    uitest::pump();
    EXPECT_EQ(Utils::getCurrentActivityViewController(), second);
    EXPECT_EQ(Utils::currentNC(), nav);

    // Presenting splits the lookups: those for the top screen move on to the modal, while those
    // for the root stay at the navigation controller.
    present(*second, modal);
    EXPECT_EQ(Utils::getCurrentActivityViewController(), modal);
    EXPECT_EQ(Utils::getCurrentVC(), nav); // the main-level window's own controller
    EXPECT_EQ(Utils::getWindowRootViewController(), nav);
    EXPECT_EQ(Utils::getTopChildViewController(), modal);
    EXPECT_EQ(Utils::currentNC(), nullptr); // the presented screen has no stack of its own

    // A presented stack is the current one.
    auto inner = screen("inner");
    auto presentedNav = std::make_shared<NavigationController>(inner);
    // The modal was presented from the second screen, but the dismissal is asked of the stack
    // around it. It has to be gone before the same stack presents the next controller.
    nav->dismissViewController(false);
    uitest::pump();
    present(*nav, presentedNav);
    EXPECT_EQ(Utils::currentNC(), presentedNav);
    EXPECT_EQ(Utils::getCurrentActivityViewController(), inner);
    EXPECT_EQ(Utils::getTopChildViewController(), inner);
}

TEST_F(UtilsControllerLookupTest, TabBarFollowsTheSelectedStack)
{
    auto a = screen("a"), b = screen("b"), c = screen("c");
    auto navA = std::make_shared<NavigationController>(a);
    auto navB = std::make_shared<NavigationController>(b);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ navA, navB });
    ClientState::setMainWindow(show(tabs));
    EXPECT_EQ(Utils::getCurrentActivityViewController(), a);
    // Selecting index 1 makes the second stack current, and the push then covers its root, so the
    // answer moves from a to c without passing b.
    tabs->setSelectedIndex(1);
    navB->pushViewController(c, false);
    uitest::pump();
    EXPECT_EQ(Utils::getCurrentActivityViewController(), c);
    EXPECT_EQ(Utils::currentNC(), navB);
    // The search works from both ends: down from the tab bar to its selected stack, and up from a
    // screen to the stack that holds it.
    EXPECT_EQ(Utils::getCurrentNCFrom(tabs.get()), navB);
    EXPECT_EQ(Utils::getCurrentNCFrom(c.get()), navB);
    EXPECT_EQ(Utils::getTopChildViewController(), c);
    EXPECT_EQ(Utils::getCurrentVC(), tabs);
}

TEST_F(UtilsControllerLookupTest, RaisedMainWindowDefersToTheNormalLevel)
{
    auto callRoot = screen("call");
    auto mainRoot = screen("main");
    // The normal window is shown first, which puts it at the back and at the front of the
    // fixture's list.
    auto normal = show(mainRoot);
    auto raised = show(callRoot, WindowLevelAlert);
    ClientState::setMainWindow(raised);
    {
        fenwa::test::LogCapture log;
        EXPECT_EQ(Utils::getCurrentActivityViewController(), mainRoot);
        // Flushed before reading, so that a line still waiting in the logger is in the capture
        // when it is searched.
        QNLogWrapper::flush();
        EXPECT_TRUE(log.contains("window level: 2000"));
    }
    EXPECT_EQ(Utils::getCurrentVC(), mainRoot); // the back-most window is the normal one

    // With no window of the normal level the main window stays.
    normal->setHidden(true);
    windows.erase(windows.begin());
    normal.reset();
    EXPECT_EQ(Utils::getCurrentActivityViewController(), callRoot);
    EXPECT_EQ(Utils::getCurrentVC(), callRoot);
}

TEST_F(UtilsControllerLookupTest, BackToRootDismissesEveryPresentation)
{
    auto first = screen("first"), m1 = screen("m1"), m2 = screen("m2");
    auto nav = std::make_shared<NavigationController>(first);
    ClientState::setMainWindow(show(nav));
    present(*first, m1);
    present(*m1, m2);
    // Stops the test if the chain was never built. The checks at the end would hold just as well
    // had nothing been presented.
    ASSERT_EQ(Utils::getCurrentActivityViewController(), m2);
    Utils::backToRootViewcontroller();
    uitest::advance(1);
    uitest::pump();
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(Utils::getCurrentActivityViewController(), first);
}
