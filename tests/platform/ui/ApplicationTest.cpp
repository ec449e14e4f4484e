/*
 * Drives the shared application object through state changes, background time, links, remote
 * notifications and rotation, and checks what it announces and what it asks of its delegate.
 * Delegates are small local types that record their calls or supply one answer. Some results are
 * posted to the main loop and need pump(), while limits in time need the clock moved with
 * advance().
 */
#include "support/UiFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/Window.h"

#include <map>
#include <string>
#include <vector>

using namespace ui;

namespace {

class ApplicationTest : public fenwa::test::UiFixture {
protected:
    // Runs what waits on the main loop, such as link answers and registration results, which the
    // tests see only after this.
    void pump() { foundation::RunLoop::main().runPending(); }

    // Puts all the names into one list, so the order between different notifications can be
    // compared. Only notices sent by the shared application are taken.
    void recordNotifications(const std::vector<std::string>& names)
    {
        for (const auto& name : names)
            foundation::NotificationCenter::defaultCenter().addObserver(
                name, &Application::shared(), [this](const foundation::Notification& n) { posted.push_back(n.name); });
    }
    std::vector<std::string> posted;
};

TEST_F(ApplicationTest, StateChangesAreAnnouncedInThePlatformsOrder)
{
    auto& app = Application::shared();
    recordNotifications({Application::didBecomeActiveNotification, Application::willResignActiveNotification,
        Application::didEnterBackgroundNotification, Application::willEnterForegroundNotification});
    app.resignActive();
    EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
    app.becomeActive();
    // Going to the background from the active state passes through inactive, so this one call
    // posts two notifications. Coming back posts two as well, which with the single resign and
    // activate makes six.
    app.enterBackground();
    app.enterBackground(); // already there: nothing
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.enterForeground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    EXPECT_EQ(posted, (std::vector<std::string>{"ApplicationWillResignActiveNotification",
                          "ApplicationDidBecomeActiveNotification", "ApplicationWillResignActiveNotification",
                          "ApplicationDidEnterBackgroundNotification", "ApplicationWillEnterForegroundNotification",
                          "ApplicationDidBecomeActiveNotification"}));
}

TEST_F(ApplicationTest, BackgroundTasksExpireWhenTheTimeInTheBackgroundIsUp)
{
    auto& app = Application::shared();
    app.setBackgroundTimeAllowance(30);
    std::vector<uint64_t> expired;
    // Each handler reads its id by reference, because the id is known only after
    // beginBackgroundTask has returned. The variables therefore have to outlive the tasks.
    uint64_t first = 0, second = 0;
    first = app.beginBackgroundTask([&] { expired.push_back(first); });
    second = app.beginBackgroundTask([&] { expired.push_back(second); });
    EXPECT_NE(first, Application::invalidBackgroundTask);
    advance(60); // in the foreground the time does not run
    EXPECT_TRUE(expired.empty());

    app.enterBackground();
    advance(10);
    // Of the 30 s allowed, 10 are used; the 60 s spent in the foreground do not count.
    EXPECT_DOUBLE_EQ(app.backgroundTimeRemaining(), 20);
    app.endBackgroundTask(first);
    // Brings the background time to 29.9 s, just short of the limit; the next step passes it at
    // 30.1 s.
    advance(19.9);
    EXPECT_TRUE(expired.empty());
    advance(0.2);
    // The first task was ended in time, so only the second one's handler runs.
    EXPECT_EQ(expired, (std::vector<uint64_t>{second}));

    // Back in the foreground and out again: a fresh allowance.
    app.endBackgroundTask(second);
    app.enterForeground();
    app.enterBackground();
    app.beginBackgroundTask([&] { expired.push_back(99); });
    // 29 s would be far over the limit if the earlier 30.1 s still counted. The 10 s that follow
    // are spent in the foreground, so this task never expires and the list keeps its single entry.
    advance(29);
    app.enterForeground();
    advance(10);
    EXPECT_EQ(expired.size(), 1u);
}

TEST_F(ApplicationTest, OnlyWebLinksLeaveAndTheOwnSchemeGoesToTheDelegate)
{
    struct Links : ApplicationDelegate {
        std::vector<std::string> opened;
        bool openURL(Application&, const std::string& url, const std::string& source, const nlohmann::json&) override
        {
            opened.push_back(url + " from " + source);
            return true;
        }
    };
    auto delegate = std::make_shared<Links>();
    auto& app = Application::shared();
    app.setDelegate(delegate);

    // canOpen is the immediate reply of canOpenURL, while answer is what the completion of openURL
    // reports later. The upper-case HTTP row shows that the case of the scheme does not matter.
    struct Case {
        std::string url;
        bool canOpen;
        bool answer;
    } cases[] = {
        {"https://example.org/download", true, true},
        {"HTTP://example.org/", true, true},
        {"fenwa://joinmeeting/8001/0/NO", true, true}, // the bundle's own scheme
        {"weixin://app/x", false, false},
        {"mailto:a@b.org", false, false},
        {"file:///etc/passwd", false, false},
        {"; rm -rf ~", false, false},
        {"not a link", false, false},
    };
    std::map<std::string, bool> answers;
    for (const auto& c : cases) {
        EXPECT_EQ(app.canOpenURL(c.url), c.canOpen) << c.url;
        // The completions run in pump(), after this loop is over, so each one carries its own copy
        // of the case.
        app.openURL(c.url, [&answers, c](bool ok) { answers[c.url] = ok; });
    }
    pump();
    for (const auto& c : cases) {
        // Looking up a missing key with [] would create a false entry, so an answer that never
        // came could pass for a refusal without this check.
        ASSERT_TRUE(answers.count(c.url)) << c.url;
        EXPECT_EQ(answers[c.url], c.answer) << c.url;
    }
    // Each of the eight links ends up in exactly one place: two were opened, one went to the
    // delegate and five were refused. The canOpenURL questions leave no trace, or there would be
    // more refusals.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://example.org/download", "HTTP://example.org/"}));
    EXPECT_EQ(delegate->opened, (std::vector<std::string>{"fenwa://joinmeeting/8001/0/NO from org.fenwa.client"}));
    EXPECT_EQ(app.refusedURLs().size(), 5u);
}

TEST_F(ApplicationTest, RemoteNotificationRegistrationAndPushesReachTheDelegate)
{
    struct Push : ApplicationDelegate {
        std::vector<std::string> events;
        void didRegisterForRemoteNotifications(Application&, const std::string& token) override
        {
            // The token is raw bytes and not text, so its length and first byte are recorded as
            // numbers.
            events.push_back("token " + std::to_string(token.size()) + " first " + std::to_string(int(token[0])));
        }
        void didFailToRegisterForRemoteNotifications(Application&, const std::string& error) override
        {
            events.push_back("failed " + error);
        }
        void didReceiveRemoteNotification(Application& app, const nlohmann::json& info,
            std::function<void(BackgroundFetchResult)> completion) override
        {
            // The state is read inside the callback and so shows when the push was delivered: 0 is
            // active, 1 inactive and 2 background.
            events.push_back("push " + info["aps"]["alert"].get<std::string>() + " in state "
                + std::to_string(int(app.applicationState())));
            // The application collects these results, and the test counts one for each push.
            completion(BackgroundFetchResult::NewData);
        }
    };
    auto delegate = std::make_shared<Push>();
    auto& app = Application::shared();
    app.setDelegate(delegate);
    app.registerForRemoteNotifications();
    EXPECT_TRUE(delegate->events.empty()); // answered on the main queue
    pump();
    // Makes the registration that follows fail with this text; the delegate then hears the error
    // instead of a token.
    app.failRemoteNotificationRegistration("no network");
    app.registerForRemoteNotifications();
    pump();
    nlohmann::json push = {{"aps", {{"alert", "call"}}}};
    app.receiveRemoteNotification(push);
    app.resignActive();
    app.receiveRemoteNotification(push);
    app.enterBackground();
    // The three pushes record states 0, 1 and 2 although pump() runs only afterwards, so each is
    // delivered on receipt. Had they waited for the loop, all three would report 2.
    app.receiveRemoteNotification(push);
    pump();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"token 32 first 0", "failed no network", "push call in state 0",
                                    "push call in state 1", "push call in state 2"}));
    EXPECT_EQ(app.fetchResults().size(), 3u);
}

