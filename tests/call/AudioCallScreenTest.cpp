/*
 * Drives the audio call screen as a user and the call engine would: a number is dialled through
 * the call manager, the scripted engine reports the connection, and the labels, buttons, timers
 * and requests are checked. The shared helper leaves a connected screen with its first participant
 * count in place; tests of other starting states set up their own call or screen. Work finishes
 * asynchronously, so a step is followed by settling the queues, by moving the clock or by pumping
 * until a condition holds. The audio session is one object for the whole process and is reset
 * around each test.
 */
#include "ParticipantsFixture.h"

#include "call/MeetingManagementVC.h"
#include "call/popPartListsViewController.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Timer.h"
#include "platform/services/AudioSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using fenwa::test::ParticipantsFixture;
using services::AudioSession;

// A connected audio call of meeting 7001, dialled with its password.
class AudioCallScreenTest : public ParticipantsFixture {
protected:
    // The base class must be ready before anyone is seated. The flag marks a participant with
    // video, so this meeting counts as one video and two audio participants, three in all.
    void SetUp() override
    {
        ParticipantsFixture::SetUp();
        AudioSession::sharedInstance().reset();
        seat({ { "王芳", true }, { "Lena", false }, { "前台", false } });
    }
    // The test's own reference to the screen goes first, so nothing here still holds it while the
    // base class takes the rest down. Resetting the session keeps a speaker override or a headset
    // from leaking into the next test.
    void TearDown() override
    {
        screen.reset();
        AudioSession::sharedInstance().reset();
        ParticipantsFixture::TearDown();
    }
    // Brings the call to the state the connected tests start from. The dialling has to settle
    // before the engine reports the connection, and the connection has to settle before the screen
    // is looked at.
    void connect()
    {
        // The password travels behind an asterisk in the dialled string, while the connection
        // below reports number and password apart.
        manager->joinMeetingWithUserName(number + "*1234", "8001", false);
        settle();
        engine->script().onCallConnected(ZRCallInfo::make(number, "1234", true));
        settle();
        screen = manager->audioVC();
        ASSERT_TRUE(screen);
        // The first poll's answer.
        ASSERT_TRUE(pumpUntil([&] { return !screen->partsNumTxt()->text().empty(); }));
    }
    // True only when the button, the number and the icon are all visible. A false result therefore
    // means that at least one of them is hidden, not that all three are.
    bool countShown() const
    {
        return !screen->popBtn()->isHidden() && !screen->partsNumTxt()->isHidden() && !screen->icon_image()->isHidden();
    }

    std::shared_ptr<audioOnlyViewController> screen;
};

TEST_F(AudioCallScreenTest, ConnectionStartsTheElapsedTimeAndTheCountOfTheMeetingNumber)
{
    connect();
    // The clock label starts at one second rather than zero. The same text is expected again right
    // after the restart below, before anything is pumped.
    EXPECT_EQ(screen->totalTimerLabel()->text(), "00:00:01");
    EXPECT_EQ(screen->partsNumTxt()->text(), "3");
    EXPECT_TRUE(countShown());
    // The number alone is asked for, never the password.
    EXPECT_EQ(participantQueries(), (std::vector<std::string> { "/api/rest/v2.0/meetings/" + number + "/simpleparticipants" }));

    // A second connection leaves one timer of each, both started again.
    const auto clock = screen->timerSecond();
    // Both timers are kept as copies of the pointers, because the screen replaces its own and the
    // old ones could not be asked afterwards whether they were stopped.
    const auto poll = screen->peopleTimer();
    foundation::NotificationCenter::defaultCenter().post("audioConferenceSuccess");
    EXPECT_FALSE(clock->isValid());
    EXPECT_FALSE(poll->isValid());
    EXPECT_TRUE(screen->timerSecond()->isValid());
    EXPECT_TRUE(screen->peopleTimer()->isValid());
    // The elapsed time starts over with the new timer instead of running on from the first
    // connection.
    EXPECT_EQ(screen->totalTimerLabel()->text(), "00:00:01");

    // The meeting empties: the count goes, with no "0".
    seat({});
    // Moving the clock by five seconds makes the next poll due. Its answer comes later through the
    // server, hence the wait for the text to empty instead of a direct check.
    settle();
    uitest::advance(5);
    ASSERT_TRUE(pumpUntil([&] { return screen->partsNumTxt()->text().empty(); }));
    EXPECT_FALSE(countShown());
}

