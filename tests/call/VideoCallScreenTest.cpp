/*
 * Checks where the remote, local and content panes of the call screen sit as they are enlarged,
 * shrunk, hidden and restored, and how its timers restart. The tests build the screen without a
 * call manager and act through its methods, its buttons or posted notifications, then read the
 * frames back at once. There are two thumbnail places, the corner slot and an inner slot to its
 * left, and the remote thumbnail's place depends on whether the local pane is shown. Expected
 * positions are derived from an 812 x 375 screen.
 */
#include "support/SandboxFixture.h"

#include "call/BaseVideoVC.h"
#include "call/LocalVC.h"
#include "call/RemoteVC.h"
#include "call/VideoPane.h"
#include "call/WhiteBoardVC.h"
#include "components/FileTools.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Label.h"
#include "server/CloudManager.h"
#include "call/VideoTopView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using fenwa::test::SandboxFixture;

void landscape(double longSide, double shortSide)
{
    // The size is configured upright, hence the short side as width; turning it afterwards makes
    // the long side horizontal.
    ui::Screen::main().configure(ui::Size{shortSide, longSide}, 2);
    ui::Screen::main().setOrientation(ui::InterfaceOrientation::LandscapeRight);
}

TEST(PipGeometryTest, ThumbnailAndCornerMarginOverScreenSizes)
{
    struct Case {
        double w, h, thumbW, thumbH, right;
    };
    // From 16:9 upwards the thumbnail is 0.2 of the height, and the right margin is 20 plus half
    // the width left over beside a 16:9 picture. For 812 x 375 that is 75 high, 75 x 16 / 9 =
    // 133.333 wide, and (812 - 666.667) / 2 + 20 = 92.667. Narrower screens take 0.12 of the
    // height and 0.05 of the width: 1024 x 768 gives 92.16 and 51.2.
    const Case cases[] = {
        { 812, 375, 133.333, 75, 92.667 },
        { 667, 375, 133.333, 75, 20.167 },
        { 736, 414, 147.2, 82.8, 20 }, // no room beyond 16:9 still takes the phone rule
        { 568, 320, 68.267, 38.4, 28.4 }, // narrower than 16:9: the smaller thumbnail
        { 1024, 768, 163.84, 92.16, 51.2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const auto g = PipGeometry::of(c.w, c.h);
        EXPECT_NEAR(g.thumb.width, c.thumbW, 0.001);
        EXPECT_NEAR(g.thumb.height, c.thumbH, 0.001);
        EXPECT_NEAR(g.right, c.right, 0.001);
        // Called without an argument, this gives the corner slot. Its bottom margin is 30 on every
        // screen here, unlike the right one.
        const auto corner = g.slot();
        EXPECT_NEAR(corner.origin.x + corner.size.width, c.w - c.right, 0.001);
        EXPECT_NEAR(corner.origin.y + corner.size.height, c.h - 30, 0.001);
    }
}

class VideoCallScreenTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        // The orientation has to be in place before the screen object is made, as the panes are
        // laid out from it.
        landscape(812, 375);
        screen = std::make_shared<BaseVideoVC>();
        // Called for its effect, so that the view exists before the panes are installed in it.
        screen->view();
        screen->setRemotevc(std::make_shared<RemoteVC>());
        screen->setWhiteBoardvc(std::make_shared<WhiteBoardVC>());
        screen->setLocalvc(std::make_shared<LocalVC>());
    }
    void TearDown() override
    {
        screen.reset();
        ui::Screen::main().reset();
        SandboxFixture::TearDown();
    }
    ui::Rect remote() const { return screen->remotevc()->view()->frame(); }
    ui::Rect local() const { return screen->localvc()->view()->frame(); }
    static void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }
    // Content shown and the remote pane shrunk over it, as the call manager does.
    void startContent()
    {
        screen->whiteBoardvc()->view()->setHidden(false);
        screen->remoteDoubleTap();
    }
    // A hide button is shown exactly while its pane is a thumbnail.
    void expectHideButtonsMatchPanes() const
    {
        // 375 is the full height, so any pane of another height counts as a thumbnail and must
        // offer its hide button.
        EXPECT_EQ(screen->remotevc()->hiddenBtn()->isHidden(), remote().size.height == 375);
        EXPECT_EQ(screen->localvc()->hiddenBtn()->isHidden(), local().size.height == 375);
    }

    std::shared_ptr<BaseVideoVC> screen;
    // 812 x 375: thumbnails 133.33 x 75, corner slot's right edge 92.67 from the right.
    const double cornerX = 812 - 92.6667 - 133.3333;
    // One thumbnail and a gap of 10 to the left of the corner slot: 586 - 133.33 - 10 = 442.67.
    const double innerX = cornerX - 133.3333 - 10;
    const double thumbY = 375 - 30 - 75;
};

