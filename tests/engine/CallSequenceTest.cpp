/*
 * Plays a table of call scenarios, each a list of acts with the state expected after the last one:
 * shown windows, rotation, requested orientation, ringing and notifications. A single test runs
 * the rows in order, and each act is settled before the next begins. The rows share one manager,
 * so the loop brings the call back to idle after each row and empties what was recorded.
 * Orientation requests pile up instead, and each row is judged from a mark taken at its start.
 */
#include "CallFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Orientation.h"

#include <optional>

namespace {

using fenwa::test::CallFixture;

// Joins go straight to the manager, answering, refusing and hanging up tap the real buttons, and
// the far end's acts are scripted on the engine. AnswerAtOnce only changes a setting, so it has to
// come before the Incoming it should affect.
enum class Act {
    Join, // an outgoing join of the text
    Visitor, // a visitor's join of the text
    Incoming, // the far end calls from the number
    AnswerAudio, // the incoming screen's buttons
    AnswerVideo,
    Refuse,
    HangUp, // the connecting screen's hang-up
    Connected, // the engine reports the call connected
    End, // the far end ends the call
    ForceClear, // the account signed in elsewhere
    AnswerAtOnce, // "set_Audio" on
};

// The defaults make { Act::Join } an audio call to 8001. Button taps, ForceClear and AnswerAtOnce
// ignore both values. Connected and End do not inherit them from the join, so a video row repeats
// the flag.
struct Step {
    Act act;
    bool video = false;
    std::string text = "8001";
};

// Describes the state after the last step only. To check a state in between, a shorter sequence
// gets a row of its own, as the dialling and connected rows do.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::string windows; // shown call windows with their levels
    bool rotation; // landscape allowed
    // Without a value the row must ask for no orientation at all. It does not mean that the
    // request is left unchecked.
    std::optional<ui::InterfaceOrientation> requested; // last device orientation asked for
    bool ring;
    std::vector<std::string> notifications;
};

constexpr auto Portrait = ui::InterfaceOrientation::Portrait;
constexpr auto LandscapeLeft = ui::InterfaceOrientation::LandscapeLeft;
// Written as literal texts, while the fixture records the manager's constants, so a changed
// constant makes the rows fail.
const std::vector<std::string> kNone {};
const std::vector<std::string> kAudioUp { "audioConferenceSuccess" };
const std::vector<std::string> kVideoUp { "videoConferenceSuccess" };
const std::vector<std::string> kEnded { "update_callhistory" };

// While dialling, even a video join shows the audio window with the connecting window above it at
// 2000; the video window comes with the connect. A video call answered at once shows no window
// until then, yet still rings.
const Sequence kSequences[] = {
    { "join audio: dialling", { { Act::Join } }, "audio:0 connect:2000", false, std::nullopt, true, kNone },
    { "join video: dialling", { { Act::Join, true } }, "audio:0 connect:2000", false, std::nullopt, true, kNone },
    { "join audio: connected", { { Act::Join }, { Act::Connected } }, "audio:0", false, std::nullopt, false,
        kAudioUp },
    { "join video: connected", { { Act::Join, true }, { Act::Connected, true } }, "video:0", true, LandscapeLeft,
        false, kVideoUp },
    { "join video: ended", { { Act::Join, true }, { Act::Connected, true }, { Act::End, true } }, "", false,
        Portrait, false, { "videoConferenceSuccess", "update_callhistory" } },
    { "hang-up while dialling", { { Act::Join }, { Act::HangUp } }, "", false, Portrait, false, kEnded },
    { "visitor: dialling", { { Act::Visitor, true, "8001@127.0.0.1:8443" } }, "audio:0 connect:2000", false,
        std::nullopt, true, kNone },
    { "visitor: connected", { { Act::Visitor, false, "8001*99@meet.example.org" }, { Act::Connected } }, "audio:0",
        false, std::nullopt, false, kAudioUp },
    { "incoming video: ringing", { { Act::Incoming, true, "8002" } }, "audio:0 comming:2000", false, std::nullopt,
        true, kNone },
    { "incoming: answered with video",
        { { Act::Incoming, true, "8002" }, { Act::AnswerVideo }, { Act::Connected, true, "8002" } }, "video:0", true,
        LandscapeLeft, false, kVideoUp },
    { "incoming: answered with audio",
        { { Act::Incoming, true, "8002" }, { Act::AnswerAudio }, { Act::Connected, false, "8002" } }, "audio:0",
        false, std::nullopt, false, kAudioUp },
    { "incoming: refused", { { Act::Incoming, false, "8002" }, { Act::Refuse } }, "", false, Portrait, false,
        kEnded },
    { "incoming video, answered at once", { { Act::AnswerAtOnce }, { Act::Incoming, true, "8002" } }, "", false,
        std::nullopt, true, kNone },
    { "incoming audio, answered at once", { { Act::AnswerAtOnce }, { Act::Incoming, false, "8002" } }, "audio:0",
        false, std::nullopt, true, kNone },
    { "incoming video, answered at once: connected",
        { { Act::AnswerAtOnce }, { Act::Incoming, true, "8002" }, { Act::Connected, true, "8002" } }, "video:0",
        true, LandscapeLeft, false, kVideoUp },
    { "forced sign-out outside a call", { { Act::ForceClear } }, "", false, Portrait, false, kNone },
    { "forced sign-out during a call waits", { { Act::Join }, { Act::Connected }, { Act::ForceClear } }, "audio:0",
        false, std::nullopt, false, kAudioUp },
    { "forced sign-out during a call, then the end",
        { { Act::Join }, { Act::Connected }, { Act::ForceClear }, { Act::End } }, "", false, Portrait, false,
        { "audioConferenceSuccess", "update_callhistory" } },
};