// The screen holds back a new participant query until the previous answer has arrived. Three
// direct calls in a row therefore cost one request, and a fourth, made after the answer, costs the
// second.
TEST_F(AudioCallScreenTest, PollSkipsItsTickWhileTheLastQueryStillRuns)
{
    connect();
    settle();
    // Connecting has already sent a query of its own; clearing the list lets the sizes below count
    // from zero.
    server->clearRequests();
    // Ticks due while a query runs ask nothing more.
    screen->updatePeopleCount();
    screen->updatePeopleCount();
    screen->updatePeopleCount();
    settle();
    EXPECT_EQ(participantQueries().size(), 1u);
    screen->updatePeopleCount();
    settle();
    EXPECT_EQ(participantQueries().size(), 2u);
}

// This server kind has to be set before dialling. The shared helper cannot be used here, since it
// waits for a count text that never comes without a poll.
TEST_F(AudioCallScreenTest, KsvServerKindHasNoPollAndNoCount)
{
    setServerKind("KSV");
    manager->joinMeetingWithUserName(number, "8001", false);
    settle();
    engine->script().onCallConnected(ZRCallInfo::make(number, "", true));
    settle();
    screen = manager->audioVC();
    // Either no timer at all or a stopped one will do, so the pointer is tested before it is
    // asked.
    EXPECT_FALSE(screen->peopleTimer() && screen->peopleTimer()->isValid());
    EXPECT_TRUE(screen->timerSecond()->isValid());
    EXPECT_FALSE(countShown());
    EXPECT_TRUE(screen->managerBg()->isHidden());
    // Calling the button's handler directly shows that even a press sends no query on this server
    // kind.
    screen->popoverView(screen->popBtn().get());
    settle();
    EXPECT_TRUE(participantQueries().empty());
    // A controllable meeting on such a server still keeps its entry hidden.
    screen->isshowMeetingManager(true);
    EXPECT_TRUE(screen->managerBg()->isHidden());
}

// The participant count and the control entry exclude each other: switching control on hides one
// and shows the other, and switching it off reverses both.
TEST_F(AudioCallScreenTest, ControllableMeetingSwapsTheCountForTheControlEntry)
{
    connect();
    EXPECT_TRUE(screen->managerBg()->isHidden());
    screen->isshowMeetingManager(true);
    EXPECT_FALSE(countShown());
    EXPECT_FALSE(screen->managerBg()->isHidden());
    screen->isshowMeetingManager(false);
    EXPECT_TRUE(countShown());
    EXPECT_TRUE(screen->managerBg()->isHidden());

    // The control page waits hidden below the status bar until its entry is pressed.
    auto page = screen->meetingManageView()->view();
    // The page's view exists from the start and is only uncovered later. Its frame leaves 20
    // points at the top, so it is 647 high on a 667-point screen.
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(page->frame(), ui::Rect(0, 20, 375, 667 - 20));
    screen->meetingManageAction();
    EXPECT_FALSE(page->isHidden());
    // The last subview is drawn on top, so pressing the entry also has to bring the page to the
    // front, not merely unhide it.
    EXPECT_EQ(screen->view()->subviews().back(), page);
}

// A press disables the button at once, and half a second later it works again, which keeps a
// double press from asking twice. The list itself appears only when the server's answer arrives.
TEST_F(AudioCallScreenTest, ParticipantsButtonOpensTheListAndRestsHalfASecond)
{
    connect();
    ASSERT_TRUE(uitest::tap(*screen->popBtn()));
    EXPECT_FALSE(screen->popBtn()->isUserInteractionEnabled());
    // Asking whether the view is loaded comes first, so that the wait does not itself touch the
    // view before the screen has opened the list.
    ASSERT_TRUE(pumpUntil([&] { return screen->popPartListsViewController()->isViewLoaded()
                                    && !screen->popPartListsViewController()->view()->isHidden()
                                    && screen->popPartListsViewController()->view()->superview(); }));
    auto list = screen->popPartListsViewController();
    // One seated participant has video and two do not, which gives the two tab titles.
    EXPECT_EQ(list->videoTabBtn().title(ui::ControlState::Normal), "Video(1)");
    EXPECT_EQ(list->audioTabBtn().title(ui::ControlState::Normal), "Audio(2)");
    // Portrait: the whole screen.
    uitest::pump();
    EXPECT_EQ(list->view()->frame(), ui::Rect(0, 0, 375, 667));
    uitest::advance(0.5);
    EXPECT_TRUE(screen->popBtn()->isUserInteractionEnabled());

    // A list the server client reports for another screen opens this one as well.
    list->hideView();
    seat({ { "A", true }, { "B", true } });
    cloud->asyncFetchMcsParticipants(number, true);
    // The list was hidden just before, so its reappearing can only come from this fetch, which no
    // button press started.
    ASSERT_TRUE(pumpUntil([&] { return !list->view()->isHidden(); }));
    EXPECT_EQ(list->videoTabBtn().title(ui::ControlState::Normal), "Video(2)");
    EXPECT_EQ(list->audioTabBtn().title(ui::ControlState::Normal), "Audio(0)");
}