TEST_F(VideoCallScreenTest, InstallationPutsRemoteFullLocalInTheCornerAndContentHidden)
{
    EXPECT_EQ(remote(), ui::Rect(0, 0, 812, 375));
    EXPECT_NEAR(local().origin.x, cornerX, 0.001);
    EXPECT_NEAR(local().origin.y, thumbY, 0.001);
    EXPECT_TRUE(screen->whiteBoardvc()->view()->isHidden());
    // The picture inside has to be resized together with its pane, otherwise it would keep the
    // full-screen size in the corner.
    EXPECT_EQ(screen->localvc()->contenView()->frame().size, local().size);
    expectHideButtonsMatchPanes();
}

TEST_F(VideoCallScreenTest, RemoteDoubleTapWithoutContentChangesNothing)
{
    // The content pane is still hidden, and shrinking the remote pane would leave nothing behind
    // it.
    screen->remoteDoubleTap();
    EXPECT_EQ(remote(), ui::Rect(0, 0, 812, 375));
    expectHideButtonsMatchPanes();
}

TEST_F(VideoCallScreenTest, DoubleTapsToggleEachPaneBetweenFullAndThumbnail)
{
    // The local pane starts as a thumbnail, so the first double tap enlarges it and the second
    // takes it back to the corner.
    screen->localDoubleTapAction();
    EXPECT_EQ(local(), ui::Rect(0, 0, 812, 375));
    EXPECT_EQ(screen->localvc()->contenView()->frame(), ui::Rect(0, 0, 812, 375));
    expectHideButtonsMatchPanes();
    screen->localDoubleTapAction();
    EXPECT_NEAR(local().origin.x, cornerX, 0.001);
    expectHideButtonsMatchPanes();

    startContent();
    // The local pane occupies the corner, so the remote thumbnail has to take the inner slot.
    EXPECT_NEAR(remote().origin.x, innerX, 0.001);
    EXPECT_NEAR(remote().origin.y, thumbY, 0.001);
    expectHideButtonsMatchPanes();
    screen->remoteDoubleTap();
    EXPECT_EQ(remote(), ui::Rect(0, 0, 812, 375));
    expectHideButtonsMatchPanes();
}

TEST_F(VideoCallScreenTest, HidingAndRestoringPanesMovesTheRemoteThumbnailBetweenSlots)
{
    startContent();
    screen->remotevc()->hiddenBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(screen->remotevc()->view()->isHidden());
    EXPECT_FALSE(screen->leftImgView()->isHidden());
    EXPECT_EQ(screen->leftImgView()->image()->name(), "icon_group.png");

    // Local hidden: the remote comes back in the corner slot.
    screen->localvc()->hiddenBtn()->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(screen->localvc()->view()->isHidden());
    post("showRemoteView");
    EXPECT_TRUE(screen->leftImgView()->isHidden());
    EXPECT_FALSE(screen->remotevc()->view()->isHidden());
    // Hidden from the inner slot, the remote pane must not return there: its place is chosen anew
    // when it is restored.
    EXPECT_NEAR(remote().origin.x, cornerX, 0.001);

    // Local restored where it was; the remote moves to the inner slot beside it.
    const auto before = local();
    // Showing the local pane again also moves the remote thumbnail, or the two would overlap in
    // the corner.
    post("showLocalView");
    EXPECT_TRUE(screen->rightImgView()->isHidden());
    EXPECT_EQ(local(), before);
    EXPECT_NEAR(remote().origin.x, innerX, 0.001);

    // Hiding the local pane again takes the remote thumbnail to the corner.
    post("hiddenLocalView");
    EXPECT_NEAR(remote().origin.x, cornerX, 0.001);
    expectHideButtonsMatchPanes();
}

