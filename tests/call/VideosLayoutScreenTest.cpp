/*
 * Runs the multi-window call screen against the call engine and the layout model and checks what
 * the user would see. A test makes the screen in a window, dials where it needs a call, then feeds
 * the layout model or taps buttons and reads frames, stacking order, labels and the engine's
 * state. The screen, the layout model, the user defaults and the orientation are shared by the
 * whole process, so the fixture resets the two singletons before and after a test. The order
 * matters within a test as well: the phone size and the controllable setting have to be in place
 * before the screen's view is loaded.
 */
#include "LayoutFixture.h"
#include "engine/CallFixture.h"

#include "call/MeetingManagementVC.h"
#include "call/SVCLayoutManager.h"
#include "call/SVCVideoInfo.h"
#include "call/VideoViewController.h"
#include "call/VideosLayoutViewController.h"
#include "call/popPartListsViewController.h"
#include "components/Conference.h"
#include "components/Contact.h"
#include "components/LoginInfo.h"
#include "components/ParticipantModel.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "server/Emulator.h"
#include "support/LogCapture.h"

#include "platform/foundation/TrustStore.h"

#include <gtest/gtest.h>

namespace {

using fenwa::test::CallFixture;
using fenwa::test::expectFrameNear;
using fenwa::test::LogCapture;
using ui::Rect;

// The screen with its neighbours replaced: what it asks of them is recorded.
class RecordingVideosLayoutScreen : public VideosLayoutViewController {
public:
    // Null unless a test sets it; with a callee the title shows that name after the dial instead
    // of the conference's.
    std::shared_ptr<Contact> callee;
    // One entry per load, as server, number and token with a space between them.
    std::vector<std::string> pageLoads;
    // The length of each list handed to the pop-up, in order, so that an unexpected fill shows up
    // as well.
    std::vector<size_t> popUpFills;
    int closes = 0;

protected:
    std::shared_ptr<Contact> pointToPointCallee() const override { return callee; }
    // Counts the call and then runs the real closing, because the window's disappearance is tested
    // too.
    void closeDashboardVideoView() override
    {
        ++closes;
        VideosLayoutViewController::closeDashboardVideoView();
    }
    // Records the request without calling the base class, so no page is loaded.
    void loadMeetingPage(const std::string& server, const std::string& number, const std::string& token) override
    {
        pageLoads.push_back(server + " " + number + " " + token);
    }
    void fillParticipantPopUp(const std::shared_ptr<popPartListsViewController>&,
        const std::vector<std::shared_ptr<ParticipantModel>>& list, bool) override
    {
        popUpFills.push_back(list.size());
    }
};

// The application after launch with the multi-window screen made as the dashboard makes
// it: a portrait phone, the screen's landscape view in a window of its own.
class MultiWindowScreenFixture : public CallFixture {
protected:
    void SetUp() override
    {
        CallFixture::SetUp();
        // Both singletons outlive a test, so state left by an earlier one is dropped before a
        // screen is made.
        SVCLayoutManager::resetForTesting();
        VideosLayoutViewController::resetForTesting();
    }
    void TearDown() override
    {
        // A copy of the list, walked from the newest alert to the oldest, so that dismissing one
        // cannot disturb the loop.
        auto open = KWAlertViewStack::sharedInstance().alertViews();
        for (auto it = open.rbegin(); it != open.rend(); ++it)
            (*it)->dismiss(nullptr, false);
        // No call is left for the next test.
        engine->hangUp();
        settle();
        // Some way out of a test may come before makeScreen, so there may be no screen to take
        // down.
        if (screen)
            screen->view()->removeFromSuperview();
        callWindow.reset();
        screen.reset();
        VideosLayoutViewController::resetForTesting();
        SVCLayoutManager::resetForTesting();
        ui::DeviceOrientationCenter::shared().setOrientation(ui::DeviceOrientation::Unknown);
        CallFixture::TearDown();
        // Last of all, so that the base tear-down still runs with the screen size the test used.
        ui::Screen::main().reset();
    }