TEST_F(AudioCallScreenTest, MicrophoneButtonTogglesTheEngineAndTheBanner)
{
    connect();
    EXPECT_TRUE(screen->muteLabel()->isHidden());
    ASSERT_TRUE(uitest::tap(*screen->muteMicBtn()));
    EXPECT_FALSE(engine->micEnabled());
    EXPECT_FALSE(screen->muteLabel()->isHidden());
    // The banner tells the present state, while the label under the button names what the next
    // press will do.
    EXPECT_EQ(screen->muteLabel()->text(), "Your microphone is off");
    EXPECT_EQ(screen->muteMicLabel()->text(), "Unmute");
    EXPECT_EQ(screen->muteMicBtn()->backgroundImage(ui::ControlState::Normal)->name(), "icon_mute_off");
    uitest::tap(*screen->muteMicBtn());
    EXPECT_TRUE(engine->micEnabled());
    EXPECT_TRUE(screen->muteLabel()->isHidden());
    EXPECT_EQ(screen->muteMicLabel()->text(), "Mute");

    // Earlier operations are dropped so that the count below covers this press alone.
    engine->clearOperations();
    ASSERT_TRUE(uitest::tap(*screen->buttonCancel()));
    EXPECT_EQ(operationsNamed("hangUp").size(), 1u);
}

// The speaker button works by overriding the output port and leaves category, mode and options as
// the call set them. With a headset connected a press has no effect: the button stays unselected
// and the override stays off.
TEST_F(AudioCallScreenTest, LoudspeakerGoesToTheSpeakerAndBackUnlessAHeadsetIsIn)
{
    connect();
    auto& session = AudioSession::sharedInstance();
    // The session as a call sets it up, calls allowed to reach a Bluetooth headset.
    session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::Mode::VoiceChat,
        AudioSession::AllowBluetooth);
    auto& speaker = *screen->muteSpeakerBtn();
    ASSERT_TRUE(uitest::tap(speaker));
    EXPECT_TRUE(speaker.isSelected());
    EXPECT_EQ(session.category(), AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.outputOverride(), AudioSession::PortOverride::Speaker);
    EXPECT_TRUE(session.isActive());
    EXPECT_FALSE(screen->AnswerLbl()->isHidden());
    EXPECT_EQ(speaker.backgroundImage(ui::ControlState::Selected)->name(), "icon_handsfree_off.png");
    uitest::tap(speaker);
    EXPECT_FALSE(speaker.isSelected());
    EXPECT_EQ(session.outputOverride(), AudioSession::PortOverride::None);
    EXPECT_TRUE(screen->AnswerLbl()->isHidden());
    // The press changed the output only, not what the call's session allows.
    EXPECT_EQ(session.mode(), AudioSession::Mode::VoiceChat);
    EXPECT_EQ(session.categoryOptions(), unsigned(AudioSession::AllowBluetooth));

    // A failed category change is only logged: the route still changes.
    session.failNextCategoryChange("busy");
    uitest::tap(speaker);
    EXPECT_EQ(session.outputOverride(), AudioSession::PortOverride::Speaker);
    // Switches the speaker off again, so the headset loop starts from an unselected button and no
    // override.
    uitest::tap(speaker);

    for (auto headset : { AudioSession::Accessory::WiredHeadset, AudioSession::Accessory::BluetoothHeadset }) {
        SCOPED_TRACE(static_cast<int>(headset));
        session.setAccessory(headset);
        uitest::tap(speaker);
        EXPECT_FALSE(speaker.isSelected());
        EXPECT_EQ(session.outputOverride(), AudioSession::PortOverride::None);
        EXPECT_TRUE(screen->AnswerLbl()->isHidden());
    }
}