class CallSequenceTest : public CallFixture {
protected:
    // Settles after every act, so a tap finds the screen that the step before has brought up.
    void run(const Step& step)
    {
        switch (step.act) {
        case Act::Join:
            manager->joinMeetingWithUserName(step.text, step.text, step.video);
            break;
        case Act::Visitor:
            manager->anonymouseCallWithUserName("Guest", step.text, step.video);
            break;
        case Act::Incoming:
            // The last argument is the inverse of the video flag, as in the other call infos
            // below.
            engine->script().onCallIncoming(ZRCallInfo::make(step.text, "", !step.video));
            break;
        case Act::AnswerAudio:
            tap(manager->incomingVC()->buttonAudio());
            break;
        case Act::AnswerVideo:
            tap(manager->incomingVC()->buttonVideo());
            break;
        case Act::Refuse:
            tap(manager->incomingVC()->buttonCancel());
            break;
        case Act::HangUp:
            tap(manager->connectingViewController()->buttonCancel());
            break;
        case Act::Connected:
            engine->script().onCallConnected(ZRCallInfo::make(step.text, "", !step.video));
            break;
        case Act::End:
            engine->script().onCallEnd(ZRCallInfo::make(step.text, "", !step.video, ZRError::make(0, "")));
            break;
        case Act::ForceClear:
            engine->script().onSIPForceClear();
            break;
        case Act::AnswerAtOnce:
            // Stays set in the defaults after the row, so the loop removes the key again before
            // the next one.
            foundation::UserDefaults::standard().setBool(GlobalManager::kSetAudioKey, true);
            break;
        }
        settle();
    }
    static void tap(const std::shared_ptr<ui::Button>& button)
    {
        // A missing button is reported as a failure instead of being dereferenced. The ASSERT
        // leaves only this helper, so the remaining steps still run.
        ASSERT_TRUE(button);
        button->sendActions(ui::ControlEvent::TouchUpInside);
    }
};

TEST_F(CallSequenceTest, WindowsRotationRingAndNotificationsFollowEachSequence)
{
    for (const auto& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        // Marks where this row's requests begin. With 2 requests from earlier rows and 3 in all
        // afterwards, only the third is compared.
        const size_t asked = ui::Application::shared().requestedDeviceOrientations().size();
        for (const auto& step : sequence.steps)
            run(step);

        EXPECT_EQ(shownWindows(), sequence.windows);
        EXPECT_EQ(app->allowRotation(), sequence.rotation);
        const auto& all = ui::Application::shared().requestedDeviceOrientations();
        const std::vector<ui::InterfaceOrientation> requested(all.begin() + asked, all.end());
        // Only the last request counts, since a row may turn the device more than once: a video
        // call that ends asks for landscape first and for portrait later.
        if (sequence.requested) {
            ASSERT_FALSE(requested.empty());
            EXPECT_EQ(requested.back(), *sequence.requested);
        } else {
            EXPECT_TRUE(requested.empty());
        }
        // Being allowed to rotate is not enough: the screen must really be in landscape during a
        // video call and back in portrait otherwise.
        if (sequence.rotation)
            EXPECT_TRUE(ui::isLandscape(ui::Screen::main().orientation()));
        else
            EXPECT_EQ(ui::Screen::main().orientation(), Portrait);
        EXPECT_EQ(ringing(), sequence.ring);
        EXPECT_EQ(postedNotifications(), sequence.notifications);

        // The next sequence starts from idle: the far end drops what is left.
        manager->setIsConferenNow(false);
        // Needed for rows that stop while dialling, ringing or connected. For a row that is
        // already idle it changes no window.
        engine->script().onCallEnd(ZRCallInfo::make("0", "", true, ZRError::make(0, "")));
        settle();
        // Guards the next row: a window left over here would otherwise show up as that row's
        // failure.
        EXPECT_EQ(shownWindows(), "");
        foundation::UserDefaults::standard().remove(GlobalManager::kSetAudioKey);
        {
            // Cleared only after the closing end has settled, because that end can post
            // notifications of its own, which would be counted for the next row.
            std::lock_guard lock(notificationsMutex);
            notifications.clear();
        }
        engine->clearOperations();
    }
}

} // namespace
