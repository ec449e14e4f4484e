/*
 * Drives the application delegate through launch, push tokens, motion samples, background time,
 * pushes and share answers, with the platform services in a simulated state. The services, the
 * engine and the user defaults are shared by the whole process, so the fixture puts them into a
 * known state before a test and withdraws its settings afterwards. A test that needs a window, a
 * configured engine or a running motion feed calls launch() first. Effects are then read back from
 * those shared objects: the engine's recorded operations, the pending notifications, the stored
 * tokens and the window's root controller.
 */
#include "support/SandboxFixture.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/MotionManager.h"
#include "app/RootNavigationViewController.h"
#include "app/signin/LoginViewController.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Reachability.h"
#include "platform/services/AudioSession.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/MotionSensor.h"
#include "platform/services/SendMessageToWXResp.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/WXApi.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <fstream>

using foundation::Reachability;
using foundation::ReachabilityStatus;
using services::UserNotificationCenter;

namespace {

// GoogleTest builds a new fixture object for each test, so app starts fresh, while everything
// reached through a shared instance carries over unless SetUp or TearDown resets it.
class LaunchTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the steps in between run while
        // its environment is in place.
        SandboxFixture::SetUp();
        uitest::resetInterface();
        // The default logger is process-wide; it is remembered here so that TearDown can put it
        // back whatever the test or the launch installed.
        previousLogger = spdlog::default_logger();
        Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
        UserNotificationCenter::current().reset();
        WXApi::resetForTesting();
        services::MotionSensor::resetForTesting();
        services::CaptureDevice::resetForTesting();
        CloudManager::sharedInstance()->resetForTesting();
        foundation::Device::current().setSystemVersion("16.2");
        engine = GlobalManager::shareManager()->zrengiObj();
        // Recorded operations pile up on the shared engine. Clearing them before launch() lets the
        // first test compare the whole list with what the launch itself recorded.
        engine->clearOperations();
        ui::Application::shared().setDelegate(app);
    }
    void TearDown() override
    {
        // The sensor may not exist, hence the check. Updates stop before the delegate is detached,
        // so the motion feed does not run on into the next test.
        if (auto* sensor = MotionManager::shareManager().cmmotionManager())
            sensor->stopDeviceMotionUpdates();
        // The shared application outlives this fixture, so it must not stay connected to a
        // delegate that belongs to a finished test.
        ui::Application::shared().setDelegate(static_cast<ui::ApplicationDelegate*>(nullptr));
        // An empty optional takes back the simulated network status set in SetUp.
        Reachability::setSimulatedStatus(std::nullopt);
        CloudManager::sharedInstance()->resetForTesting();
        UserNotificationCenter::current().reset();
        // Log output is flushed while the test's logger and the base fixture's environment are
        // still there; the two steps that take them away come later.
        QNLogWrapper::flush();
        spdlog::set_default_logger(previousLogger);
        uitest::resetInterface();
        SandboxFixture::TearDown();
    }
    // Launches through the shared application, which calls the delegate set in SetUp, then runs
    // the work already queued on the main loop. A failed ASSERT_TRUE leaves only this helper: the
    // calling test goes on with the failure recorded.
    void launch()
    {
        ASSERT_TRUE(ui::Application::shared().launch());
        foundation::RunLoop::main().runPending();
    }
    // The account id is 5 on each call, so a second call with another flag describes the same
    // account signed in or out.
    void storeAccount(bool signedIn)
    {
        LoginInfo info;
        info.setAccountId(5);
        info.setIsLogined(signedIn);
        ASSERT_TRUE(DBManager::sharedInstance()->saveData(info));
    }
    // The sign-in screen at the window's root, in its navigation container.
    LoginViewController* signInScreen() const
    {
        // Any missing link in the chain gives null: no window, a root that is no navigation
        // controller, or another screen on top. The pointer does not own the screen, so it may
        // dangle once the navigation drops it.
        auto window = app->window();
        auto* navigation = window ? dynamic_cast<ui::NavigationController*>(window->rootViewController().get()) : nullptr;
        return navigation ? dynamic_cast<LoginViewController*>(navigation->topViewController()) : nullptr;
    }
    // Filters the engine's record for rotation operations and returns their degrees in order. The
    // result covers everything since the last clearOperations(), so it grows from sample to
    // sample.
    std::vector<int64_t> rotations() const
    {
        std::vector<int64_t> out;
        for (auto& op : engine->operations())
            if (op.name == "setDeviceRotation")
                out.push_back(op.args.at("degrees").get<int64_t>());
        return out;
    }

    std::shared_ptr<spdlog::logger> previousLogger;
    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
};