TEST_F(AudioCallScreenTest, WhiteboardEntryReopensTheRunningBoard)
{
    connect();
    auto board = manager->whiteManagerVC()->view();
    EXPECT_TRUE(board->isHidden());
    // The entry is uncovered by hand, as no board was opened in this call; a hidden view could not
    // take the tap.
    screen->showWhiteboardView()->setHidden(false);
    ASSERT_TRUE(uitest::tap(*screen->showWhiteboardView()));
    EXPECT_FALSE(board->isHidden());
    EXPECT_TRUE(screen->showWhiteboardView()->isHidden());
}

// Fills the screen without any call. A missing name leaves the label empty rather than showing the
// number, while the dialled string is kept whole, password included.
TEST_F(AudioCallScreenTest, FillingShowsTheRoundPictureAndTheNameAboveTheCentre)
{
    auto audio = manager->audioVC();
    audio->viewDidShowDisPlayName(std::nullopt, std::nullopt, number + "*1234");
    EXPECT_EQ(audio->labelCallName()->text(), "");
    EXPECT_EQ(audio->sipName(), number + "*1234");
    EXPECT_EQ(audio->photoImage()->image()->name(), "img_default.png");
    EXPECT_EQ(audio->backgroundImg()->image()->name(), "wallpaper.png");
    EXPECT_DOUBLE_EQ(audio->backgroundLayer()->alpha(), 0.6);
    EXPECT_DOUBLE_EQ(audio->photoImage()->layer().cornerRadius(), 50);
    // The border's radius is four points larger than the picture's, which leaves a ring around it.
    EXPECT_DOUBLE_EQ(audio->imageBorder()->layer().cornerRadius(), 54);
    EXPECT_DOUBLE_EQ(audio->callNameSize(), -140);
    EXPECT_TRUE(audio->ownerImage()->isHidden());
    EXPECT_FALSE(audio->popBtn()->isHidden());
    // The hang-up button is switched off here and comes back with the next filling.
    audio->updateHangUpButtonState();
    EXPECT_FALSE(audio->buttonCancel()->isEnabled());
    audio->viewDidShowDisPlayName("Li Lei", std::nullopt, number);
    EXPECT_TRUE(audio->buttonCancel()->isEnabled());
    EXPECT_EQ(audio->labelCallName()->text(), "Li Lei");
    // The screen has been filled twice by now, and a single recognizer shows that a repeated
    // filling does not attach another one.
    EXPECT_EQ(audio->callQualityImg()->gestureRecognizers().size(), 1u);
}

TEST_F(AudioCallScreenTest, TabletHidesTheLoudspeakerAndShowsItsOwnHangUp)
{
    // Device model and screen size must be in place before the screen is created, so this test
    // builds its own instead of taking the manager's.
    foundation::Device::current().setModel("iPad");
    ui::Screen::main().configure(ui::Screen::padSize, 2);
    auto pad = std::make_shared<audioOnlyViewController>();
    pad->view();
    EXPECT_TRUE(pad->muteSpeakerBtn()->isHidden());
    EXPECT_TRUE(pad->speakerLbl()->isHidden());
    EXPECT_TRUE(pad->buttonCancel()->isHidden());
    EXPECT_FALSE(pad->padBtnCancel()->isHidden());
    EXPECT_EQ(pad->padCancelLbl()->text(), "Hang up");
    // A third of the 768-point width less 70 gives 186. The mute button starts there, and the
    // hang-up button ends the same distance from the right edge, at 582.
    EXPECT_DOUBLE_EQ(pad->muteLeading(), 768.0 / 3 - 70);
    EXPECT_DOUBLE_EQ(pad->muteMicBtn()->frame().x(), 768.0 / 3 - 70);
    EXPECT_DOUBLE_EQ(pad->padBtnCancel()->frame().maxX(), 768 - (768.0 / 3 - 70));
    // The main screen is shared by all tests. Only non-fatal checks come before this line, so a
    // failed one does not keep the size from being put back.
    ui::Screen::main().reset();
}

} // namespace