    // Sets the phone and the setting before view() is asked for, because the layout is made from
    // them. The phone is portrait but the root view comes out landscape, 667 x 375 for phoneSize,
    // and the window takes its size from it. A second call replaces both the screen and its
    // window, so loops first take the old view out.
    void makeScreen(ui::Size portrait, bool controllable = false)
    {
        ui::Screen::main().configure(portrait, 2);
        ui::Screen::main().setOrientation(ui::InterfaceOrientation::Portrait);
        foundation::UserDefaults::standard().setBool("controllable", controllable);
        screen = std::make_shared<RecordingVideosLayoutScreen>();
        auto& root = screen->view();
        callWindow = std::make_shared<ui::Window>(Rect(0, 0, root->frame().width(), root->frame().height()));
        callWindow->addSubview(root);
        callWindow->setHidden(false);
    }
    // Asked for anew on each use, so a test that resets the model does not go on with the old one.
    std::shared_ptr<SVCLayoutManager> model() const { return SVCLayoutManager::getInstance(); }
    static void refreshLayout() { SVCLayoutManager::getInstance()->onSvcRefreshLayout({}); }
    Rect frameOf(const std::shared_ptr<VideoViewController>& tile) const { return tile->view()->frame(); }
    // Reads the button's own flag, not that of the tile around it. The tag must exist below the
    // screen's view, since the result is used without a check.
    bool miniShown(int tag) const { return !screen->view()->viewWithTag(tag)->isHidden(); }
    // Position of a subview of the screen's view, back to front.
    size_t depth(const ui::View* view) const
    {
        const auto& subviews = screen->view()->subviews();
        for (size_t i = 0; i < subviews.size(); ++i)
            if (subviews[i].get() == view)
                return i;
        // SIZE_MAX stands for a view that is not a direct subview of the screen's view.
        return SIZE_MAX;
    }
    // The dial path: the preview, then the engine set up as the dashboard does.
    void dial()
    {
        // The preview comes before the engine calls, and settle() lets their effects reach the
        // screen before the test reads it.
        screen->initShowPreview();
        engine->enableCamera(true);
        engine->enableMic(true);
        engine->dialOut("8001", true);
        settle();
    }

