/*
 * Checks the views shown while something loads: the spinner and label shared by the application,
 * the GIF player, the full-screen placeholder and the turning indicator. The GIF tests build their
 * picture in memory with giflib, so the colour of each frame is known and one pixel tells which
 * frame is showing. Timers are driven by uitest::advance, which lets a test look just before and
 * just after a tick.
 */
#include "ControlsFixture.h"

#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "controls/LYActivityView.h"
#include "controls/LYLoadingLabel.h"
#include "controls/UIViewLoading.h"
#include "controls/customActivityIndicator.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gif_lib.h>

#include <numbers>

namespace {

using fenwa::test::ControlsFixture;

// The write callback for giflib. UserData is the string handed to EGifOpen, and returning the full
// length tells the library that the write succeeded.
int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size_t(length));
    return length;
}

// A 2 x 2 GIF whose frames are red, green and blue in turn.
std::string threeFrameGif()
{
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    // Graphics control extensions belong to the 89a format. The version has to be set before the
    // screen descriptor, since the header is written along with it.
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = { { 0, 0, 0 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    // giflib accepts only a power of two as the number of colours, so black fills entry 0 although
    // no frame uses it.
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, 2, 2, 2, 0, map);
    for (GifPixelType index = 1; index <= 3; ++index) {
        // The delay is in hundredths of a second, so the file asks for 0.1 seconds. The playing
        // test expects the old frame still at 0.11, which shows that the view keeps its own pace.
        GraphicsControlBlock gcb { DISPOSAL_UNSPECIFIED, false, 10, NO_TRANSPARENT_COLOR };
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        // The extension applies to the image that follows it, so it is written before each image
        // descriptor.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(len), ext);
        // With no local colour map the frame takes its colours from the global one.
        EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
        GifPixelType row[2] = { index, index };
        EGifPutLine(gif, row, 2);
        EGifPutLine(gif, row, 2);
    }
    EGifCloseFile(gif, &error);
    // The screen descriptor made its own copy of the map, so this one still belongs to the
    // function and is freed separately.
    GifFreeMapObject(map);
    return out;
}

// Gives the top left pixel, or the clear colour when the layer has no contents, so a missing frame
// cannot pass for a red, green or blue one.
ui::Color shownColour(const GifView& view)
{
    auto contents = view.layer().contents();
    return contents ? contents->pixelAt(0, 0) : ui::Color::clear();
}

using LoadingViewsTest = ControlsFixture;

TEST_F(LoadingViewsTest, SpinnerAndLabelSitByTheScreenInAnyView)
{
    auto small = std::make_shared<ui::View>(ui::Rect(40, 100, 200, 100));
    window->addSubview(small);
    UIViewLoading::showLoadingViewWithText(*small, "Loading");
    const auto& spinner = LYActivityView::shareActivityView();
    const auto& label = LYLoadingLabel::shareLoadingLabel();
    EXPECT_EQ(spinner->superview(), small.get());
    // Worked out from the 375 x 667 screen, not from the small view: 375 / 2 - 30 = 157.5 and 667
    // / 2 = 333.5. The label's top is 10 points above that centre line, at 323.5.
    EXPECT_EQ(spinner->center(), (ui::Point { 157.5, 333.5 }));
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->style(), ui::ActivityIndicatorView::Style::Gray);
    EXPECT_EQ(label->superview(), small.get());
    EXPECT_EQ(label->frame(), ui::Rect(170, 323.5, 80, 20));
    EXPECT_EQ(label->text(), "Loading");
    EXPECT_EQ(label->font(), ui::Font::systemFont(14));
    EXPECT_FALSE(label->isHidden());

    // One of each for the application: a second view takes them.
    auto other = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667));
    window->addSubview(other);
    UIViewLoading::initActivitytitle(*other, "Again");
    EXPECT_EQ(spinner->superview(), other.get());
    EXPECT_EQ(label->superview(), other.get());

    // Dismissing hides and empties the label but leaves it in the view, so a later show has to
    // unhide it.
    UIViewLoading::dismissLoadingView(*other);
    EXPECT_EQ(label->superview(), other.get());
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(LoadingViewsTest, ViewsWithTheirOwnStopLeaveTheSharedIndicatorAlone)
{
    UIViewLoading::showLoadingViewWithText(*window, "Loading");
    auto imageView = std::make_shared<ui::ImageView>();
    imageView->setAnimationImages({ ui::Image::withColor(ui::Color::red()) });
    imageView->startAnimating();
    // A view that can stop by itself is stopped directly. The shared spinner and label, still
    // showing in the window, must not be touched by that.
    UIViewLoading::dismissLoadingView(*imageView);
    EXPECT_FALSE(imageView->isAnimating());
    EXPECT_TRUE(LYActivityView::shareActivityView()->isAnimating());
    EXPECT_FALSE(LYLoadingLabel::shareLoadingLabel()->isHidden());
}

