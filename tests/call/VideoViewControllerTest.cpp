/*
 * Checks how a video tile places its picture, goes full screen, zooms and colours its name. The
 * plain tests make a tile in a view of its own and call it directly. The screen tests put three
 * tiles into a visible window and drive them with double taps, pinches and drags. Those gestures
 * meet two pieces of state: the tile's own full-screen state and the flag in the shared
 * SVCLayoutManager. The layout has to be opened first, or a double tap changes nothing, and
 * zooming in turn needs the full screen.
 */
#include "LayoutFixture.h"

#include "call/VideoViewController.h"
#include "call/VideoZoomHandler.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using fenwa::test::LayoutFixture;
using fenwa::test::expectFrameNear;
using fenwa::test::RecordingLayoutDelegate;
using ui::Rect;


class VideoTileTest : public LayoutFixture { };

// Asks for view() once and drops the result, so that the tile's view is loaded before a test reads
// its subviews or frames.
std::shared_ptr<VideoViewController> makeTile(int32_t type)
{
    auto tile = VideoViewController::initWithViewAndType(std::make_shared<ui::View>(), type);
    tile->view();
    return tile;
}

TEST_F(VideoTileTest, PictureIsFittedIntoTheTileAtItsAspectRatio)
{
    // The picture keeps its aspect ratio, is cut to whole points and is centred. For 1280x720 on
    // 812 x 375 the height decides: 1280 x 375 / 720 = 666.7, cut to 666, and x = (812 - 666) / 2
    // = 73. At 667 points the horizontal ratio counts once, so 1920x540 is bound by the width: 540
    // x 667 / 1920 = 187.6, cut to 187, and y = (375 - 187) / 2 = 94.
    const struct {
        const char* name;
        ui::Size portrait;
        Rect tile;
        double width, height;
        Rect picture;
        bool wider;
    } cases[] = {
        // The horizontal ratio counts twice on an 812-point screen: 2 x 0.634 against 0.521.
        { "812, 1280x720 full", ui::Screen::phoneXSize, { 0, 0, 812, 375 }, 1280, 720, { 73, 0, 666, 375 }, false },
        // 2 x 0.423 against 0.694: wider than the tile.
        { "812, 1920x540 full", ui::Screen::phoneXSize, { 0, 0, 812, 375 }, 1920, 540, { -260.5, 0, 1333, 375 }, true },
        { "812, small cell", ui::Screen::phoneXSize, { 560.28, 270, 166.66, 93.75 }, 1280, 720,
            { 0.33, 0.375, 166, 93 }, true },
        { "667, portrait picture", ui::Screen::phoneSize, { 0, 0, 667, 375 }, 480, 640, { 193, 0, 281, 375 }, false },
        // 0.521 across against 0.5208 down.
        { "667, small cell", ui::Screen::phoneSize, { 480.24, 270, 166.75, 93.75 }, 320, 180, { 0.375, 0.375, 166, 93 },
            false },
        { "667, 1920x540 full", ui::Screen::phoneSize, { 0, 0, 667, 375 }, 1920, 540, { 0, 94, 667, 187 }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the tile is made, since the fit depends on the screen as well as on the tile:
        // the same 1920x540 picture overflows sideways at 812 points and leaves bands above and
        // below at 667.
        useScreen(c.portrait);
        auto tile = makeTile(SVCVideoInfo::kRemoteVideo);
        tile->setViewRect(c.tile);
        tile->showVideoWithWidth(c.width, c.height);
        EXPECT_EQ(tile->view()->frame(), c.tile);
        expectFrameNear(tile->videoView()->frame(), c.picture);
        // The flag compares the plain ratios, without the doubling: 812 / 1920 = 0.423 is below
        // 375 / 540 = 0.694, so it is true although the height set the size. In the 812-point
        // small cell the two differ only in the sixth decimal, 0.130203 against 0.130208.
        EXPECT_EQ(tile->bWiderVideo(), c.wider);
        // The name sits at the bottom middle.
        EXPECT_EQ(tile->lblDisplayName()->frame(), Rect((c.tile.width() - 200) / 2, c.tile.height() - 60, 200, 50));
    }
}

TEST_F(VideoTileTest, NewTileShowsNoNameAndFitsADefaultPicture)
{
    auto tile = makeTile(SVCVideoInfo::kLocalVideo);
    EXPECT_EQ(tile->videoWidth(), 320);
    EXPECT_EQ(tile->videoHeight(), 180);
    EXPECT_TRUE(tile->bWiderVideo());
    EXPECT_FALSE(tile->bManualFullScreen());
    EXPECT_EQ(tile->lblDisplayName()->text(), "");
    // The drawing view lies under the name.
    const auto& subviews = tile->view()->subviews();
    ASSERT_EQ(subviews.size(), 2u);
    EXPECT_EQ(subviews[0], tile->videoView());
    EXPECT_EQ(subviews[1], tile->lblDisplayName());
    EXPECT_EQ(tile->videoZoomHandler(), nullptr);
    EXPECT_EQ(tile->contentWebView(), nullptr);

    // The literal text "(null)" counts as no name and must not reach the label.
    tile->setDisplayName("(null)");
    EXPECT_EQ(tile->lblDisplayName()->text(), "");
    tile->setDisplayName("Ann Lee");
    EXPECT_EQ(tile->lblDisplayName()->text(), "Ann Lee");
}

TEST_F(VideoTileTest, HiddenTileKeepsItsRectangleUntilItIsShown)
{
    useScreen(ui::Screen::phoneSize);
    auto tile = makeTile(SVCVideoInfo::kRemoteVideo);
    tile->setViewRect({ 0, 0, 667, 375 });
    tile->showVideoWithWidth(480, 640);
    tile->hideVideo();
    // While hidden, the tile's own frame follows at once but the picture inside keeps its old fit.
    // The next showVideoWithWidth fits it to the new rectangle, here 320x180 at a ratio of exactly
    // 1.
    tile->setViewRect({ 0, 0, 320, 180 });
    EXPECT_EQ(tile->view()->frame(), Rect(0, 0, 320, 180));
    expectFrameNear(tile->videoView()->frame(), { 193, 0, 281, 375 });
    tile->showVideoWithWidth(320, 180);
    expectFrameNear(tile->videoView()->frame(), { 0, 0, 320, 180 });
}

TEST_F(VideoTileTest, ContentTileShowsEitherItsPageOrItsPicture)
{
    auto content = makeTile(SVCVideoInfo::kContentVideo);
    ASSERT_NE(content->contentWebView(), nullptr);
    ASSERT_NE(content->videoZoomHandler(), nullptr);
    // The page is the frontmost subview and would cover the picture, which is why startContent
    // hides one of the two whenever it shows the other.
    EXPECT_EQ(content->view()->subviews().back(), content->contentWebView());
    EXPECT_TRUE(content->contentWebView()->isMultipleTouchEnabled());
    EXPECT_EQ(content->contentWebView()->navigationDelegate(), content.get());
    EXPECT_EQ(content->contentWebView()->uiDelegate(), content.get());

    content->startContent(true);
    EXPECT_FALSE(content->contentWebView()->isHidden());
    EXPECT_TRUE(content->videoView()->isHidden());
    content->startContent(false);
    EXPECT_TRUE(content->contentWebView()->isHidden());
    EXPECT_FALSE(content->videoView()->isHidden());
    // Showing the picture does not switch zooming on by itself; that waits for the full screen.
    EXPECT_FALSE(content->videoZoomHandler()->enabled());

    auto remote = makeTile(SVCVideoInfo::kRemoteVideo);
    // A remote tile has no page to change to, so the call must leave its picture visible.
    remote->startContent(true);
    EXPECT_FALSE(remote->videoView()->isHidden());
}

// A call screen in a landscape window of an 812-point phone: one tile of each kind with
// its minimise button, the local tile tagged as the screen tags it, and the bars above.
class VideoTileScreenTest : public LayoutFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the landscape screen, then the visible window, and the
        // tiles come last because their fit reads the screen size.
        LayoutFixture::SetUp();
        useScreen(ui::Screen::phoneXSize, ui::InterfaceOrientation::LandscapeRight);
        window = std::make_shared<ui::Window>();
        screenView = std::make_shared<ui::View>(Rect(0, 0, 812, 375));
        window->addSubview(screenView);
        window->makeKeyAndVisible();

        content = addTile(SVCVideoInfo::kContentVideo, { 0, 0, 406, 187 }, 0);
        content->startContent(false); // as a video picture, as the layout model shows content
        remote = addTile(SVCVideoInfo::kRemoteVideo, { 480, 270, 166, 93 }, VideoViewController::kRemoteMiniButtonTag);
        local = addTile(SVCVideoInfo::kLocalVideo, { 640, 270, 166, 93 }, VideoViewController::kLocalMiniButtonTag);
        // Only the local tile carries a tag of its own, by which the stacking order is recognised
        // later.
        local->view()->setTag(VideoViewController::kLocalTileTag);
        for (int tag : { VideoViewController::kStatisticsTag, VideoViewController::kTitleBarTag,
                 VideoViewController::kControlCenterTag }) {
            auto bar = std::make_shared<ui::View>(Rect(0, 0, 10, 10));
            bar->setTag(tag);
            screenView->addSubview(bar);
        }
        model = SVCLayoutManager::getInstance();
        model->setDelegate(layoutScreen);
        uitest::pump();
    }
    void TearDown() override
    {
        window.reset();
        LayoutFixture::TearDown();
    }

    // Puts the tile into the screen before giving it a rectangle and then a picture, so that the
    // fit uses the final size. A miniTag of 0 means no minimise button, as for the content tile.
    std::shared_ptr<VideoViewController> addTile(int32_t type, const Rect& rect, int miniTag)
    {
        auto tile = makeTile(type);
        screenView->addSubview(tile->view());
        tile->setViewRect(rect);
        tile->showVideoWithWidth(1280, 720);
        if (miniTag) {
            auto mini = std::make_shared<ui::Button>(Rect(0, 0, 50, 50));
            mini->setTag(miniTag);
            tile->view()->addSubview(mini);
        }
        return tile;
    }
    std::shared_ptr<VideoViewController> tileOf(int32_t type) const
    {
        // Any type other than local and remote gives the content tile.
        return type == SVCVideoInfo::kLocalVideo ? local : type == SVCVideoInfo::kRemoteVideo ? remote : content;
    }
    // Tags of the screen's direct subviews from back to front, so the last one belongs to the view
    // in front.
    std::vector<int> frontTags() const
    {
        std::vector<int> tags;
        for (const auto& v : screenView->subviews())
            tags.push_back(v->tag());
        return tags;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> screenView;
    std::shared_ptr<VideoViewController> content, remote, local;
    // Has to be fetched again after resetForTesting, because the pointer would otherwise still
    // name the old model.
    std::shared_ptr<SVCLayoutManager> model;
    // Held by the fixture so that the delegate lives as long as the test that reads its calls.
    std::shared_ptr<RecordingLayoutDelegate> layoutScreen = std::make_shared<RecordingLayoutDelegate>();
};