    std::shared_ptr<RecordingVideosLayoutScreen> screen;
    std::shared_ptr<ui::Window> callWindow;
};

TEST_F(MultiWindowScreenFixture, ControlCentrePositionsFollowTheControllableSetting)
{
    const struct {
        ui::Size portrait;
        bool controllable;
        // The centre is half the landscape width plus 18: 667 / 2 + 18 = 351.5 and 812 / 2 + 18 =
        // 424. Buttons stand 105 points apart. With the meeting button there are five instead of
        // four, so the row moves left by half a step, 52.5, and the new button takes the place
        // between switch and hang-up.
        double c, fontSize;
        // Button x, label x and label width relative to c: meeting, mute, camera, switch, hang-up.
        double places[5][3];
    } cases[] = {
        { ui::Screen::phoneSize, false, 351.5, 14,
            { { 0, 0, 0 }, { -210, -210, 75 }, { -105, -115, 85 }, { 0, -5, 95 }, { 105, 105, 75 } } },
        { ui::Screen::phoneSize, true, 351.5, 14,
            { { 52.5, 52.5, 75 }, { -262.5, -262.5, 75 }, { -157.5, -157.5, 75 }, { -52.5, -62.5, 95 },
                { 157.5, 157.5, 75 } } },
        { ui::Screen::phoneXSize, true, 424, 16,
            { { 52.5, 52.5, 75 }, { -262.5, -262.5, 75 }, { -157.5, -157.5, 75 }, { -52.5, -62.5, 95 },
                { 157.5, 157.5, 75 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.portrait.height) + (c.controllable ? " controllable" : " plain"));
        makeScreen(c.portrait, c.controllable);
        EXPECT_EQ(screen->centreX(), c.c);
        const std::shared_ptr<ui::Button> buttons[] = { screen->meetingcontrolBtn(), screen->muteMicBtn(),
            screen->stopCameraBtn(), screen->switchCamera(), screen->hangupBtn() };
        const std::shared_ptr<ui::Label> labels[] = { screen->meetingcontrolBtnL(), screen->muteL(), screen->cameraL(),
            screen->switchCameraL(), screen->hangupL() };
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // Index 0 is the meeting button, which shows just when the setting is on. Its zeros in
            // the plain row are placeholders that the continue below skips.
            const bool shown = i > 0 || c.controllable;
            EXPECT_EQ(buttons[i]->isHidden(), !shown);
            EXPECT_EQ(labels[i]->isHidden(), !shown);
            if (!shown)
                continue;
            EXPECT_EQ(buttons[i]->frame(), Rect(c.c + c.places[i][0], 0, 75, 75));
            EXPECT_EQ(labels[i]->frame(), Rect(c.c + c.places[i][1], 80, c.places[i][2], 20));
            EXPECT_EQ(labels[i]->font().pointSize(), c.fontSize);
        }
        EXPECT_EQ(screen->hangupL()->text(), "Hang up");
        screen->view()->removeFromSuperview();
    }
}

TEST_F(MultiWindowScreenFixture, BarsAndRestoreButtonsSitWhereTheLandscapeViewPutsThem)
{
    // Before any screen loaded its view, the one asked for is made once, its view not built.
    auto early = VideosLayoutViewController::getInstance();
    EXPECT_FALSE(early->isViewLoaded());
    // A second request must give the same object, not another screen.
    EXPECT_EQ(VideosLayoutViewController::getInstance(), early);
    makeScreen(ui::Screen::phoneXSize);
    EXPECT_EQ(screen->view()->frame(), Rect(0, 0, 812, 375));
    EXPECT_EQ(screen->videoControlView()->frame(), Rect(0, 297, 812, 75));
    EXPECT_EQ(screen->videoTitleView()->frame(), Rect(0, 0, 812, 65));
    EXPECT_EQ(screen->videoControlCenterView()->frame(), Rect(0, 160, 812, 95));
    // The restore buttons meet at the centre line: the local one starts at 424 and the remote one
    // a button's width before it, 424 - 55 = 369.
    EXPECT_EQ(screen->localVBtnView()->frame(), Rect(424, 0, 55, 55));
    EXPECT_EQ(screen->remoteVBtnView()->frame(), Rect(369, 0, 55, 55));
    EXPECT_EQ(screen->popViewBtn()->frame(), Rect(742, 10, 55, 55));
    EXPECT_EQ(screen->popViewBtn()->currentTitle(), "1");
    // Centred in the view: (812 - 300) / 2 = 256.
    EXPECT_EQ(screen->videoTitleLabel()->frame(), Rect(256, 0, 300, 55));
    EXPECT_TRUE(screen->localVBtnView()->isHidden());
    EXPECT_TRUE(screen->remoteVBtnView()->isHidden());
    EXPECT_TRUE(screen->localPeopleVideoView()->view()->isHidden());
    EXPECT_TRUE(screen->contentVideoView()->view()->isHidden());
    // The remote tile is not hidden at the start; it has an empty frame instead, so nothing of it
    // shows.
    EXPECT_EQ(frameOf(screen->remoteVideoView()), Rect());
    // Bars above the tiles: control bar, title bar, control centre.
    EXPECT_LT(depth(screen->localPeopleVideoView()->view().get()), depth(screen->videoControlView().get()));
    EXPECT_LT(depth(screen->videoControlView().get()), depth(screen->videoTitleView().get()));
    EXPECT_LT(depth(screen->videoTitleView().get()), depth(screen->videoControlCenterView().get()));
    // Once a screen has loaded its view, it takes the place of the one made early.
    EXPECT_EQ(VideosLayoutViewController::getInstance(), screen);
}

TEST_F(MultiWindowScreenFixture, PreviewThenLocalLayoutFillsTheScreenWithNoMinimiseButtons)
{
    makeScreen(ui::Screen::phoneSize);
    dial();
    EXPECT_FALSE(model()->isClosed());
    // An empty refresh makes the model build its list from the local picture alone, and the screen
    // is then laid out from that list.
    refreshLayout();
    screen->refreshLayoutMode(0, model()->svcVideoList(), -1);
    EXPECT_FALSE(screen->localPeopleVideoView()->view()->isHidden());
    EXPECT_EQ(frameOf(screen->localPeopleVideoView()), Rect(0, 0, 667, 375));
    // A single picture cannot be minimised, so neither button is offered.
    EXPECT_FALSE(miniShown(VideosLayoutViewController::kLocalMiniButtonTag));
    EXPECT_FALSE(miniShown(VideosLayoutViewController::kRemoteMiniButtonTag));
    EXPECT_TRUE(screen->contentVideoView()->view()->isHidden());
    // The bars stay above the preview, so the call can still be hung up.
    const size_t local = depth(screen->localPeopleVideoView()->view().get());
    EXPECT_GT(depth(screen->videoTitleView().get()), local);
    EXPECT_GT(depth(screen->videoControlCenterView().get()), local);
    // A real tap follows, so this covers visibility and reach: a preview lying over the bar would
    // swallow it.
    EXPECT_TRUE(uitest::isShown(*screen->hangupBtn()));
    ASSERT_TRUE(uitest::tap(*screen->muteMicBtn()));
    EXPECT_FALSE(engine->micEnabled());
}

TEST_F(MultiWindowScreenFixture, ContentOverLocalPutsThePreviewInTheSmallCellAndKeepsTheBarsOnTop)
{
    const struct {
        ui::Size portrait;
        // On 667 x 375 the cell starts at 0.72 of both sides and measures a quarter of them: 0.72
        // x 667 = 480.24 and 667 / 4 = 166.75. On 812 points it starts at 0.69 x 812 = 560.28 and
        // is narrower than a quarter, which would be 203, to stay close to 16:9 at a height of
        // 93.75.
        Rect local;
    } cases[] = {
        { ui::Screen::phoneSize, { 480.24, 270, 166.75, 93.75 } },
        { ui::Screen::phoneXSize, { 560.28, 270, 166.663, 93.75 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.portrait.height);
        // The model still holds the content state of the previous pass, so it is replaced before
        // the next screen is made.
        SVCLayoutManager::resetForTesting();
        makeScreen(c.portrait);
        dial();
        // Shown before the content arrives, so that the new layout has to keep the panel in front
        // as well.
        screen->showStatistics();
        refreshLayout();
        model()->onIncomingContent();
        // Called after the content has been laid out; it must keep the small local picture and its
        // minimise button visible.
        screen->hideVideoBtns();

        const auto content = screen->contentVideoView();
        EXPECT_FALSE(content->view()->isHidden());
        EXPECT_EQ(frameOf(content), Rect(0, 0, c.portrait.height, 375));
        expectFrameNear(frameOf(screen->localPeopleVideoView()), c.local);
        EXPECT_FALSE(screen->localPeopleVideoView()->view()->isHidden());
        EXPECT_TRUE(miniShown(VideosLayoutViewController::kLocalMiniButtonTag));
        // The remote tile has no entry: it stays without a frame, nothing shows of it.
        EXPECT_EQ(frameOf(screen->remoteVideoView()), Rect());
        const size_t local = depth(screen->localPeopleVideoView()->view().get());
        // Stacking from back to front is content, local picture, then the bars and the statistics.
        EXPECT_GT(local, depth(content->view().get()));
        for (const auto& bar :
            { screen->videoTitleView(), screen->videoControlCenterView(), screen->mediaStatisticsView() })
            EXPECT_GT(depth(bar.get()), local);

        // Hidden by its minimise button and brought back by its restore button: same frames.
        screen->statisticsHide();
        // The tag belongs to a container; the button that takes the tap is its last subview.
        ASSERT_TRUE(uitest::tap(
            *screen->view()->viewWithTag(VideosLayoutViewController::kLocalMiniButtonTag)->subviews().back()));
        EXPECT_TRUE(screen->localPeopleVideoView()->view()->isHidden());
        EXPECT_FALSE(screen->localVBtnView()->isHidden());
        // Mode 1 means that the local picture alone is hidden.
        EXPECT_EQ(screen->currentContentMode(), 1);
        // Content starting again keeps the picture the user hid hidden.
        screen->hideVideoBtns();
        EXPECT_TRUE(screen->localPeopleVideoView()->view()->isHidden());
        ASSERT_TRUE(uitest::tap(*screen->localVBtnView()->subviews().back()));
        EXPECT_TRUE(screen->localVBtnView()->isHidden());
        EXPECT_FALSE(screen->localPeopleVideoView()->view()->isHidden());
        expectFrameNear(frameOf(screen->localPeopleVideoView()), c.local);
        EXPECT_EQ(frameOf(content), Rect(0, 0, c.portrait.height, 375));

        // Content ends: the preview takes the whole screen again.
        model()->onIncomingContentClosed();
        EXPECT_TRUE(content->view()->isHidden());
        EXPECT_EQ(frameOf(screen->localPeopleVideoView()), Rect(0, 0, c.portrait.height, 375));
        screen->view()->removeFromSuperview();
    }
}

TEST_F(MultiWindowScreenFixture, RestoreButtonsChooseTheContentModeOfThreeStreams)
{
    makeScreen(ui::Screen::phoneSize);
    dial();
    // Builds an entry without a name; the tests that use it need nothing but its view id and type.
    auto entry = [](int32_t viewId, int32_t type) { return SVCVideoInfo::initWithViewId(viewId, type, "", -1); };
    const std::vector<std::shared_ptr<SVCVideoInfo>> three = { entry(200, SVCVideoInfo::kContentVideo),
        entry(0, SVCVideoInfo::kRemoteVideo), entry(100, SVCVideoInfo::kLocalVideo) };
    // c = 667 / 2 + 18 = 351.5; cells on a 667 x 375 view.
    const struct {
        // The mode adds 1 for a hidden local picture and 2 for a hidden remote one. Cells start at
        // 0.73 x 375 = 273.75 down, and at 0.45 x 667 = 300.15 or 0.73 x 667 = 486.91 across. When
        // the local picture is hidden, the remote one moves into its cell, and a hidden tile gets
        // an empty frame.
        bool hideLocal, hideRemote;
        int32_t mode;
        Rect remote, local;
        // The local button stays at 351.5. The remote one starts a button's width before it at
        // 296.5, moves to 351.5 when it shows alone, and to 351.5 - 2 x 55 = 241.5 when both show.
        double localButtonX, remoteButtonX;
    } cases[] = {
        { false, false, 0, { 300.15, 273.75, 166.75, 93.75 }, { 486.91, 273.75, 166.75, 93.75 }, 351.5, 296.5 },
        { true, false, 1, { 486.91, 273.75, 166.75, 93.75 }, { 0, 0, 0, 0 }, 351.5, 296.5 },
        { false, true, 2, { 0, 0, 0, 0 }, { 486.91, 273.75, 166.75, 93.75 }, 351.5, 351.5 },
        { true, true, 3, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, 351.5, 241.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Undoes the hiding done by the previous row. The button frames are put back too, because
        // contentLayout moves the remote one and would otherwise start from the last row's place.
        screen->showLocalVideo(true);
        screen->showRemoteVideo();
        screen->localVBtnView()->setFrame(Rect(351.5, 0, 55, 55));
        screen->remoteVBtnView()->setFrame(Rect(296.5, 0, 55, 55));
        screen->refreshLayoutMode(2, three, -1);
        if (c.hideLocal)
            screen->hideLocalVideo();
        if (c.hideRemote)
            screen->hideRemoteVideo();
        // Runs after the hiding, since the mode is worked out from which pictures are hidden now.
        screen->contentLayout(three);
        EXPECT_EQ(screen->currentContentMode(), c.mode);
        EXPECT_EQ(frameOf(screen->contentVideoView()), Rect(0, 0, 667, 375));
        expectFrameNear(frameOf(screen->remoteVideoView()), c.remote);
        expectFrameNear(frameOf(screen->localPeopleVideoView()), c.local);
        EXPECT_EQ(screen->localVBtnView()->frame().x(), c.localButtonX);
        EXPECT_EQ(screen->remoteVBtnView()->frame().x(), c.remoteButtonX);
        EXPECT_EQ(screen->localVBtnView()->isHidden(), !c.hideLocal);
        EXPECT_EQ(screen->remoteVBtnView()->isHidden(), !c.hideRemote);
    }
}

TEST_F(MultiWindowScreenFixture, EmptyLayoutIsLoggedAndChangesNothing)
{
    makeScreen(ui::Screen::phoneSize);
    dial();
    const Rect before = frameOf(screen->localPeopleVideoView());
    // Has to exist before the call, or the line would be written without being captured.
    LogCapture log;
    screen->refreshLayoutMode(0, {}, -1);
    // Makes sure the line has been written out before it is searched for.
    QNLogWrapper::flush();
    EXPECT_NE(log.all().find("[UI]refreshLayoutMode: viewArray is empty."), std::string::npos);
    EXPECT_EQ(frameOf(screen->localPeopleVideoView()), before);
    EXPECT_FALSE(screen->localPeopleVideoView()->view()->isHidden());
}

TEST_F(MultiWindowScreenFixture, MuteAndCameraButtonsDriveTheEngineAndShowWhatItReports)
{
    makeScreen(ui::Screen::phoneSize);
    dial();
    // After the dial the engine's microphone is live: the screen must not say muted.
    EXPECT_TRUE(engine->micEnabled());
    EXPECT_FALSE(screen->isMicMute());
    EXPECT_EQ(screen->muteL()->text(), "Mute");
    // The label names what a tap would do, while the icon follows the state: icon_mute_on with a
    // live microphone, icon_mute_off with a muted one.
    EXPECT_EQ(screen->muteMicBtn()->currentBackgroundImage()->name(), "icon_mute_on");

    ASSERT_TRUE(uitest::tap(*screen->muteMicBtn()));
    EXPECT_FALSE(engine->micEnabled());
    EXPECT_TRUE(screen->isMicMute());
    EXPECT_EQ(screen->muteL()->text(), "Unmute");
    EXPECT_EQ(screen->muteMicBtn()->currentBackgroundImage()->name(), "icon_mute_off");
    ASSERT_TRUE(uitest::tap(*screen->muteMicBtn()));
    EXPECT_TRUE(engine->micEnabled());
    EXPECT_EQ(screen->muteL()->text(), "Mute");

    ASSERT_TRUE(uitest::tap(*screen->stopCameraBtn()));
    EXPECT_FALSE(engine->cameraEnabled());
    EXPECT_TRUE(screen->isStopCamera());
    // Switching needs a running camera, so stopping the camera also disables that button.
    EXPECT_FALSE(screen->switchCamera()->isEnabled());
    EXPECT_EQ(screen->cameraL()->text(), "Start video");
    EXPECT_EQ(screen->stopCameraBtn()->currentBackgroundImage()->name(), "icon_local_mute");
    // A stopped camera is not switched.
    uitest::tap(*screen->switchCamera());
    EXPECT_TRUE(operationsNamed("switchCamera").empty());
    ASSERT_TRUE(uitest::tap(*screen->stopCameraBtn()));
    EXPECT_TRUE(engine->cameraEnabled());
    EXPECT_TRUE(screen->switchCamera()->isEnabled());
    EXPECT_EQ(screen->cameraL()->text(), "Stop video");
    ASSERT_TRUE(uitest::tap(*screen->switchCamera()));
    EXPECT_EQ(operationsNamed("switchCamera").size(), 1u);

    // A dial that left the microphone off shows it muted.
    engine->enableMic(false);
    // Setting up the bar again reads the engine's microphone state, so the screen is not left with
    // its earlier "Mute" label.
    screen->initVideoControlBar();
    EXPECT_TRUE(screen->isMicMute());
    EXPECT_EQ(screen->muteL()->text(), "Unmute");
}

TEST_F(MultiWindowScreenFixture, HangUpEndsTheCallInTheEngineAndClosesTheWindow)
{
    makeScreen(ui::Screen::phoneSize);
    // The simulated call connects one second after the dial, which advance(1) below passes. The
    // simulation has to be set before dialling to apply to this call.
    ZRSimulation connecting;
    connecting.registerAfterLogin = false;
    connecting.connectDelay = 1.0;
    engine->setSimulation(connecting);
    dial();
    advance(1);
    settle();
    EXPECT_FALSE(engine->getStats().empty());
    const auto log = engine->getCallLog();
    // Empty when nothing was logged yet. An empty optional differs from any id, so the later
    // comparison holds in that case too.
    const std::optional<int64_t> lastLogged = log.empty() ? std::nullopt : log.front()->id();
    // Hidden on purpose, so that the check after the hang-up proves the screen shows it again.
    ui::Application::shared().setStatusBarHidden(true);

    // The call manager's own window now shows over this one: the button is pressed as such.
    screen->hangupBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    // Exactly one, so closing the window must not hang up a second time.
    EXPECT_EQ(operationsNamed("hangUp").size(), 1u);
    EXPECT_TRUE(engine->getStats().empty());
    // The call ended as a connected call, newest in the log.
    ASSERT_FALSE(engine->getCallLog().empty());
    EXPECT_NE(engine->getCallLog().front()->id(), lastLogged);
    EXPECT_EQ(engine->getCallLog().front()->status(), ZRCallLogEntry::kConnected);
    EXPECT_TRUE(model()->isClosed());
    EXPECT_EQ(screen->closes, 1);
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
    // The window is still there right after the hang-up and is gone 0.3 seconds later, so closing
    // it takes time and must not be checked at once.
    EXPECT_FALSE(callWindow->isHidden());
    advance(0.3);
    EXPECT_TRUE(callWindow->isHidden());
}

TEST_F(MultiWindowScreenFixture, FourTapsOnCallQualityShowStatisticsThenOneTapIsEnough)
{
    makeScreen(ui::Screen::phoneSize);
    const auto& quality = *screen->callQualityButton();
    ASSERT_TRUE(uitest::tap(quality));
    EXPECT_FALSE(screen->bShowStatistics());
    // Three more taps make four in all; the single tap before them was not enough.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(uitest::tap(quality));
    uitest::pump();
    ASSERT_TRUE(screen->bShowStatistics());
    // Kept to show further down that the same panel comes back and no second one is made.
    auto panel = screen->mediaStatisticsView();
    EXPECT_EQ(screen->view()->viewWithTag(VideosLayoutViewController::kStatisticsTag), panel.get());
    EXPECT_EQ(panel->frame(), Rect(0, 0, 667, 375));
    EXPECT_EQ(screen->view()->subviews().back(), panel);

    screen->statisticsHide();
    EXPECT_FALSE(screen->bShowStatistics());
    EXPECT_EQ(panel->superview(), nullptr);
    // Hiding again with nothing shown must do no harm: one tap still opens the panel afterwards.
    screen->statisticsHide();
    ASSERT_TRUE(uitest::tap(quality));
    uitest::pump();
    EXPECT_TRUE(screen->bShowStatistics());
    EXPECT_EQ(screen->mediaStatisticsView(), panel);
}

TEST_F(MultiWindowScreenFixture, ParticipantCountsAndListsFromAnyRequest)
{
    makeScreen(ui::Screen::phoneSize);
    // Blank participants are enough, since nothing but the length of the list is checked.
    auto people = [](size_t n) {
        std::vector<std::shared_ptr<ParticipantModel>> list;
        for (size_t i = 0; i < n; ++i)
            list.push_back(std::make_shared<ParticipantModel>());
        return list;
    };
    // Counts asked for by any screen reach this one through the server client.
    cloud->notifyDelegates([&](CloudManagerDelegate& d) { d.didFetchMcsPartNumbers(people(3)); });
    settle();
    EXPECT_EQ(screen->popViewBtn()->currentTitle(), "3");
    // A count alone fills nothing while no pop-up is open.
    EXPECT_TRUE(screen->popUpFills.empty());

    // Neither a failed request nor an empty list opens the pop-up.
    screen->didFetchMcsParticipant(std::nullopt);
    screen->didFetchMcsParticipant(people(0));
    EXPECT_FALSE(screen->popPartController());

    screen->didFetchMcsParticipant(people(2));
    auto popUp = screen->popPartController();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->view()->frame(), Rect(0, 0, 667, 375));
    EXPECT_EQ(screen->view()->subviews().back(), popUp->view());
    // The open pop-up is filled again instead of being replaced.
    screen->didFetchMcsParticipant(people(4));
    EXPECT_EQ(screen->popPartController(), popUp);
    cloud->notifyDelegates([&](CloudManagerDelegate& d) { d.didFetchMcsPartNumbers(people(5)); });
    settle();
    EXPECT_EQ(screen->popViewBtn()->currentTitle(), "5");
    // A failed request is no count.
    screen->didFetchMcsPartNumbers(std::nullopt);
    EXPECT_EQ(screen->popViewBtn()->currentTitle(), "5");
    // The lists of 2 and 4 came as participants. The 5 came as a count while the pop-up was open,
    // so it filled the list too; the earlier 3 and the failed request left no entry.
    EXPECT_EQ(screen->popUpFills, (std::vector<size_t> { 2, 4, 5 }));
}

TEST_F(MultiWindowScreenFixture, ParticipantRequestCarriesTheWholeMeetingNumber)
{
    emulator::Emulator server;
    server.start();
    // The test server's certificate authority is needed before the first request. The setting is
    // global, so it is cleared again at the end.
    foundation::TrustStore::setCAFile(server.caFile());
    cloud->setServerAddress(server.address());
    cloud->setToken("t0k");
    makeScreen(ui::Screen::phoneSize);

    // No number: nothing is asked.
    auto conf = std::make_shared<Conference>();
    // The conference has a name but no number, and the name must not be sent in its place.
    conf->setName("Li Lei");
    screen->initConfView(conf, 0);
    ASSERT_TRUE(uitest::tap(*screen->popViewBtn()));
    settle();
    EXPECT_TRUE(server.requests("/api/rest/v2.0/meetings/{id}/simpleparticipants").empty());

    // A number past 32 bits stays whole.
    conf->setNumericId(9876543210);
    ASSERT_TRUE(uitest::tap(*screen->popViewBtn()));
    // The request leaves on its own time, so the test waits for its arrival instead of looking at
    // once.
    ASSERT_TRUE(pumpUntil([&] { return !server.requests("/api/rest/v2.0/meetings/{id}/simpleparticipants").empty(); }));
    EXPECT_EQ(server.requests("/api/rest/v2.0/meetings/{id}/simpleparticipants").front().path,
        "/api/rest/v2.0/meetings/9876543210/simpleparticipants");
    // Lets the reply be handled while the server is still running.
    settle();
    server.stop();
    foundation::TrustStore::setCAFile("");
}

TEST_F(MultiWindowScreenFixture, PointToPointTitleIsTheCalleeAndMeetingControlLoadsTheMeeting)
{
    makeScreen(ui::Screen::phoneXSize, true);
    auto login = std::make_shared<LoginInfo>();
    login->setServer("meet.example.com");
    login->setToken("tok");
    cloud->setCurrentLoginInfo(login);
    auto conf = std::make_shared<Conference>();
    conf->setName("Weekly");
    conf->setNumericId(8001);
    screen->callee = std::make_shared<Contact>();
    screen->callee->setName("Li Lei");
    screen->initConfView(conf, 0);
    // The callee is already set here, yet the conference name stands until the dial replaces it.
    EXPECT_EQ(screen->videoTitleLabel()->text(), "Weekly");
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    dial();
    EXPECT_EQ(screen->videoTitleLabel()->text(), "Li Lei");
    // The avatar on the local restore button is a circle filled by the picture.
    EXPECT_EQ(screen->localVideImg()->layer().cornerRadius(), 27.5);
    EXPECT_TRUE(screen->localVideImg()->clipsToBounds());
    EXPECT_EQ(screen->localVideImg()->image()->name(), "img_default.png");

    ASSERT_TRUE(uitest::tap(*screen->meetingcontrolBtn()));
    auto page = screen->meetingManageView();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->view()->frame(), Rect(0, 0, 812, 375));
    // The page leaves 40 points free at either side: 812 - 2 x 40 = 732. The back button ends at
    // 722 + 40 = 762, which is 10 points inside the page's right edge at 772.
    EXPECT_EQ(screen->meetingPageWebFrame(), Rect(40, 0, 732, 375));
    EXPECT_EQ(screen->meetingPageBackFrame(), Rect(722, 0, 40, 40));
    EXPECT_EQ(screen->view()->subviews().back(), page->view());
    // Hidden by hand, as if the user had left the page, and the token is changed. The next tap
    // must show the same page again and load it with the new token.
    page->view()->setHidden(true);
    login->setToken("tok2");
    ASSERT_TRUE(uitest::tap(*screen->meetingcontrolBtn()));
    EXPECT_EQ(screen->meetingManageView(), page);
    EXPECT_FALSE(page->view()->isHidden());
    // The meeting's own number, not the name in the title.
    EXPECT_EQ(
        screen->pageLoads, (std::vector<std::string> { "meet.example.com 8001 tok", "meet.example.com 8001 tok2" }));
}

TEST_F(MultiWindowScreenFixture, UpgradeRequestShowsTheTurnedAlertWhoseButtonsOnlyClose)
{
    makeScreen(ui::Screen::phoneSize);
    dial();
    foundation::NotificationCenter::defaultCenter().post("CALL_MODE_UPGRADE_REQ");
    auto alert = screen->upgradeAlert();
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    // Turned a quarter for the landscape screen.
    EXPECT_NEAR(alert->view()->transform().b, 1, 1e-9);
    EXPECT_NEAR(alert->view()->transform().a, 0, 1e-9);
    EXPECT_EQ(alert->messageLabel()->text(), "  远端请求升级为视频通话，同意吗？");
    EXPECT_EQ(alert->cancelButton()->currentTitle(), "拒绝");
    ASSERT_EQ(alert->buttons().size(), 2u);
    EXPECT_EQ(alert->buttons()[1]->currentTitle(), "同意");
    // Drops the operations of the dial, so that anything recorded from here on would come from the
    // alert.
    engine->clearOperations();
    // Index 1 is the agreeing button, the one that might be expected to act; even that reaches the
    // engine with nothing.
    alert->dismissWithClickedButtonIndex(1, false);
    uitest::advance(1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(engine->operations().empty());
    // The other notification changes nothing.
    const Rect before = frameOf(screen->localPeopleVideoView());
    foundation::NotificationCenter::defaultCenter().post("REMOTE_VIDEO_REFRESH");
    EXPECT_EQ(frameOf(screen->localPeopleVideoView()), before);
}

TEST_F(MultiWindowScreenFixture, ModelHooksShowHideAndNumberTheTiles)
{
    makeScreen(ui::Screen::phoneSize);
    auto remote = screen->remoteVideoView();
    // The remote tile answers 0 before any entry has been shown, while the local tile gives -1.
    EXPECT_EQ(screen->getViewIdByView(remote.get()), 0);
    EXPECT_EQ(screen->getViewIdByView(screen->localPeopleVideoView().get()), -1);
    EXPECT_EQ(model()->getSsrcIdByView(screen->contentVideoView().get()), -1);

    // An entry with view id -1 goes in first, and the one with id 0 after it must decide the
    // tile's name and size.
    auto unknown = SVCVideoInfo::initWithViewId(-1, SVCVideoInfo::kRemoteVideo, "Nobody", -1);
    screen->showVideoView(unknown);
    auto named = SVCVideoInfo::initWithViewId(0, SVCVideoInfo::kRemoteVideo, "Wang Fang", 7);
    named->setWidth(640, 360);
    screen->showVideoView(named);
    EXPECT_FALSE(remote->view()->isHidden());
    EXPECT_EQ(remote->videoWidth(), 640);
    EXPECT_EQ(remote->lblDisplayName()->text(), "Wang Fang");

    // A second view in the window makes the stacking visible: closing the layout sends the screen
    // behind it, opening brings the screen in front.
    auto other = std::make_shared<ui::View>();
    callWindow->addSubview(other);
    model()->closeLayout();
    EXPECT_TRUE(remote->view()->isHidden());
    EXPECT_TRUE(screen->localPeopleVideoView()->view()->isHidden());
    EXPECT_EQ(callWindow->subviews().front(), screen->view());
    model()->openLayout();
    // The remote picture was showing when the layout closed, so opening it again has to bring that
    // picture back.
    EXPECT_FALSE(remote->view()->isHidden());
    EXPECT_EQ(callWindow->subviews().back(), screen->view());

    // One call hides the title bar, the control bar and the control centre together.
    screen->hideButtonBar();
    EXPECT_TRUE(screen->videoTitleView()->isHidden());
    EXPECT_TRUE(screen->videoControlView()->isHidden());
    EXPECT_TRUE(screen->videoControlCenterView()->isHidden());
    screen->showButtonBar();
    EXPECT_FALSE(screen->videoControlCenterView()->isHidden());
}

} // namespace
