/*
 * Presses the controls of a connected video call and checks both sides of each press: the
 * operation that reached the engine and what the screen then draws. SetUp joins, lets the scripted
 * engine report the connection, and clears the recorded operations, so a test sees only the calls
 * it caused. Work passed to the main loop shows up after settle or pump, and animated changes
 * after time is advanced. The geometry expectations are worked out for a screen of 812 x 375.
 */
#include "engine/CallFixture.h"

#include "call/LocalVC.h"
#include "call/RemoteVC.h"
#include "call/VideoFunsView.h"
#include "call/VideoTopView.h"
#include "call/popPartListsViewController.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "zrsdk/ZRDevice.h"

#include <thread>

namespace {

using fenwa::test::CallFixture;

// A button without an image gives a readable mismatch in place of a null access.
std::string backgroundName(const ui::Button& button)
{
    auto image = button.backgroundImage(ui::ControlState::Normal);
    return image ? image->name() : std::string("<none>");
}

// A connected video call on an 812 x 375 landscape phone, as the engine's events bring it.
class VideoCallControlsTest : public CallFixture {
protected:
    void SetUp() override
    {
        CallFixture::SetUp();
        // The size is given upright and then turned, which makes 812 x 375. This comes before
        // joining so that the call screen is laid out for it.
        ui::Screen::main().configure(ui::Screen::phoneXSize, 3);
        ui::Screen::main().setOrientation(ui::InterfaceOrientation::LandscapeRight);
        manager->joinMeetingWithUserName("8001", "8001", true);
        settle();
        engine->script().onCallConnected(ZRCallInfo::make("8001", "", false));
        settle();
        screen = manager->baseVideoVC();
        ASSERT_TRUE(screen);
        uitest::pump();
        // Joining and connecting also drive the engine; clearing here lets tests compare whole
        // lists of calls.
        engine->clearOperations();
    }
    void TearDown() override
    {
        // The test's own reference goes first so that it does not keep the call screen alive past
        // the base teardown. The shared screen settings are reset last.
        screen.reset();
        CallFixture::TearDown();
        ui::Screen::main().reset();
    }
    VideoFunsView& funs() { return *screen->videoFunsView(); }
    VideoTopView& top() { return *screen->videoTopView(); }
    // Arguments come back as JSON text, one string per call in order, so a test compares number,
    // order and content at once.
    std::vector<std::string> engineCalls(const std::string& name)
    {
        std::vector<std::string> out;
        for (const auto& op : operationsNamed(name))
            out.push_back(op.args.dump());
        return out;
    }