TEST_F(VideoCallScreenTest, EndOfContentReturnsRemoteToFullAndLocalToItsThumbnail)
{
    // The local pane is full and the remote one both shrunk and hidden, so endStream has to undo
    // all of that in one call.
    screen->localDoubleTapAction();
    startContent();
    post("hiddenRemoteView");
    screen->endStream();
    EXPECT_FALSE(screen->remotevc()->view()->isHidden());
    EXPECT_TRUE(screen->leftImgView()->isHidden());
    EXPECT_TRUE(screen->rightImgView()->isHidden());
    EXPECT_EQ(remote(), ui::Rect(0, 0, 812, 375));
    EXPECT_NEAR(local().origin.x, cornerX, 0.001);
    expectHideButtonsMatchPanes();
}

TEST_F(VideoCallScreenTest, RightRestoreButtonShowsTheAvatarOnlyWhenItHasBytes)
{
    const auto avatar = FileTools::getDocumentsFailePath() + "/user_icon.jpg";
    // This leaves a file of zero bytes: it exists, so a check for existence alone would choose it
    // over the stock picture.
    std::ofstream(avatar).close();
    post("hiddenLocalView");
    EXPECT_EQ(screen->rightImgView()->image()->name(), "mute_video_bg.jpg");
    EXPECT_FALSE(screen->rightIconImg()->isHidden());
}

TEST_F(VideoCallScreenTest, ConnectionLayoutRestoresRemoteAndPutsLocalInTheCorner)
{
    startContent();
    screen->localDoubleTapAction();
    screen->layoutAtConnection();
    EXPECT_EQ(remote(), ui::Rect(0, 0, 812, 375));
    EXPECT_EQ(screen->remotevc()->contenView()->frame(), ui::Rect(0, 0, 812, 375));
    EXPECT_NEAR(local().origin.x, cornerX, 0.001);
    // The last subview is drawn on top, which keeps the local thumbnail visible over the
    // full-screen remote pane.
    EXPECT_EQ(screen->view()->subviews().back(), screen->localvc()->view());
}

TEST_F(VideoCallScreenTest, EachConnectionRestartsOneElapsedTimerFiredAtOnceAndOnePoll)
{
    auto& time = *screen->videoTopView()->timeLbl();
    post("videoConferenceSuccess");
    EXPECT_EQ(time.text(), "00:00:01");
    const auto firstClock = screen->timerSecond();
    const auto firstPoll = screen->peopleTimer();
    ASSERT_TRUE(firstPoll);
    // One second was counted on starting, so two more make three.
    advance(2);
    EXPECT_EQ(time.text(), "00:00:03");

    post("videoConferenceSuccess");
    EXPECT_EQ(time.text(), "00:00:01");
    // The old timers must be invalidated, since a clock left running beside the new one would
    // count each second twice.
    EXPECT_FALSE(firstClock->isValid());
    EXPECT_FALSE(firstPoll->isValid());
    EXPECT_TRUE(screen->timerSecond()->isValid());
    EXPECT_TRUE(screen->peopleTimer()->isValid());

    // One second is already counted, so 3724 more make 3725 = 3600 + 2 x 60 + 5.
    for (int i = 0; i < 3725 - 1; ++i)
        screen->refreshJoinTime();
    EXPECT_EQ(time.text(), "01:02:05");
}

TEST_F(VideoCallScreenTest, NoParticipantPollForTheKsvServerKind)
{
    auto account = std::make_shared<LoginInfo>();
    account->setAppServerType("KSV");
    CloudManager::sharedInstance()->setCurrentLoginInfo(account);
    // Called directly, without the notification: the clock starts for this server kind as well,
    // and only the poll is left out.
    screen->timeTotal();
    EXPECT_FALSE(screen->peopleTimer());
    EXPECT_TRUE(screen->timerSecond());
    // The cloud manager is shared, so the account set here would otherwise carry over into later
    // tests.
    CloudManager::sharedInstance()->resetForTesting();
}

} // namespace
