/*
 * Checks how windows share the screen, the touches and the key status, and how the application and
 * the main screen react to rotation and state changes. Windows are ordered by level first and then
 * by when they were shown, and that order decides which one gets a tap and which one inherits the
 * key. The tests work on the shared Application and Screen objects, so a setting made in one step
 * stays in force for the following steps until reset() is called.
 */
#include "support/UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

class WindowTest : public fenwa::test::UiFixture {};

// Adds a button that covers the whole window, so any tap the window receives is counted. The
// counter is captured by reference and has to outlive every tap on the button.
std::shared_ptr<Button> fullScreenButton(Window& window, int& taps)
{
    auto b = std::make_shared<Button>(window.bounds());
    b->addAction(ControlEvent::TouchUpInside, [&taps](Control&, const Event*) { ++taps; });
    window.addSubview(b);
    return b;
}

TEST_F(WindowTest, AnAlertLevelWindowCoversTheNormalWindowUntilItHides)
{
    auto main = std::make_shared<Window>();
    int mainTaps = 0, alertTaps = 0;
    auto mainButton = fullScreenButton(*main, mainTaps);
    main->makeKeyAndVisible();

    auto alert = std::make_shared<Window>();
    alert->setWindowLevel(WindowLevelAlert);
    auto alertButton = fullScreenButton(*alert, alertTaps);
    alert->makeKeyAndVisible();
    // Made visible later but at a lower level: still behind the alert.
    auto late = std::make_shared<Window>();
    // Shows the window without making it key.
    late->setHidden(false);

    // tap() aims at the main button's place on the screen and returns false because another view
    // got the touch. The alert's button lies on top there, so its counter goes up instead.
    EXPECT_FALSE(uitest::tap(*mainButton));
    EXPECT_EQ(alertTaps, 1);
    EXPECT_EQ(mainTaps, 0);
    auto order = Application::shared().windows();
    ASSERT_EQ(order.size(), 3u);
    // The list runs from back to front.
    EXPECT_EQ(order.back(), alert);

    alert->setHidden(true);
    // This window has to go as well: it was shown after main at the same level, so it would still
    // lie over the button.
    late->setHidden(true);
    EXPECT_TRUE(uitest::tap(*mainButton));
    EXPECT_EQ(mainTaps, 1);
}

TEST_F(WindowTest, AWindowThatTakesNoTouchesLetsThemThroughToTheWindowBehind)
{
    auto main = std::make_shared<Window>();
    int taps = 0;
    auto button = fullScreenButton(*main, taps);
    main->makeKeyAndVisible();
    auto overlay = std::make_shared<Window>();
    overlay->setWindowLevel(WindowLevelStatusBar);
    // Without this the overlay, higher in level and covering the screen, would take the tap
    // itself.
    overlay->setUserInteractionEnabled(false);
    overlay->setHidden(false);
    EXPECT_TRUE(uitest::tap(*button));
    EXPECT_EQ(taps, 1);
}

TEST_F(WindowTest, WhenTheKeyWindowHidesTheKeyPassesToTheFrontmostVisibleWindow)
{
    auto a = std::make_shared<Window>();
    auto b = std::make_shared<Window>();
    auto c = std::make_shared<Window>();
    auto hiddenAlert = std::make_shared<Window>();
    // This window is never shown. Despite its higher level it must not be chosen when the key is
    // passed on.
    hiddenAlert->setWindowLevel(WindowLevelAlert);
    a->makeKeyAndVisible();
    b->setHidden(false);
    c->makeKeyAndVisible();
    EXPECT_TRUE(c->isKeyWindow());
    EXPECT_FALSE(a->isKeyWindow());

    c->setHidden(true);
    EXPECT_EQ(Application::shared().keyWindow(), b); // shown after a, so in front of it
    b->setHidden(true);
    EXPECT_EQ(Application::shared().keyWindow(), a);
    a->setHidden(true);
    // No visible window is left, so nobody holds the key.
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);

    c->makeKeyAndVisible();
    // The other windows are all hidden at this point, so the key goes to nobody. Showing a
    // afterwards does not give it the key; that takes makeKeyWindow().
    c.reset(); // a key window that goes away passes the key too
    a->setHidden(false);
    EXPECT_EQ(Application::shared().keyWindow(), nullptr);
    a->makeKeyWindow();
    EXPECT_EQ(Application::shared().keyWindow(), a);
}