    std::shared_ptr<BaseVideoVC> screen;
};

TEST_F(VideoCallControlsTest, MuteAndCameraButtonsToggleTheEngineAndRedrawFromItsAnswer)
{
    ASSERT_TRUE(uitest::tap(*funs().vorceBtn()));
    uitest::pump();
    // The microphone starts enabled, so the first press sends false.
    EXPECT_EQ(engineCalls("enableMic"), (std::vector<std::string> { R"({"enabled":false})" }));
    EXPECT_EQ(funs().vorceLbl()->text(), "Unmute");
    EXPECT_EQ(backgroundName(*funs().vorceBtn()), "icon_mute_off");
    uitest::tap(*funs().vorceBtn());
    uitest::pump();
    EXPECT_EQ(funs().vorceLbl()->text(), "Mute");
    EXPECT_EQ(backgroundName(*funs().vorceBtn()), "icon_mute_on");

    ASSERT_TRUE(uitest::tap(*funs().stopVideoBtn()));
    // No pump follows the camera presses, unlike the microphone ones: the label and image must be
    // right as soon as the tap returns.
    EXPECT_EQ(engineCalls("enableCamera"), (std::vector<std::string> { R"({"enabled":false})" }));
    EXPECT_EQ(funs().stopVideoLbl()->text(), "Start video");
    EXPECT_EQ(backgroundName(*funs().stopVideoBtn()), "icon_local_mute");
    uitest::tap(*funs().stopVideoBtn());
    EXPECT_EQ(funs().stopVideoLbl()->text(), "Stop video");
    EXPECT_EQ(backgroundName(*funs().stopVideoBtn()), "icon_local_video");

    // A host mute redraws the same control the press draws.
    engine->script().onMicMutedShow(1);
    // The engine's event is not a press, so it has to be let through to the screen before the
    // label is read.
    settle();
    EXPECT_EQ(funs().vorceLbl()->text(), "Unmute");
    EXPECT_EQ(backgroundName(*funs().vorceBtn()), "icon_mute_off");
}

TEST_F(VideoCallControlsTest, HangUpEndsTheCallThroughTheEngine)
{
    ASSERT_TRUE(uitest::tap(*funs().closeBtn()));
    EXPECT_EQ(engineCalls("hangUp").size(), 1u);
    settle();
    EXPECT_EQ(shownWindows(), "");
}

TEST_F(VideoCallControlsTest, CameraSwitchRotatesByStatusBarSideAndCamera)
{
    struct Case {
        ui::InterfaceOrientation side;
        // An empty value means that no rotation may be sent at all, which is the case for an
        // upright status bar.
        std::optional<int> onCamera0, onCamera1; // the rotation sent after switching to that camera
    };
    const Case cases[] = {
        { ui::InterfaceOrientation::LandscapeLeft, 180, 0 },
        { ui::InterfaceOrientation::LandscapeRight, 0, 180 },
        { ui::InterfaceOrientation::Portrait, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        ui::Application::shared().setStatusBarOrientation(c.side);
        // Two presses visit both cameras whichever one is active at the start.
        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.side)) + " press " + std::to_string(press));
            engine->clearOperations();
            screen->clickSwitchCamBtn();
            // Read after the switch, so it tells which camera is now in use. On the LandscapeLeft
            // side, arriving at in_video:0 expects {"degrees":180} and arriving at the other
            // expects 0.
            const bool front = engine->getDevice(ZRDevice::kCamera)->name() == "in_video:0";
            const auto expected = front ? c.onCamera0 : c.onCamera1;
            EXPECT_EQ(engineCalls("switchCamera").size(), 1u);
            EXPECT_EQ(engineCalls("setDeviceRotation"),
                expected ? std::vector<std::string> { R"({"degrees":)" + std::to_string(*expected) + "}" }
                         : std::vector<std::string> {});
        }
    }
}

TEST_F(VideoCallControlsTest, BarsGeometryAndTheOneTapThatFlipsThem)
{
    // Connected: the control bar shows 20 points below the centre, the top bar on the top edge.
    EXPECT_FALSE(funs().isHidden());
    // The bar is 350 x 100 around (406, 207.5), so its corner is at (231, 157.5).
    EXPECT_EQ(funs().frame(), ui::Rect(406 - 175, 187.5 + 20 - 50, 350, 100));
    EXPECT_EQ(top().frame(), ui::Rect(0, 0, 812, 60));
    // Without this button four shares of 350 / 4 = 87.5 remain, and the close button, being last,
    // is centred at 306.25.
    EXPECT_TRUE(funs().meetingBtn()->isHidden());
    // The shown buttons share the bar's width.
    EXPECT_DOUBLE_EQ(funs().closeBtn()->frame().midX(), 350 - 87.5 / 2);

    // A tap elsewhere puts both away: the top bar just above the screen.
    ASSERT_TRUE(uitest::tapAt(ui::Point { 300, 120 }));
    // Half a second lets the bars finish moving; the frames are read only after that.
    uitest::advance(0.5);
    EXPECT_TRUE(funs().isHidden());
    EXPECT_EQ(top().frame(), ui::Rect(0, -60, 812, 60));
    uitest::tapAt(ui::Point { 300, 120 });
    uitest::advance(0.5);
    EXPECT_FALSE(funs().isHidden());

    // Taps on the top bar, a restore button or the participant list flip nothing.
    uitest::tap(*top().confLbl());
    uitest::advance(0.5);
    EXPECT_FALSE(funs().isHidden());
    // The left restore button appears only once the remote pane is hidden.
    screen->hiddenRemoteView();
    uitest::pump();
    ASSERT_TRUE(uitest::tap(*screen->leftImgView()));
    uitest::advance(0.5);
    EXPECT_FALSE(funs().isHidden());
    EXPECT_FALSE(screen->remotevc()->view()->isHidden()); // the left button brought it back
    auto one = std::make_shared<ParticipantModel>();
    one->setName("Li Lei");
    screen->didFetchMcsParticipant(BaseVideoVC::Participants { { one } });
    uitest::pump();
    // The point lies outside the card but still belongs to the list, so the list stays open and
    // the tap does not reach the bars.
    ASSERT_TRUE(uitest::tapAt(ui::Point { 40, 40 })); // the dimmed area around the card
    uitest::advance(0.5);
    EXPECT_FALSE(funs().isHidden());
    EXPECT_FALSE(screen->popPartController()->view()->isHidden());

    // The conference-control button widens the bar at the next connection.
    foundation::UserDefaults::standard().setBool("controllable", true);
    auto account = std::make_shared<LoginInfo>();
    // Both this server kind and the default above are set before the connection event, because the
    // bar's width is decided when a call connects.
    account->setAppServerType("KSV");
    cloud->setCurrentLoginInfo(account);
    engine->script().onCallConnected(ZRCallInfo::make("8001", "", false));
    settle();
    uitest::pump();
    // Shown when the call was left, the bars flip away at the next connection.
    EXPECT_TRUE(funs().isHidden());
    EXPECT_EQ(top().frame(), ui::Rect(0, -60, 812, 60));
    EXPECT_EQ(funs().frame().size, ui::Size(445, 100));
    EXPECT_DOUBLE_EQ(funs().frame().midX(), 406);
    EXPECT_FALSE(funs().meetingBtn()->isHidden());
    // Five buttons now share 445 points, 89 each, so the close button is centred at 400.5.
    EXPECT_DOUBLE_EQ(funs().closeBtn()->frame().midX(), 445 - 89.0 / 2);
}

