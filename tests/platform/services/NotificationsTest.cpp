/*
 * Checks how permission answers, device tokens, local notifications, VoIP pushes and the
 * microphone permission reach their callers. The services are shared objects, so the fixture
 * resets the notification center and audio session around each test. Several answers come back
 * through the main run loop, so a test has to run that loop before it compares what was recorded.
 */
#include "support/UiFixture.h"

#include "platform/services/AudioSession.h"
#include "platform/services/PushRegistry.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/KeyboardManager.h"

#include <atomic>
#include <string>
#include <vector>

using services::PushRegistry;
using services::UserNotificationCenter;

namespace {

class Notifications : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        UserNotificationCenter::current().reset();
        services::AudioSession::sharedInstance().reset();
    }
    void TearDown() override
    {
        UserNotificationCenter::current().reset();
        services::AudioSession::sharedInstance().reset();
        UiFixture::TearDown();
    }
};

// A delegate that asks for permission and, once asked, registers for pushes on the main
// queue whatever the answer, as the application does at launch.
struct Launcher : ui::ApplicationDelegate {
    std::vector<std::string> events;
    std::atomic<bool> answered{false};
    // Starts as true so that the test's expectation of false can hold only if the callback really
    // ran and found itself off the main thread.
    bool answeredOnMain = true;
    void ask()
    {
        UserNotificationCenter::current().requestAuthorization(
            UserNotificationCenter::Alert | UserNotificationCenter::Badge | UserNotificationCenter::Sound,
            [this](bool granted, const std::optional<std::string>& error) {
                answeredOnMain = foundation::RunLoop::isMainThread();
                // The answer arrives off the main thread, so the event list and the registration
                // are moved to the main queue. The block captures a bare this, so the launcher has
                // to live until it has run; the test waits for answered before letting go.
                foundation::dispatchMain([this, granted, error] {
                    events.push_back(std::string("permission ") + (granted ? "granted" : "refused") + (error ? " " + *error : ""));
                    // Registration depends on the error alone, not on granted: a refusal still
                    // leads to a token, an error does not.
                    if (!error)
                        ui::Application::shared().registerForRemoteNotifications();
                    // Set last, so whoever sees it true also finds the permission event recorded
                    // and the registration already requested. The token itself may still be on its
                    // way.
                    answered = true;
                });
            });
    }
    void didRegisterForRemoteNotifications(ui::Application&, const std::string& token) override
    {
        events.push_back("token of " + std::to_string(token.size()) + " bytes");
    }
};

TEST_F(Notifications, APermissionAnswerLeadsToTheDeviceToken)
{
    // One permission answer and what must follow from it. In the third case granted is true but an
    // error comes with it: the callback is told refused, no token follows and the status stays
    // NotDetermined.
    struct Case {
        bool granted;
        std::optional<std::string> error;
        std::vector<std::string> events;
        UserNotificationCenter::AuthorizationStatus status;
    } cases[] = {
        {true, std::nullopt, {"permission granted", "token of 32 bytes"}, UserNotificationCenter::AuthorizationStatus::Authorized},
        {false, std::nullopt, {"permission refused", "token of 32 bytes"}, UserNotificationCenter::AuthorizationStatus::Denied},
        {true, "no service", {"permission refused no service"}, UserNotificationCenter::AuthorizationStatus::NotDetermined},
    };
    for (const auto& c : cases) {
        // Forgets the previous case's answer, so that each status below stems from its own case.
        UserNotificationCenter::current().reset();
        UserNotificationCenter::current().setAuthorizationAnswer(c.granted, c.error);
        // A new launcher for each case starts with an empty event list and with answered false, so
        // the wait below cannot end on an old answer.
        auto launcher = std::make_shared<Launcher>();
        ui::Application::shared().setDelegate(launcher);
        launcher->ask();
        ASSERT_TRUE(pumpUntil([&] { return launcher->answered.load(); }));
        // The token can still be queued when answered turns true, so the loop runs once more
        // before the events are compared.
        foundation::RunLoop::main().runPending();
        EXPECT_EQ(launcher->events, c.events);
        EXPECT_FALSE(launcher->answeredOnMain);
        EXPECT_EQ(UserNotificationCenter::current().authorizationStatus(), c.status);
    }
    // The last case ended in an error, so no options may remain authorized, although the first
    // case was granted three.
    EXPECT_EQ(UserNotificationCenter::current().authorizedOptions(), 0u);
}