TEST_F(LoadingViewsTest, GifPlaysItsFramesEveryTwelveHundredths)
{
    auto gif = GifView::initWithFrameData(ui::Rect(0, 0, 30, 30), threeFrameGif());
    window->addSubview(gif);
    EXPECT_EQ(gif->count(), 3u);
    // Fired once at load: the first frame shown is frame 1.
    EXPECT_EQ(gif->index(), 1u);
    EXPECT_EQ(shownColour(*gif), ui::Color::green());
    // Starts at blue because green, frame 1, is already showing. After blue the order wraps round
    // to red, frame 0.
    const ui::Color expected[] = { ui::Color::blue(), ui::Color::red(), ui::Color::green(), ui::Color::blue() };
    for (const auto& colour : expected) {
        // 0.11 + 0.01 = 0.12, so the step has to fall inside the last hundredth: the colour is
        // still the old one before it and the new one after.
        uitest::advance(0.11);
        ui::Color before = shownColour(*gif);
        uitest::advance(0.01);
        EXPECT_NE(before, colour);
        EXPECT_EQ(shownColour(*gif), colour);
    }

    // Held here because the view lets go of its timer on removal, and the test still has to see
    // that the timer was stopped.
    auto timer = gif->timer();
    gif->removeFromSuperview();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(gif->timer());
}

TEST_F(LoadingViewsTest, SecondPictureStopsTheFirstOnesTimer)
{
    auto gif = GifView::initWithFrameData(ui::Rect(0, 0, 30, 30), threeFrameGif());
    window->addSubview(gif);
    auto first = gif->timer();
    // Loading again starts over with a fire at load, so the index is 1 once more and not one
    // further than before.
    gif->loadImageData(threeFrameGif());
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(gif->index(), 1u);
    uitest::advance(0.12);
    EXPECT_EQ(gif->index(), 2u); // one timer steps, not two
}

TEST_F(LoadingViewsTest, UnreadablePictureDrawsNothingAndKeepsCounting)
{
    auto gif = GifView::initWithFrameData(ui::Rect(0, 0, 30, 30), std::string("not a picture"));
    window->addSubview(gif);
    EXPECT_EQ(gif->count(), 0u);
    uitest::advance(0.24);
    // One step at load and two in 0.24 seconds make 3. With no frames there is nothing to wrap
    // round to.
    EXPECT_EQ(gif->index(), 3u);
    EXPECT_FALSE(gif->layer().contents());
}

TEST_F(LoadingViewsTest, PlaceholderComesFromItsInterfaceFileAndPlaysTheBundlesPicture)
{
    int reloads = 0;
    auto view = HLogingView::hlogingViewCreateShowTitel(
        "Loading...", [&] { ++reloads; }, false);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_FALSE(view->superview());
    ASSERT_TRUE(view->promptLabel() && view->gifView() && view->noNetworkImage() && view->reloadBtn());
    EXPECT_EQ(view->promptLabel()->text(), "Loading...");
    EXPECT_TRUE(view->reloadBtn()->isHidden());
    EXPECT_TRUE(view->noNetworkImage()->isHidden());
    // More than one frame shows that the animated picture was found and decoded, not just that a
    // view is there.
    EXPECT_GT(view->gifView()->count(), 1u);
    EXPECT_TRUE(view->gifView()->layer().contents());

    // The failed arrangement: the reload button runs the stored callable.
    window->addSubview(view);
    // The view was created with false as its last argument, which hides the button, so the test
    // shows it before tapping. Created with true, as below, it is visible from the start.
    view->reloadBtn()->setHidden(false);
    EXPECT_TRUE(uitest::tap(*view->reloadBtn()));
    EXPECT_EQ(reloads, 1);

    auto shown = HLogingView::hlogingViewCreateShowTitel("x", {}, true);
    EXPECT_FALSE(shown->reloadBtn()->isHidden());
    shown->reloadAction(nullptr); // no callable: nothing
}

TEST_F(LoadingViewsTest, IndicatorTurnsAnEighthEachTickAndStandsUpWhenStopped)
{
    auto indicator = std::make_shared<customActivityIndicator>(ui::Rect(0, 0, 40, 40));
    EXPECT_EQ(indicator->layer().cornerRadius(), 20);
    indicator->startAnimating();
    auto timer = indicator->indicatorTimer();
    // A second start must keep the running timer. Another one beside it would double the speed,
    // and only one of them could be stopped through the view.
    indicator->startAnimating();
    EXPECT_EQ(indicator->indicatorTimer(), timer);
    // Two ticks of 0.125 seconds at an eighth of a turn each make a quarter turn, pi / 2.
    uitest::advance(0.125 * 2);
    const auto expected = ui::AffineTransform::rotation(std::numbers::pi / 2);
    EXPECT_NEAR(indicator->transform().a, expected.a, 1e-9);
    EXPECT_NEAR(indicator->transform().b, expected.b, 1e-9);
    indicator->stopAnimating();
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(indicator->transform().isIdentity());
    UIViewLoading::dismissLoadingView(*indicator); // its own stop again
}

} // namespace