TEST_F(VideoCallControlsTest, RestoreButtonsSitBesideTheCentreWithTheirBadges)
{
    // d = 0.15 x 375 = 56.25 on a phone.
    const double d = 56.25;
    // Each button stays 20 points from the centre line: the left one spans 329.75 to 386 and the
    // right one starts at 426.
    const auto left = screen->leftImgView()->frame();
    const auto right = screen->rightImgView()->frame();
    EXPECT_EQ(left, ui::Rect(406 - d / 2 - 20 - d / 2, 375 - 30 - d, d, d));
    EXPECT_EQ(right, ui::Rect(406 + 20, 375 - 30 - d, d, d));
    EXPECT_DOUBLE_EQ(screen->leftImgView()->layer().cornerRadius(), d / 2);
    const auto badge = screen->rightIconImg()->frame();
    EXPECT_DOUBLE_EQ(badge.width(), 0.3 * d);
    // The badge is 0.3d wide and its centre is 0.35d out, so its edge lies at 0.35d + 0.15d =
    // 0.5d, flush with the button's right side. The same holds at the top.
    EXPECT_DOUBLE_EQ(badge.midX(), right.midX() + 0.35 * d);
    EXPECT_DOUBLE_EQ(badge.midY(), right.midY() - 0.35 * d);
    EXPECT_EQ(screen->rightIconImg()->image()->name(), "btn_max_video.png");

    // The right one brings the local pane back where it was.
    const auto before = screen->localvc()->view()->frame();
    // The frame was noted before hiding, as restoring must return the pane to it and not lay it
    // out afresh.
    screen->hiddenLocalView();
    uitest::pump();
    ASSERT_TRUE(uitest::tap(*screen->rightImgView()));
    uitest::advance(0.5);
    EXPECT_FALSE(screen->localvc()->view()->isHidden());
    EXPECT_TRUE(screen->rightImgView()->isHidden());
    EXPECT_EQ(screen->localvc()->view()->frame(), before);
}

TEST_F(VideoCallControlsTest, ConnectionToldOffTheMainThreadStartsTheTimersOnIt)
{
    std::thread engineSide([] { foundation::NotificationCenter::defaultCenter().post("videoConferenceSuccess"); });
    // Joining first guarantees that the notification has been posted before the main loop is
    // pumped.
    engineSide.join();
    uitest::pump();
    // The clock fires once on starting, so it shows one second without any time being advanced.
    EXPECT_EQ(top().timeLbl()->text(), "00:00:01");
    ASSERT_TRUE(screen->timerSecond());
    EXPECT_TRUE(screen->timerSecond()->isValid());
}

} // namespace