TEST_F(Notifications, LocalNotificationsArePendingUntilCancelled)
{
    auto& center = UserNotificationCenter::current();
    center.addRequest({"push", {"", "Incoming call", "ringtone.wav", {{"aps", {{"alert", "Incoming call"}}}}}});
    center.addRequest({"push", {"", "Second call", "ringtone.wav", {}}}); // same identifier: replaced
    center.addRequest({"other", {"", "x", "", {}}});
    auto pending = center.pendingRequests();
    // Three requests were added but two remain: the second "push" took the place of the first and
    // still comes ahead of "other".
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].identifier, "push");
    EXPECT_EQ(pending[0].content.body, "Second call");
    EXPECT_EQ(pending[0].content.sound, "ringtone.wav");
    EXPECT_EQ(pending[1].identifier, "other");
    center.removeAllPendingRequests();
    EXPECT_TRUE(center.pendingRequests().empty());
}

TEST_F(Notifications, TheVoIPRegistryAnswersWithItsTokenAndDeliversPushes)
{
    struct Voip : PushRegistry::Delegate {
        std::vector<std::string> events;
        void didUpdatePushCredentials(PushRegistry&, const std::string& token, const std::string& type) override
        {
            // The byte goes through unsigned char because plain char may be signed, and 160 would
            // then print as -96.
            events.push_back("token " + std::to_string(static_cast<unsigned char>(token[0])) + " " + type);
        }
        void didReceiveIncomingPush(PushRegistry&, const nlohmann::json& payload, const std::string&) override
        {
            events.push_back("push " + payload.dump());
        }
        void didInvalidatePushToken(PushRegistry&, const std::string&) override { events.push_back("invalidated"); }
    } delegate;
    auto registry = std::make_shared<PushRegistry>(foundation::RunLoop::main());
    // The registry gets a plain address. The delegate is declared before the registry and is
    // therefore destroyed after it.
    registry->setDelegate(&delegate);
    registry->deliverIncomingPush({{"x", 1}}); // not registered yet: dropped
    // Asking for the type is what starts registration; the token is looked up once the loop has
    // run.
    registry->setDesiredPushTypes({PushRegistry::voIPType});
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(registry->pushToken(PushRegistry::voIPType).size(), 32u);
    registry->deliverIncomingPush({{"x", 2}});
    foundation::RunLoop::main().runPending();
    // Taking the type back ends the registration. The events are compared without another run of
    // the loop, so the invalidation has to reach the delegate within this call.
    registry->setDesiredPushTypes({});
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"token 160 PKPushTypeVoIP", "push {\"x\":2}", "invalidated"}));
}

TEST_F(Notifications, RecordPermissionIsAskedOnceAndTheKeyboardManagerKeepsItsSettings)
{
    auto& session = services::AudioSession::sharedInstance();
    using P = services::AudioSession::RecordPermission;
    EXPECT_EQ(session.recordPermission(), P::Undetermined);
    session.setRecordPermissionAnswer(false);
    std::vector<bool> answers;
    // The first request settles the permission as refused. The second one, made after the
    // simulated answer was changed to true, must still report false, hence two false answers.
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    session.setRecordPermissionAnswer(true); // too late: the user already answered
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    // Both callbacks wait for the main loop, even the second, whose answer is already settled.
    EXPECT_TRUE(answers.empty());
    foundation::RunLoop::main().runPending();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(session.recordPermission(), P::Denied);

    auto& keyboard = ui::KeyboardManager::shared();
    keyboard.setEnabled(false);
    keyboard.setToolbarTintColor(ui::Color::black());
    EXPECT_FALSE(keyboard.isEnabled());
    EXPECT_EQ(keyboard.toolbarTintColor(), ui::Color::black());
    // Restores the defaults of the shared manager, which also keeps the disabled state from
    // leaking into later tests.
    keyboard.reset();
    EXPECT_TRUE(keyboard.isEnabled());
}

} // namespace
