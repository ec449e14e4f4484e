/*
 * Checks the screens shown before a call is connected, the outgoing connecting screen and the
 * incoming ringing screen, together with the blur used for pictures. Calls are started through the
 * manager or the scripted engine, or a screen is filled directly when no call is needed. Results
 * are read from view and layer properties, and in one case from the rendered pixels of a window.
 * Engine events reach the screens through the main queue, so the place of each settling step
 * decides which state is seen.
 */
#include "engine/CallFixture.h"

#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "zrsdk/ZRCallInfo.h"

#include <cmath>

namespace {

using fenwa::test::CallFixture;

class CallScreensTest : public CallFixture {
protected:
    // The ring layers lying under the connecting screen's picture.
    std::vector<std::shared_ptr<ui::Layer>> rings()
    {
        // The pulsing views are siblings of the picture, found by their identifier. A layer counts
        // only while it carries the pulse animation, so one whose animation was removed drops out.
        std::vector<std::shared_ptr<ui::Layer>> out;
        auto photo = manager->connectingViewController()->photoImage();
        for (const auto& view : photo->superview()->subviews())
            if (view->accessibilityIdentifier() == ConnectingViewController::kPulseViewId)
                for (const auto& layer : view->layer().sublayers())
                    if (layer->animationForKey(ConnectingViewController::kPulseAnimationKey))
                        out.push_back(layer);
        return out;
    }
    // A missing view or image yields a readable text, so a failed comparison prints it instead of
    // crashing on a null pointer.
    static std::string pictureName(const std::shared_ptr<ui::ImageView>& view)
    {
        return view && view->image() ? view->image()->name() : std::string("<none>");
    }
};

// Starts with a real call to see the unnamed state, then fills the screen by hand as the name
// lookup would. The expected positions assume a screen of 375 by 667 points.
TEST_F(CallScreensTest, AnOutgoingCallFirstShowsNoNameThenTheLookupsAndEachFillingAddsAPulsingRing)
{
    manager->joinMeetingWithUserName("8001", "8001", false);
    settle();
    auto screen = manager->connectingViewController();
    EXPECT_EQ(screen->labelCallName()->text(), "");
    EXPECT_EQ(pictureName(screen->photoImage()), "img_default.png");
    EXPECT_EQ(pictureName(screen->backgroupImage()), "wallpaper.png");
    EXPECT_FALSE(screen->backgroundLayer()->isHidden());
    EXPECT_DOUBLE_EQ(screen->backgroundLayer()->alpha(), 0.6);
    EXPECT_TRUE(screen->buttonPickup()->isHidden());
    EXPECT_DOUBLE_EQ(screen->photoImage()->layer().cornerRadius(), 50);
    EXPECT_DOUBLE_EQ(screen->imageBorder()->layer().cornerRadius(), 54);
    EXPECT_EQ(screen->labelCallName()->font().pointSize(), 24);
    EXPECT_DOUBLE_EQ(screen->callNameSize(), 20);
    ASSERT_TRUE(screen->imageViewConnecting()->image());
    EXPECT_EQ(screen->imageViewConnecting()->image()->size(), ui::Size(240, 60));

    auto first = rings();
    ASSERT_EQ(first.size(), 1u);
    // 260 points across, centred 96 points above the screen's centre, in the ring colour.
    EXPECT_EQ(first[0]->frame(), ui::Rect(187.5 - 130, 333.5 - 96 - 130, 260, 260));
    // Half of the 260-point width, which makes the square layer a circle.
    EXPECT_DOUBLE_EQ(first[0]->cornerRadius(), 130);
    EXPECT_EQ(first[0]->backgroundColor(), ui::Color::rgb255(64, 185, 216));
    auto group = std::dynamic_pointer_cast<ui::AnimationGroup>(
        first[0]->animationForKey(ConnectingViewController::kPulseAnimationKey));
    // Fatal checks are used for the casts, since the lines after them dereference the results.
    ASSERT_TRUE(group);
    EXPECT_DOUBLE_EQ(group->duration, 2.0);
    // The pulse has to run for as long as the call is dialling, so it repeats without end and is
    // not removed on completion.
    EXPECT_TRUE(std::isinf(group->repeatCount));
    EXPECT_FALSE(group->removedOnCompletion);
    ASSERT_EQ(group->animations.size(), 2u);
    auto scale = std::dynamic_pointer_cast<ui::BasicAnimation>(group->animations[0]);
    auto fade = std::dynamic_pointer_cast<ui::BasicAnimation>(group->animations[1]);
    ASSERT_TRUE(scale && fade);
    EXPECT_EQ(scale->keyPath, "transform.scale");
    // The ring grows from 0.4 of its size, 104 points across, to the full 260 while it fades to
    // nothing.
    EXPECT_EQ(std::get<double>(*scale->fromValue), 0.4);
    EXPECT_EQ(std::get<double>(*scale->toValue), 1.0);
    EXPECT_EQ(fade->keyPath, "opacity");
    EXPECT_EQ(std::get<double>(*fade->toValue), 0.0);

    // The lookup's answer, or any later filling: the name changes and one more ring pulses.
    screen->viewDidShowDisPlayName("Li Lei", std::nullopt);
    EXPECT_EQ(screen->labelCallName()->text(), "Li Lei");
    EXPECT_EQ(pictureName(screen->photoImage()), "img_default.png");
    // A filling adds its ring beside the earlier one and does not replace it.
    EXPECT_EQ(rings().size(), 2u);
}

TEST_F(CallScreensTest, HangingUpWhileDiallingEndsThroughTheEngineAndTheWindowHidesOnlyAtTheEnd)
{
    manager->joinMeetingWithUserName("8001", "8001", false);
    settle();
    // Dialling has recorded operations already; without clearing them the first name below would
    // not belong to the hang-up.
    engine->clearOperations();
    manager->connectingViewController()->cancelConnecting();
    ASSERT_FALSE(engine->operationNames().empty());
    EXPECT_EQ(engine->operationNames().front(), "hangUp");
    // The engine's end reaches the screens through the main queue, which has not run.
    EXPECT_FALSE(manager->connectWindow()->isHidden());
    // Checking the window on both sides of this step proves that the engine's end event hides it,
    // not the button's handler.
    settle();
    EXPECT_TRUE(manager->connectWindow()->isHidden());
}

// The screen is filled directly through its other entry, with no call running. The name becomes
// larger, 28 points against 24, and its offset moves from 20 to -120, into the space the hidden
// picture leaves.
TEST_F(CallScreensTest, TheDisplayModelVariantWithoutPictureHidesItAndMovesTheNameUp)
{
    auto screen = manager->connectingViewController();
    screen->viewDidShow(false, std::string("Room 3"), std::nullopt, true);
    EXPECT_TRUE(screen->isVideoMode());
    EXPECT_EQ(screen->labelCallName()->text(), "Room 3");
    EXPECT_TRUE(screen->photoImage()->isHidden());
    EXPECT_TRUE(screen->imageBorder()->isHidden());
    EXPECT_EQ(screen->labelCallName()->font().pointSize(), 28);
    EXPECT_DOUBLE_EQ(screen->callNameSize(), -120);
    EXPECT_TRUE(screen->backgroundLayer()->isHidden());
    EXPECT_TRUE(screen->buttonPickup()->isHidden());
}

// The last argument chooses between the video controls and the audio panel. The same screen object
// is filled twice, so the second filling must also undo the first one's choice.
TEST_F(CallScreensTest, TheIncomingScreenShowsTheAudioPanelOnlyForAudioAndKeepsItsPictureWithoutAnAddress)
{
    auto screen = manager->incomingVC();
    screen->viewDidShowDisPlayName("8002", std::string(), true);
    EXPECT_TRUE(screen->view_audio()->isHidden());
    EXPECT_FALSE(screen->controlViews()->isHidden());
    EXPECT_TRUE(screen->isVideo());
    ASSERT_TRUE(screen->backgroundImg()->image());
    EXPECT_EQ(screen->backgroundImg()->image()->size(), ui::Size(375, 667));

    // A picture made here serves as a marker: comparing pointers shows that a filling without an
    // address leaves the very same image in place.
    auto picture = ui::Image::withColor(ui::Color::red(), { 10, 10 });
    screen->photoImage()->setImage(picture);
    screen->viewDidShowDisPlayName("Li Lei", std::nullopt, false);
    EXPECT_FALSE(screen->view_audio()->isHidden());
    EXPECT_EQ(screen->photoImage()->image(), picture);
    EXPECT_EQ(screen->labelCallName()->text(), "Li Lei");
}

// The ringing screen's window is clear and lies over the audio screen's: nothing of that
// screen shows through, at its buttons or anywhere else.
TEST_F(CallScreensTest, TheRingingScreenCoversTheAudioScreenUnderIt)
{
    // An incoming call shows both windows at once, which is what makes see-through spots possible.
    engine->script().onCallIncoming(ZRCallInfo::make("8002", "", false));
    settle();
    ASSERT_FALSE(manager->commingWindow()->isHidden());
    ASSERT_FALSE(manager->audioWindow()->isHidden());
    // At scale 1 a pixel is a point. Sampling every 40 points from 5 gives 10 columns and 17 rows
    // on a window of 375 by 667, and each sample must be fully opaque.
    auto picture = ui::Renderer::renderWindow(*manager->commingWindow(), 1);
    ASSERT_TRUE(picture);
    for (int y = 5; y < picture->pixelHeight(); y += 40)
        for (int x = 5; x < picture->pixelWidth(); x += 40)
            ASSERT_DOUBLE_EQ(picture->pixelAt(x, y).a, 1.0) << x << "," << y;
}

TEST_F(CallScreensTest, TheBlurBoxIsOddAndFiftyWideOutsideZeroToOne)
{
    struct Case {
        double level;
        int edge;
    };
    // A level outside zero to one counts as 0.5. The edges fit the level times 100, lowered to an
    // even number, less one: 0.25 gives 25, then 24, then 23, and 1 gives 100, then 99. An odd
    // edge gives the box a centre pixel.
    const Case cases[] = { { 4, 49 }, { -0.5, 49 }, { 1.5, 49 }, { 1, 99 }, { 0.5, 49 }, { 0.25, 23 }, { 0.1, 9 } };
    for (const auto& c : cases)
        EXPECT_EQ(incomingCall::blurBoxEdge(c.level), c.edge) << c.level;

    // A level that leaves no box is a convolution error: the picture comes back as it was.
    auto picture = ui::Image::withColor(ui::Color::blue(), { 20, 20 });
    // The pointers are compared, so the same object has to come back, not an equal copy.
    EXPECT_EQ(incomingCall::blurryImage(picture, 0), picture);
    // Level 4 uses the 49-pixel box, which is wider than this 20-pixel picture; the result is
    // still a new image of the same size.
    auto blurred = incomingCall::blurryImage(picture, 4);
    ASSERT_TRUE(blurred);
    EXPECT_NE(blurred, picture);
    EXPECT_EQ(blurred->size(), picture->size());
}

} // namespace