TEST_F(VideoTileScreenTest, DoubleTapIsIgnoredWhileClosedAndOnARemoteTileWithoutContent)
{
    // Local and content tiles need just an open layout. A remote tile also needs content being
    // sent, and content alone does not help while the layout is closed.
    const struct {
        const char* name;
        bool open, sendingContent;
        int32_t type;
        bool toggles;
    } cases[] = {
        { "closed, local", false, false, SVCVideoInfo::kLocalVideo, false },
        { "closed, remote", false, true, SVCVideoInfo::kRemoteVideo, false },
        { "closed, content", false, true, SVCVideoInfo::kContentVideo, false },
        { "open, local", true, false, SVCVideoInfo::kLocalVideo, true },
        { "open, remote", true, false, SVCVideoInfo::kRemoteVideo, false },
        { "open, content", true, false, SVCVideoInfo::kContentVideo, true },
        { "content shown, remote", true, true, SVCVideoInfo::kRemoteVideo, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each row, so that an opened layout or recorded content does not carry
        // over. The tiles themselves are kept, which is why a toggled one is turned back at the
        // end of its row.
        SVCLayoutManager::resetForTesting();
        model = SVCLayoutManager::getInstance();
        if (c.open)
            model->openLayout();
        if (c.sendingContent) {
            model->onIncomingContent(); // with no entry it is only recorded
            ASSERT_TRUE(model->isSendingContent());
        }
        auto tile = tileOf(c.type);
        // Nothing may lie over the tapped tile: the remote one ends at 480 + 166 = 646 while the
        // local one starts at 640.
        screenView->bringSubviewToFront(tile->view().get());
        Rect before = tile->view()->frame();

        // True tells that the tap was delivered, not that the tile acted on it; the ignored rows
        // pass here too.
        ASSERT_TRUE(uitest::doubleTap(*tile->view()));
        EXPECT_EQ(tile->bManualFullScreen(), c.toggles);
        EXPECT_EQ(tile->isFullScreen(), c.toggles);
        EXPECT_EQ(model->isFullScreen(), c.toggles);
        if (c.toggles) {
            EXPECT_EQ(tile->view()->frame(), Rect(0, 0, 812, 375));
            ASSERT_TRUE(uitest::doubleTap(*tile->view()));
            EXPECT_FALSE(tile->bManualFullScreen());
        }
        // Holds on both paths: an ignored tap never moved the tile, and a second double tap
        // brought it back.
        EXPECT_EQ(tile->view()->frame(), before);
    }
}

TEST_F(VideoTileScreenTest, RemoteTileGoesFullScreenAndBackToItsLayoutRectangle)
{
    model->openLayout();
    model->onIncomingContent();
    const Rect picture = remote->videoView()->frame();
    // SetUp has already placed tiles and set the delegate, so both records are emptied to leave
    // just what the double tap causes.
    ui::View::clearRecordedAnimations();
    layoutScreen->calls.clear();
    screenView->bringSubviewToFront(remote->view().get());

    ASSERT_TRUE(uitest::doubleTap(*remote->view()));
    EXPECT_EQ(remote->view()->frame(), Rect(0, 0, 812, 375));
    EXPECT_EQ(screenView->subviews().back(), remote->view());
    EXPECT_TRUE(remote->view()->viewWithTag(VideoViewController::kRemoteMiniButtonTag)->isHidden());
    EXPECT_TRUE(model->isFullScreen());
    EXPECT_TRUE(remote->videoZoomHandler()->enabled());
    expectFrameNear(remote->videoView()->frame(), { 73, 0, 666, 375 });
    // The layout model was told, and looked the tile's stream up.
    EXPECT_EQ(layoutScreen->calls, std::vector<std::string> { "viewId?" });
    ASSERT_FALSE(ui::View::recordedAnimations().empty());
    EXPECT_EQ(ui::View::recordedAnimations().back().duration, 0.5);

    ASSERT_TRUE(uitest::doubleTap(*remote->view()));
    EXPECT_EQ(remote->view()->frame(), Rect(480, 270, 166, 93));
    // The rectangle given by setViewRect outlives the full screen and is what the tile returns to.
    EXPECT_EQ(remote->layoutRect(), Rect(480, 270, 166, 93));
    EXPECT_EQ(remote->videoView()->frame(), picture);
    EXPECT_FALSE(remote->view()->viewWithTag(VideoViewController::kRemoteMiniButtonTag)->isHidden());
    EXPECT_FALSE(model->isFullScreen());
    EXPECT_FALSE(remote->videoZoomHandler()->enabled());
    // The local picture, then the control centre, the title bar and the statistics in front.
    std::vector<int> tags = frontTags();
    ASSERT_GE(tags.size(), 4u);
    EXPECT_EQ(std::vector<int>(tags.end() - 4, tags.end()),
        (std::vector<int> { VideoViewController::kLocalTileTag, VideoViewController::kControlCenterTag,
            VideoViewController::kTitleBarTag, VideoViewController::kStatisticsTag }));
}

TEST_F(VideoTileScreenTest, HidingAnyTileClearsTheFullScreenFlag)
{
    model->openLayout();
    screenView->bringSubviewToFront(content->view().get());
    ASSERT_TRUE(uitest::doubleTap(*content->view()));
    ASSERT_TRUE(model->isFullScreen());
    // The model has one flag for all tiles, so hiding the local tile clears it although the
    // content tile still fills the screen.
    local->hideVideo();
    EXPECT_FALSE(model->isFullScreen());
    EXPECT_TRUE(content->isFullScreen());
}

TEST_F(VideoTileScreenTest, NameColourFollowsRoleAndActiveSpeaker)
{
    // Cyan marks the local tile, active or not. On the others orange marks the active speaker, but
    // not in full screen, where the name goes back to grey.
    const ui::Color grey = ui::Color::lightGray(), orange = ui::Color::rgba(1, 0.5, 0), cyan = ui::Color::rgba(0, 1, 1);
    const struct {
        const char* name;
        int32_t type;
        bool active, fullScreen;
        ui::Color nameColour;
    } cases[] = {
        { "remote", SVCVideoInfo::kRemoteVideo, false, false, grey },
        { "remote active", SVCVideoInfo::kRemoteVideo, true, false, orange },
        { "content active", SVCVideoInfo::kContentVideo, true, false, orange },
        { "local active", SVCVideoInfo::kLocalVideo, true, false, cyan },
        { "remote active full screen", SVCVideoInfo::kRemoteVideo, true, true, grey },
        { "local full screen", SVCVideoInfo::kLocalVideo, false, true, cyan },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto tile = tileOf(c.type);
        // Red is a colour the tile does not use here, so it shows whether the border was written
        // at all.
        tile->view()->layer().setBorderColor(ui::Color::red());
        // Only the frame is changed, without a double tap, so the tile has to tell full screen
        // from its rectangle.
        tile->view()->setFrame(c.fullScreen ? Rect(0, 0, 812, 375) : tile->layoutRect());
        tile->setAppearanceWithActive(c.active);
        EXPECT_EQ(tile->bActiveSpeaker(), c.active);
        EXPECT_EQ(tile->lblDisplayName()->textColor(), c.nameColour);
        EXPECT_EQ(tile->view()->layer().borderWidth(), 2);
        // Full screen leaves the border colour as it was.
        EXPECT_EQ(tile->view()->layer().borderColor(), c.fullScreen ? ui::Color::red() : grey);
    }
}

TEST_F(VideoTileScreenTest, PinchZoomsBetweenOneAndThreeOnlyWhileFullScreen)
{
    model->openLayout();
    screenView->bringSubviewToFront(content->view().get());
    auto zoom = content->videoZoomHandler();
    // The pinch is delivered but has no effect, since the zoom handler is still disabled.
    ASSERT_TRUE(uitest::pinch(*content->view(), 2));
    EXPECT_EQ(zoom->zoomLevel(), 1) << "not full screen";

    ASSERT_TRUE(uitest::doubleTap(*content->view()));
    ASSERT_TRUE(zoom->enabled());
    const struct {
        double scale;
        // The level carries over from step to step and is held between 1 and 3: 1 x 5 stops at 3,
        // 3 x 0.2 = 0.6 rises to 1, and 2.25 x 1.5 = 3.375 stops at 3. The order of the steps
        // therefore matters.
        float level;
    } steps[] = { { 5, 3 }, { 0.2, 1 }, { 2, 2 }, { 0.75, 1.5 }, { 1.5, 2.25 }, { 1.5, 3 } };
    for (const auto& s : steps) {
        ASSERT_TRUE(uitest::pinch(*content->view(), s.scale));
        EXPECT_FLOAT_EQ(zoom->zoomLevel(), s.level) << s.scale;
    }

    // Leaving full screen returns to no zoom.
    ASSERT_TRUE(uitest::doubleTap(*content->view()));
    EXPECT_FALSE(zoom->enabled());
    EXPECT_EQ(zoom->zoomLevel(), 1);
}

TEST_F(VideoTileScreenTest, DragMovesTheZoomCentreOnlyWhileZoomedIn)
{
    model->openLayout();
    screenView->bringSubviewToFront(content->view().get());
    ASSERT_TRUE(uitest::doubleTap(*content->view()));
    auto zoom = content->videoZoomHandler();

    // Without zoom there is nothing to move, so the centre stays in the middle at 0.5, 0.5.
    ASSERT_TRUE(uitest::drag(*content->view(), { 100, 100 }, { 300, 200 }));
    EXPECT_EQ(zoom->cx(), 0.5f);
    EXPECT_EQ(zoom->cy(), 0.5f);

    ASSERT_TRUE(uitest::pinch(*content->view(), 2));
    ASSERT_EQ(zoom->zoomLevel(), 2);
    // A whole view width to the right, in steps, and 75 points (a fifth of the height) down.
    ASSERT_TRUE(uitest::drag(*content->view(), { 0, 100 }, { 812, 175 }, 8));
    // The centre moves by the share of the view that was crossed, against the finger in x and with
    // it in y: 0.5 - 812 / 812 = -0.5 and 0.5 + 75 / 375 = 0.7. The zoom level does not scale
    // this, and the centre is not held within 0 to 1. The tolerance allows for rounding over the
    // eight steps.
    EXPECT_NEAR(zoom->cx(), -0.5, 1e-5);
    EXPECT_NEAR(zoom->cy(), 0.7, 1e-5);
}

} // namespace