TEST_F(LaunchTest, LaunchPreparesEverythingInOrderAndShowsTheSignInScreen)
{
    auto& application = ui::Application::shared();
    // The badge and the left-over request are planted so that the launch has something to clear;
    // without them the checks for 0 and for an empty list would prove nothing.
    application.setApplicationIconBadgeNumber(4);
    UserNotificationCenter::current().addRequest({ "left-over", {}, 60 });
    // The clock counts microseconds, so a one-second hold shows as a difference of at least
    // 1,000,000.
    const int64_t before = foundation::Clock::current().nowMicros();

    launch();
    // The launch screen was held for one second.
    EXPECT_GE(foundation::Clock::current().nowMicros() - before, 1'000'000);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(UserNotificationCenter::current().pendingRequests().empty());
    EXPECT_TRUE(application.isIdleTimerDisabled());
    EXPECT_FALSE(ui::KeyboardManager::shared().isEnabled());
    EXPECT_EQ(ui::KeyboardManager::shared().toolbarTintColor(), ui::Color::black());
    ASSERT_TRUE(app->window());
    EXPECT_TRUE(app->window()->isKeyWindow());
    EXPECT_NE(signInScreen(), nullptr);
    EXPECT_FALSE(app->isLogined());
    EXPECT_EQ(WXApi::registeredAppId(), "wx5f3e8a1b2c4d6e70");
    EXPECT_EQ(WXApi::registeredUniversalLink(), "https://fenwa.org/app/");
    EXPECT_EQ(UserNotificationCenter::current().authorizedOptions(), 7u);
    // This and the microphone check below ask only whether a decision was made; granted and denied
    // both pass.
    EXPECT_NE(services::CaptureDevice::authorizationStatus(), services::CaptureDevice::AuthorizationStatus::NotDetermined);
    EXPECT_NE(services::AudioSession::sharedInstance().recordPermission(),
        services::AudioSession::RecordPermission::Undetermined);

    // The crash log is there with its header only.
    std::ifstream crash(foundation::Sandbox::documents() / "crash.log");
    std::string header;
    // If the file is missing, getline leaves the header empty and the comparison fails, so the
    // file's existence is covered too.
    std::getline(crash, header);
    EXPECT_EQ(header, "~~~~~~~~~~~~~~~~~~程序异常日志~~~~~~~~~~~~~~~~~~");

    // The engine was configured in its order.
    const std::vector<std::string> expected = { "enableWhiteBoard", "setLog", "enableLog", "initialize",
        "enableSecure", "setMaxRecvVideo", "enablePreview", "setRootCA", "setCallLogMaxSize", "setBandwidth",
        "enableHD", "enableHighFPS", "setUserAgent", "switchCamera" };
    // The full lists are compared, so an extra, missing or moved operation fails. No rotation is
    // among them yet, because time has not advanced to the first motion sample.
    EXPECT_EQ(engine->operationNames(), expected);

    // The permission answer comes off the main thread; registration follows on it.
    ASSERT_TRUE(pumpUntil([] { return foundation::UserDefaults::standard().contains("device_token"); }));
    EXPECT_TRUE(application.isRegisteredForRemoteNotifications());
    // The token is the 32 bytes 0x00 to 0x1f; at two digits a byte that makes 64 characters.
    EXPECT_EQ(foundation::UserDefaults::standard().string("device_token"),
        "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

    // The motion feed runs: the first sample, upright, sends the rear camera's rotation.
    advance(0.1);
    EXPECT_EQ(rotations(), std::vector<int64_t> { 90 });
    EXPECT_EQ(app->orient(), 1);
}

// Registration must not depend on the user's answer. The refusal is set before launch(), because
// the launch is what asks, and the test waits since the answer arrives later.
TEST_F(LaunchTest, ARefusedNotificationPermissionStillRegisters)
{
    UserNotificationCenter::current().setAuthorizationAnswer(false);
    launch();
    EXPECT_TRUE(pumpUntil([] { return ui::Application::shared().isRegisteredForRemoteNotifications(); }));
}

// The first input is built with an explicit length of 4 because it contains a zero byte; built
// from the plain literal, the string would end after two bytes.
TEST_F(LaunchTest, TokensAreStoredAsLowerCaseHexadecimalOfTheirFirst32Bytes)
{
    // A byte of ten gives "0a"; a shorter token is never read past its end; a longer one
    // keeps its first 32 bytes.
    EXPECT_EQ(AppDelegate::hexToken(std::string("\x0a\xff\x00\x10", 4)), "0aff0010");
    std::string longer(32, '\x0a');
    // This 33rd byte differs from the others, so if it were not cut off the result would end in an
    // extra "ff".
    longer += '\xff';
    EXPECT_EQ(AppDelegate::hexToken(longer), "0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a");

    services::PushRegistry registry(foundation::RunLoop::main());
    // The VoIP token takes the same conversion but is stored under its own key, apart from
    // "device_token". The two bytes 01 and 0a give "010a".
    app->didUpdatePushCredentials(registry, std::string("\x01\x0a", 2), services::PushRegistry::voIPType);
    EXPECT_EQ(foundation::UserDefaults::standard().string("voip_token"), "010a");
}

TEST_F(LaunchTest, TheMotionFeedSendsRotationsOnChangesAndHoldsPortrait)
{
    struct Sample {
        double x, y;
        int kind;
    };
    // The axis with the larger magnitude decides and its sign picks the kind: y gives 0 or 1, x
    // gives 2 or 3. A tie goes to y, so (0.5, 0.5) is 0 and (-0.5, -0.5) is 1.
    for (Sample s : { Sample { 0, 1, 0 }, Sample { 0.2, -0.9, 1 }, Sample { 0.9, 0.3, 2 }, Sample { -0.9, 0.3, 3 },
             Sample { 0.5, 0.5, 0 }, Sample { -0.5, -0.5, 1 } })
        EXPECT_EQ(MotionManager::kindOf(s.x, s.y), s.kind) << s.x << "," << s.y;

    launch();
    engine->clearOperations();
    auto& orientation = ui::DeviceOrientationCenter::shared();
    // The sent list is cumulative, as rotations() reads everything since the clear above. A step
    // that sends nothing therefore repeats the list of the step before it.
    struct Step {
        services::MotionSensor::Gravity gravity;
        int64_t orient;
        std::vector<int64_t> sent;
    };
    const Step steps[] = {
        { { 0, 1, 0 }, 2, {} }, // upside down: nothing to the engine
        { { 0, -1, 0 }, 1, { 90 } }, // upright again
        { { 0, -1, 0 }, 1, { 90 } }, // no change, nothing sent
        { { 1, 0, 0 }, 3, { 90, 0 } },
        { { -1, 0, 0 }, 4, { 90, 0, 180 } },
    };
    for (const Step& step : steps) {
        services::MotionSensor::setGravity(step.gravity);
        // Read just before time advances, so the difference belongs to this step alone: 0.1
        // seconds yields one sample and thus one forced portrait.
        const uint64_t forced = orientation.forcedCount();
        advance(0.1);
        EXPECT_EQ(app->orient(), step.orient);
        EXPECT_EQ(rotations(), step.sent);
        EXPECT_EQ(orientation.forcedCount(), forced + 1); // portrait on every sample
    }
    EXPECT_EQ(app->supportedInterfaceOrientations(ui::Application::shared(), nullptr), ui::OrientationMask::Portrait);

    // While a call allows landscape nothing is forced, and only landscape is offered.
    app->setAllowRotation(true);
    const uint64_t forced = orientation.forcedCount();
    // Three times the interval that gave one sample above, so a forced orientation would have had
    // several chances to show in the count.
    advance(0.3);
    EXPECT_EQ(orientation.forcedCount(), forced);
    EXPECT_EQ(app->supportedInterfaceOrientations(ui::Application::shared(), nullptr), ui::OrientationMask::Landscape);

    // The front camera turns the other way.
    engine->switchCamera(); // back to "in_video:0"
    // Drops the rotations recorded so far. The device was last held sideways, so turning it
    // upright is a change and sends one value: 270 here, where the rear camera got 90. Landscape
    // is still allowed, which shows that rotations go out even when portrait is not forced.
    engine->clearOperations();
    services::MotionSensor::setGravity({ 0, -1, 0 });
    advance(0.1);
    EXPECT_EQ(rotations(), std::vector<int64_t> { 270 });
}

// Walks through the background twice, first signed out and then signed in, because a background
// task is started only for a signed-in user.
TEST_F(LaunchTest, TheBackgroundKeepsASignedInApplicationRunning)
{
    launch();
    auto& application = ui::Application::shared();
    // The camera is switched on first, so that finding it off afterwards is the work of entering
    // the background.
    engine->enableCamera(true);
    application.enterBackground();
    EXPECT_FALSE(engine->cameraEnabled());
    EXPECT_EQ(application.backgroundTaskCount(), 0u); // not signed in

    application.enterForeground();
    app->setIsLogined(true);
    // Planted for the last check of this test, where returning to the foreground sets the badge
    // back to 0.
    application.setApplicationIconBadgeNumber(3);
    // The main loop may already hold other timers, so the checks below compare with this count
    // instead of a fixed number.
    const size_t timers = foundation::RunLoop::main().timerCount();
    application.enterBackground();
    EXPECT_EQ(application.backgroundTaskCount(), 1u);
    EXPECT_EQ(foundation::RunLoop::main().timerCount(), timers + 1);
    // A second start ends the first task and its timer.
    app->setupBackground(application);
    EXPECT_EQ(application.backgroundTaskCount(), 1u);
    EXPECT_EQ(foundation::RunLoop::main().timerCount(), timers + 1);
    // The time is up: the task and its timer end.
    application.expireBackgroundTasks();
    EXPECT_EQ(application.backgroundTaskCount(), 0u);
    EXPECT_EQ(foundation::RunLoop::main().timerCount(), timers);
    // The stored id must go back to the invalid value, or the delegate would still refer to a task
    // that has ended.
    EXPECT_EQ(app->bgTask(), ui::Application::invalidBackgroundTask);

    application.enterForeground();
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
}

// The same payload is delivered in three application states, active, inactive and background,
// since the state decides what the delegate does with it.
TEST_F(LaunchTest, PushesWhileRunning)
{
    launch();
    auto& application = ui::Application::shared();
    const nlohmann::json push = { { "aps", { { "alert", "Meeting 8001 starts" } } }, { "meeting", 8001 } };

    // Active: shown as a local notification at once.
    app->didReceiveRemoteNotification(application, push);
    auto pending = UserNotificationCenter::current().pendingRequests();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].content.body, "Meeting 8001 starts");
    EXPECT_EQ(pending[0].content.sound, "ringtone.wav");
    // The whole payload travels with the local notification, so its "meeting" entry is still there
    // after the alert text was taken out as the body.
    EXPECT_EQ(pending[0].content.userInfo, push);
    EXPECT_EQ(pending[0].delaySeconds, 0);

    // Tapped while inactive: the sign-in screen only when no one is signed in.
    auto* first = signInScreen();
    application.resignActive();
    storeAccount(true);
    app->didReceiveRemoteNotification(application, push);
    // The same pointer as before means the sign-in screen was left in place rather than rebuilt.
    EXPECT_EQ(signInScreen(), first);
    storeAccount(false);
    // The stored account has just changed; resetting the manager keeps the second tap from being
    // answered with sign-in state left from the first.
    CloudManager::sharedInstance()->resetForTesting();
    app->didReceiveRemoteNotification(application, push);
    EXPECT_NE(signInScreen(), nullptr);
    EXPECT_NE(signInScreen(), first);

    // In the background: the plain form does nothing, the fetch form keeps the
    // application running and reports new data.
    application.becomeActive();
    application.enterBackground();
    // The request from the active case is still pending. It is removed so that the empty list
    // below speaks for the background push alone.
    UserNotificationCenter::current().removeAllPendingRequests();
    app->didReceiveRemoteNotification(application, push);
    EXPECT_TRUE(UserNotificationCenter::current().pendingRequests().empty());
    // Empty until the completion handler runs, so the comparison also fails if the handler is
    // never called. Nothing is pumped in between: the handler must answer before the method
    // returns.
    std::optional<ui::BackgroundFetchResult> result;
    app->didReceiveRemoteNotification(application, push, [&](ui::BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(result, ui::BackgroundFetchResult::NewData);
    EXPECT_EQ(application.backgroundTaskCount(), 1u);
}

TEST_F(LaunchTest, ShareAnswers)
{
    launch();
    auto& application = ui::Application::shared();
    SendMessageToWXResp failed;
    failed.errCode = WXErrCodeUserCancel;
    // No dashboard yet (the first one of the process is kept): even a failed share opens it.
    if (!DashBoardViewController::getInstance()) {
        // Runs only if no earlier test in this process has created the dashboard, so the test
        // works alone as well as after others.
        app->onResp(failed);
        auto opened = std::dynamic_pointer_cast<DashBoardViewController>(app->window()->rootViewController());
        ASSERT_NE(opened, nullptr);
        // Asks for the view of the newly opened dashboard; right after this the shared instance is
        // required to exist.
        opened->view();
    }
    ASSERT_NE(DashBoardViewController::getInstance(), nullptr);
    // The error code keeps its default, which the delegate takes as success.
    SendMessageToWXResp done;
    app->onResp(done);
    auto dashboard = std::dynamic_pointer_cast<DashBoardViewController>(app->window()->rootViewController());
    ASSERT_NE(dashboard, nullptr);
    // With a dashboard a failure is only told; a success opens the dashboard.
    app->window()->setRootViewController(std::make_shared<ui::ViewController>());
    // The root was just replaced by a plain controller, so a dashboard found there afterwards can
    // only come from this answer.
    app->onResp(failed);
    EXPECT_EQ(std::dynamic_pointer_cast<DashBoardViewController>(app->window()->rootViewController()), nullptr);
    app->onResp(done);
    // The shared root navigation is now the dashboard's "me" tab, which builds a dashboard
    // of its own.
    EXPECT_NE(std::dynamic_pointer_cast<DashBoardViewController>(app->window()->rootViewController()), nullptr);
    // Other answers are ignored.
    BaseResp other;
    // The plain root is set again for the same reason. The answer is a bare BaseResp, not the
    // share response type, so the root must stay as it is.
    app->window()->setRootViewController(std::make_shared<ui::ViewController>());
    app->onResp(other);
    EXPECT_EQ(std::dynamic_pointer_cast<DashBoardViewController>(app->window()->rootViewController()), nullptr);
    (void)application;
}

} // namespace