TEST_F(ApplicationTest, AForcedDeviceOrientationTurnsTheInterfaceWhenTheScreensAllowIt)
{
    // Lets the test change the allowed orientations between turns by writing mask.
    struct Rotation : ApplicationDelegate {
        InterfaceOrientationMask mask = OrientationMask::Portrait;
        std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(Application&, Window*) override
        {
            return mask;
        }
    };
    auto delegate = std::make_shared<Rotation>();
    Application::shared().setDelegate(delegate);
    auto& device = DeviceOrientationCenter::shared();
    std::vector<int> told;
    foundation::NotificationCenter::defaultCenter().addObserver(DeviceOrientationCenter::didChangeNotification, nullptr,
        [&](const foundation::Notification& n) { told.push_back(n.userInfo["orientation"].get<int>()); });

    // turnDevice stands for the user turning the device, while setOrientation further down forces
    // a value from code. Only forced values enter forcedOrientations.
    device.turnDevice(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait); // portrait only
    delegate->mask = OrientationMask::Landscape;
    device.turnDevice(DeviceOrientation::LandscapeLeft); // same value: asked again, no notice
    // Device and interface turn opposite ways: a device on its left side shows the interface as
    // landscape right.
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::LandscapeRight);
    // Width and height change places with the interface, from 375 by 667 to 667 by 375.
    EXPECT_EQ(Screen::main().bounds().size, (Size{667, 375}));

    delegate->mask = OrientationMask::Portrait;
    device.setOrientation(DeviceOrientation::Portrait);
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait);
    device.turnDevice(DeviceOrientation::FaceUp); // the interface stays
    EXPECT_EQ(Screen::main().orientation(), InterfaceOrientation::Portrait);
    // The numbers are LandscapeLeft, Portrait and FaceUp. The repeated LandscapeLeft adds none,
    // whereas FaceUp is announced although the interface does not turn.
    EXPECT_EQ(told, (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(device.forcedOrientations(), (std::deque<DeviceOrientation>{DeviceOrientation::Portrait}));

    // Forced ten times a second for a long session: only the latest are kept.
    for (int i = 0; i < 1000; ++i)
        device.setOrientation(i % 2 ? DeviceOrientation::Portrait : DeviceOrientation::LandscapeLeft);
    // The count covers every forced change, the one above plus these 1000, while the list holds no
    // more than forcedKept. The last pass has i = 999, which is odd, so Portrait is the newest
    // entry.
    EXPECT_EQ(device.forcedCount(), 1001u);
    EXPECT_EQ(device.forcedOrientations().size(), DeviceOrientationCenter::forcedKept);
    EXPECT_EQ(device.forcedOrientations().back(), DeviceOrientation::Portrait);
}

} // namespace
