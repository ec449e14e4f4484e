/*
 * Follows a call from the dashboard through the call screen to the engine and back to its end.
 * dialCall() turns the dialled text or the point-to-point callee into a conference, gives it to
 * the call screen and sends the engine a sequence of operations, which the tests read from the
 * engine's record. The dashboard, call screen and call window are made once and shared through the
 * root navigation, so closing a call hides the window and forgets the callee. Dialling needs a
 * signed-in record, and delayed effects appear only when a test advances the clock.
 */
#include "app/DashBoardFixture.h"

#include "call/VideoViewController.h"
#include "call/VideosLayoutViewController.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/Contact.h"
#include "meetings/JoinMeetingActionViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <cmath>
#include <set>
#include <numbers>

namespace {

class DashBoardCallsTest : public fenwa::test::DashBoardFixture {
protected:
    void SetUp() override
    {
        DashBoardFixture::SetUp();
        dashboard = showDashboard();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use
        // dashboard unchecked.
        ASSERT_NE(dashboard, nullptr);
        // Lets the work started by loading finish before the record is cleared; otherwise its
        // operations would mix with those a test causes.
        uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
        uitest::pump();
        engine()->clearOperations();
    }
    // The call screen and its window live in the shared root navigation, which is the me
    // tab's container once that tab has loaded.
    std::shared_ptr<VideosLayoutViewController> screen() const { return dashboard->videosLayoutVC(); }
    std::shared_ptr<ui::Window> callWindow() const { return dashboard->videoWindow(); }
    // The engine operations from the first of these names on, in order.
    static std::vector<std::string> dialCalls()
    {
        // Operations outside this set are dropped, so unrelated ones don't disturb the comparisons
        // of order. A new dialling step must be added here, or these tests won't see it.
        static const std::set<std::string> dial = { "setRemoteVideoWindow", "setLocalVideoWindow", "enableCamera",
            "enableMic", "setMaxRecvVideo", "switchCamera", "dialOut", "setDeviceRotation", "joinConference" };
        std::vector<std::string> names;
        for (const auto& name : engineCalls())
            if (dial.count(name))
                names.push_back(name);
        return names;
    }
    static nlohmann::json lastArgs(const std::string& name)
    {
        // Stays null if the operation was not recorded, which makes a comparison fail; with
        // several of one name the last wins.
        nlohmann::json args;
        for (const auto& op : engine()->operations())
            if (op.name == name)
                args = op.args;
        return args;
    }
    static std::shared_ptr<Contact> contact(const std::string& name, const std::string& number)
    {
        auto person = std::make_shared<Contact>();
        person->setName(name);
        person->setCallNumber(number);
        return person;
    }