TEST_F(WindowTest, TheRootControllerFillsTheWindowAndAppearsWithIt)
{
    // Declared before the window and the controller, so it outlives both of them while they write
    // to it through a plain pointer.
    std::vector<std::string> log;
    struct Screen : ViewController {
        std::vector<std::string>* log;
        void viewWillAppear(bool) override { log->push_back("willAppear"); }
        void viewDidAppear(bool) override { log->push_back("didAppear"); }
        void viewWillDisappear(bool) override { log->push_back("willDisappear"); }
        void viewDidDisappear(bool) override { log->push_back("didDisappear"); }
    };
    auto window = std::make_shared<Window>();
    auto overlay = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(overlay);
    auto root = std::make_shared<Screen>();
    // Must be set before the window is shown, since each appearance callback follows this pointer.
    root->log = &log;
    window->setRootViewController(root);
    EXPECT_TRUE(log.empty()); // the window is hidden
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_EQ(window->subviews().front(), root->view()); // beneath the window's own subviews
    window->makeKeyAndVisible();
    // The second call adds nothing to the log, because the window is already visible.
    window->makeKeyAndVisible();
    window->setHidden(true);
    EXPECT_EQ(log, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
}

TEST_F(WindowTest, ScreenSizesOrientationAndRotationMasks)
{
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 375, 667));
    EXPECT_EQ(Screen::main().scale(), 2);
    EXPECT_EQ(Screen::main().statusBarHeight(), 20);
    Screen::main().configure(Screen::phoneXSize, 3);
    EXPECT_TRUE(Screen::main().hasNotch());
    EXPECT_EQ(Screen::main().statusBarHeight(), 44);
    EXPECT_EQ(Window().frame(), Rect(0, 0, 375, 812));
    Screen::main().configure(Screen::padSize, 2);
    EXPECT_TRUE(Screen::main().isPad());
    EXPECT_EQ(ViewController().supportedInterfaceOrientations(), OrientationMask::All);
    // Back to the 375 by 667 phone, which the rotation checks below start from.
    Screen::main().reset();
    // 26 is Portrait's 2 plus Landscape's 24, which in turn is 8 + 16 for the two landscape
    // positions.
    EXPECT_EQ(ViewController().supportedInterfaceOrientations(), 26u);
    EXPECT_EQ(OrientationMask::Landscape, 24u);
    EXPECT_EQ(maskOf(InterfaceOrientation::Portrait), 2u);

    // Rotation follows the key window's top controller and the application delegate.
    struct PortraitOnly : ViewController {
        InterfaceOrientationMask supportedInterfaceOrientations() const override { return OrientationMask::Portrait; }
    };
    auto window = std::make_shared<Window>();
    window->setRootViewController(std::make_shared<PortraitOnly>());
    window->makeKeyAndVisible();
    // The controller's mask lacks landscape, so the rotation is refused and the screen keeps its
    // size.
    EXPECT_FALSE(Application::shared().rotateInterface(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 375, 667));
    window->setRootViewController(std::make_shared<ViewController>());
    EXPECT_TRUE(Application::shared().rotateInterface(InterfaceOrientation::LandscapeLeft));
    // Width and height change places, and the window and its root view follow the screen.
    EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, 667, 375));
    EXPECT_EQ(window->frame(), Rect(0, 0, 667, 375));
    EXPECT_EQ(window->rootViewController()->view()->frame(), Rect(0, 0, 667, 375));
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::LandscapeLeft);

    struct NoLandscape : ApplicationDelegate {
        std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(Application&, Window*) override
        {
            return OrientationMask::Portrait;
        }
    };
    // Kept in a local variable because the application does not own its delegate.
    auto delegate = std::make_shared<NoLandscape>();
    Application::shared().setDelegate(delegate);
    EXPECT_TRUE(Application::shared().rotateInterface(InterfaceOrientation::Portrait));
    // The controller would accept landscape, but the delegate's mask does not, and both have to
    // agree. The turn to portrait before it passes both.
    EXPECT_FALSE(Application::shared().rotateInterface(InterfaceOrientation::LandscapeRight));
}

TEST_F(WindowTest, TheApplicationKeepsItsSettingsUntilReset)
{
    auto& app = Application::shared();
    app.setIdleTimerDisabled(true);
    app.setApplicationIconBadgeNumber(3);
    app.setStatusBarHidden(true);
    // A hidden status bar has an empty frame. After reset() it is back at its 20 points.
    EXPECT_EQ(app.statusBarFrame(), Rect());
    app.reset();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 375, 20));
}

} // namespace

namespace {

TEST_F(WindowTest, TheApplicationTellsItsDelegateAboutLaunchAndStateChangesInOrder)
{
    struct Log : ApplicationDelegate {
        std::vector<std::string> events;
        bool didFinishLaunching(Application&, const nlohmann::json& options) override
        {
            // value() falls back to an empty string when the key is absent, but throws if options
            // is not a JSON object.
            events.push_back("launch " + options.value("source", std::string()));
            return true;
        }
        void didBecomeActive(Application&) override { events.push_back("active"); }
        void willResignActive(Application&) override { events.push_back("resign"); }
        void didEnterBackground(Application&) override { events.push_back("background"); }
        void willEnterForeground(Application&) override { events.push_back("foreground"); }
    };
    auto log = std::make_shared<Log>();
    auto& app = Application::shared();
    app.setDelegate(log);
    EXPECT_TRUE(app.launch({{"source", "test"}}));
    app.enterBackground();
    // Already in the background, so this call sends no second resign or background event.
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterForeground();
    // Launch also activates the application. Going to the background resigns first, and coming
    // back reports the foreground before active.
    EXPECT_EQ(log->events,
        (std::vector<std::string>{"launch test", "active", "resign", "background", "foreground", "active"}));

    int expired = 0;
    uint64_t task = app.beginBackgroundTask([&] { ++expired; });
    EXPECT_NE(task, Application::invalidBackgroundTask);
    // Runs the task's expiration handler. The task is still ended explicitly afterwards, and the
    // count is checked after that.
    app.expireBackgroundTasks();
    EXPECT_EQ(expired, 1);
    app.endBackgroundTask(task);
    EXPECT_EQ(app.backgroundTaskCount(), 0u);
    log.reset(); // the application does not keep its delegate
    EXPECT_EQ(app.delegate(), nullptr);
}

} // namespace