    std::shared_ptr<DashBoardViewController> dashboard;
};

TEST(DashBoardDialText, ConferenceFromTheDialledText)
{
    // The text is cut at the first "@", and what is left is split at "*": the first part is the
    // name, the second the password, and a third is ignored. So "8001*4321*extra" gives 8001 and
    // 4321.
    struct Case {
        const char* text;
        const char* name;
        const char* password;
        // 0 stands for a name that is not a number.
        int64_t numericId;
    } cases[] = {
        { "8001", "8001", "", 8001 },
        { "8001*4321", "8001", "4321", 8001 },
        { "8001*4321*extra", "8001", "4321", 8001 },
        { "8001*", "8001", "", 8001 },
        { "8001*4321@meet.example.com", "8001", "4321", 8001 },
        { "8001@meet.example.com", "8001", "", 8001 },
        { "8001@meet.example.com*4321", "8001", "", 8001 }, // a "*" after the "@" is no password
        { "alice", "alice", "", 0 },
        { "", "", "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto conf = DashBoardViewController::conferenceForDial(c.text, nullptr);
        EXPECT_EQ(conf->name(), c.name);
        EXPECT_EQ(conf->confPassword(), c.password);
        EXPECT_EQ(conf->numericId(), c.numericId);
    }
    // A callee takes precedence over the text: name and number come from the contact, and the
    // "*4321" in the text gives no password.
    Contact callee;
    callee.setName("Lena Berg");
    callee.setCallNumber("6005");
    auto conf = DashBoardViewController::conferenceForDial("8001*4321", &callee);
    EXPECT_EQ(conf->name(), "Lena Berg");
    EXPECT_EQ(conf->numericId(), 6005);
    EXPECT_EQ(conf->confPassword(), "");
}

TEST_F(DashBoardCallsTest, TheCallScreenAndItsWindowAreMadeOnceInLandscape)
{
    auto shared = RootNavigationViewController::sharedInstance();
    EXPECT_EQ(shared, dashboard->viewControllers()[DashBoardViewController::kMeTab]);
    auto callScreen = shared->videosLayoutVC();
    auto window = shared->videoWindow();
    ASSERT_TRUE(callScreen && window);
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->backgroundColor(), ui::Color::whiteColor());
    EXPECT_EQ(window->frame(), ui::Rect(0, 0, 375, 667));
    // The frame is the box around the turned window, so bounds of 667 by 375 under a quarter turn
    // give a frame of 375 by 667.
    EXPECT_NEAR(window->bounds().width(), 667, 1e-9);
    EXPECT_NEAR(window->bounds().height(), 375, 1e-9);
    EXPECT_NEAR(std::atan2(window->transform().b, window->transform().a), std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(callScreen->view()->frame().size, (ui::Size { 667, 375 }));
    EXPECT_EQ(callScreen->view()->superview(), window.get());

    // A second call must keep the existing pair, since the view tree and the dashboard already
    // refer to it.
    dashboard->initVideoView();
    EXPECT_EQ(shared->videosLayoutVC(), callScreen);
    EXPECT_EQ(shared->videoWindow(), window);
}

TEST_F(DashBoardCallsTest, AudioDialJoinsWithTheWholeTextAndKeepsTheWindowHidden)
{
    // Without this record dialCall() stops before it reaches the engine, as the next test shows.
    holdSignedInRecord();
    dashboard->dialCall("8001*4321", false, nullptr);
    // An audio call sets no video windows and no limit on received pictures, and with no callee it
    // goes through joinConference instead of dialOut.
    EXPECT_EQ(dialCalls(), (std::vector<std::string> {
                               "enableCamera", "enableMic", "switchCamera", "setDeviceRotation", "joinConference" }));
    EXPECT_EQ(lastArgs("enableCamera")["enabled"], false);
    EXPECT_EQ(lastArgs("setDeviceRotation")["degrees"], 180);
    // The engine gets the dialled text in one piece with an empty password, while the conference
    // on the call screen holds it split into 8001 and 4321.
    EXPECT_EQ(lastArgs("joinConference"),
        (nlohmann::json { { "conference", "8001*4321" }, { "display_name", "Wang Fang" }, { "password", "" } }));
    EXPECT_TRUE(callWindow()->isHidden());
    ASSERT_NE(screen()->conf(), nullptr);
    EXPECT_EQ(screen()->conf()->name(), "8001");
    EXPECT_EQ(screen()->conf()->confPassword(), "4321");
    EXPECT_EQ(screen()->conf()->numericId(), 8001);
    // Holds the conference passed to dialCall(), not the one built from the text, so it is null
    // here.
    EXPECT_EQ(dashboard->enterConf(), nullptr);
}

TEST_F(DashBoardCallsTest, NothingIsDialledSignedOutOrForAnEmptyNumber)
{
    dashboard->dialCall("8001", true, nullptr);
    EXPECT_TRUE(dialCalls().empty());
    // Signed out, the dial ends before the call screen is given a conference; with an empty number
    // it ends after that step, as the second half shows.
    EXPECT_EQ(screen()->conf(), nullptr);

    holdSignedInRecord();
    auto given = std::make_shared<Conference>();
    given->setName("Weekly review");
    dashboard->dialCall("", true, given);
    EXPECT_TRUE(dialCalls().empty());
    EXPECT_EQ(screen()->conf(), given); // still handed to the call screen
    EXPECT_EQ(dashboard->enterConf(), given);
    EXPECT_TRUE(callWindow()->isHidden());
}

TEST_F(DashBoardCallsTest, VideoDialShowsTheWindowAndDialsInTheEnginesOrder)
{
    holdSignedInRecord();
    // The callee is what makes this a point-to-point call, so it has to be set before dialling.
    dashboard->setP2pCalledPerson(contact("Lena Berg", "6005"));
    // The record of animations is static; clearing it keeps a transition from the set-up from
    // being taken for this one.
    ui::View::clearRecordedAnimations();
    dashboard->dialCall("6005", true, nullptr);
    EXPECT_FALSE(callWindow()->isHidden());
    // The kind of transition takes three bits from bit 20 up, so the mask removes the other
    // options before the comparison.
    bool flipped = false;
    for (const auto& animation : ui::View::recordedAnimations())
        flipped = flipped
            || (animation.kind == ui::AnimationRecord::Kind::Transition && animation.view.lock() == callWindow()
                && animation.duration == 0.6
                && (animation.options & (uint64_t(7) << 20)) == ui::AnimationOption::TransitionFlipFromRight);
    EXPECT_TRUE(flipped);
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    // The whole order is compared: both video windows are handed over before the camera starts,
    // and dialOut comes last.
    EXPECT_EQ(dialCalls(), (std::vector<std::string> { "setRemoteVideoWindow", "setLocalVideoWindow", "enableCamera",
                               "enableMic", "setMaxRecvVideo", "switchCamera", "dialOut" }));
    EXPECT_EQ(lastArgs("dialOut"), (nlohmann::json { { "number", "6005" }, { "video", true } }));
    EXPECT_EQ(lastArgs("setMaxRecvVideo")["count"], 1);
    EXPECT_EQ(screen()->conf()->name(), "Lena Berg");
    EXPECT_EQ(screen()->conf()->numericId(), 6005);

    // The status bar goes away with a delay of between 0.9 and 1.1 seconds after the dial, so it
    // is checked on both sides of that moment.
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    uitest::advance(0.9);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    uitest::advance(0.2);
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
}

TEST_F(DashBoardCallsTest, ClosingTheCallViewForgetsTheCallAndHidesTheWindowLater)
{
    holdSignedInRecord();
    dashboard->setP2pCalledPerson(contact("Lena Berg", "6005"));
    dashboard->dialCall("6005", true, std::make_shared<Conference>());
    // Long enough for the delayed hiding of the status bar to have happened, so that closing has
    // something to undo.
    uitest::advance(1.1);
    engine()->clearOperations();

    dashboard->closeVideoView();
    EXPECT_EQ(dashboard->p2pCalledPerson(), nullptr);
    EXPECT_EQ(dashboard->enterConf(), nullptr);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
    // The call's state is reset at once, but the window stays visible a little longer and is gone
    // within 0.35 seconds.
    EXPECT_FALSE(callWindow()->isHidden());
    uitest::advance(0.35);
    EXPECT_TRUE(callWindow()->isHidden());

    dashboard->closeVideoView(); // an already hidden window: no harm
    uitest::advance(0.35);
    EXPECT_TRUE(callWindow()->isHidden());
    EXPECT_TRUE(engineCalls().empty()); // nothing is sent to the engine
}

TEST_F(DashBoardCallsTest, HangingUpOnTheCallScreenClosesTheCallView)
{
    holdSignedInRecord();
    auto conf = std::make_shared<Conference>();
    conf->setName("Weekly review");
    dashboard->setP2pCalledPerson(contact("Lena Berg", "6005"));
    dashboard->dialCall("6005", true, conf);
    uitest::pump();
    EXPECT_EQ(screen()->videoTitleLabel()->text(), "Lena Berg"); // the callee's name, not the meeting's
    uitest::advance(1.1);

    // Called on the call screen, not on the dashboard: the same effects as closeVideoView() show
    // that the end of the call reaches the dashboard from there.
    screen()->hangup();
    EXPECT_EQ(dashboard->p2pCalledPerson(), nullptr);
    EXPECT_EQ(dashboard->enterConf(), nullptr);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
    uitest::advance(0.35);
    EXPECT_TRUE(callWindow()->isHidden());
}

TEST_F(DashBoardCallsTest, JoinNowSheetIsMadeOnceAndLaidOverTheTabs)
{
    dashboard->hideJoinMeetingView(); // none shown yet: nothing
    EXPECT_EQ(dashboard->joinMeeting(), nullptr);
    dashboard->showJoinMeetingView();
    dashboard->showJoinMeetingView();
    auto sheet = dashboard->joinMeeting();
    ASSERT_NE(sheet, nullptr);
    // Each comparison adds 0 or 1, so a view listed twice after the second show would give 2.
    size_t sheets = 0;
    for (const auto& view : dashboard->view()->subviews())
        sheets += view == sheet->view();
    EXPECT_EQ(sheets, 1u);
    // The last subview is drawn on top, which is what puts the sheet over the tabs.
    EXPECT_EQ(dashboard->view()->subviews().back(), sheet->view());
    EXPECT_EQ(sheet->view()->frame(), dashboard->view()->bounds());

    // Closing takes the view out of the dashboard, but the dashboard keeps the sheet itself;
    // hiding it again must do no harm, and the next show puts the same object back.
    sheet->closeView();
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    dashboard->hideJoinMeetingView();
    dashboard->showJoinMeetingView();
    EXPECT_EQ(dashboard->joinMeeting(), sheet);
    EXPECT_EQ(sheet->view()->superview(), dashboard->view().get());
}

TEST_F(DashBoardCallsTest, IncomingContentHidesTheVideoButtonsWithoutACall)
{
    auto local = screen()->localPeopleVideoView();
    ASSERT_NE(local, nullptr);
    // Hidden beforehand, so that the tile can be visible at the end only if the notification
    // showed it.
    local->view()->setHidden(true);
    // Nothing is pumped before the check, so the observer has to act while the notification is
    // being posted.
    foundation::NotificationCenter::defaultCenter().post("INCOMING_CONTENT");
    EXPECT_FALSE(local->view()->isHidden()); // its restore button is hidden: the tile shows
}

TEST_F(DashBoardCallsTest, AWhiteboardThatEndedBringsTheSmallPicturesBack)
{
    auto local = screen()->localPeopleVideoView();
    auto remote = screen()->remoteVideoView();
    ASSERT_TRUE(local && remote);
    screen()->hideLocalVideo();
    screen()->hideRemoteVideo();
    // While the whiteboard is still going on, the pictures stay as they were; only the call with
    // false brings them back.
    dashboard->didGetOngoingWhiteboardStatus(nullptr, true);
    EXPECT_TRUE(local->view()->isHidden());
    dashboard->didGetOngoingWhiteboardStatus(nullptr, false);
    EXPECT_FALSE(local->view()->isHidden());
    EXPECT_FALSE(remote->view()->isHidden());
    // A tile and its restore button take turns: once the pictures are back, both buttons must be
    // hidden.
    EXPECT_TRUE(screen()->localVBtnView()->isHidden());
    EXPECT_TRUE(screen()->remoteVBtnView()->isHidden());
}

TEST_F(DashBoardCallsTest, ALinkJoinForgetsThePointToPointCallee)
{
    holdSignedInRecord();
    dashboard->setP2pCalledPerson(contact("Lena Berg", "6005"));
    app->joinConf("8001", false);
    // Runs the work that the join has queued before the callee is checked.
    uitest::pump();
    EXPECT_EQ(dashboard->p2pCalledPerson(), nullptr);
}

} // namespace
