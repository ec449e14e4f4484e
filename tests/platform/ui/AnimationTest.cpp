/*
 * Checks block animations, layer animations and the progress overlay against a clock that the
 * tests move by hand. New view values apply at once and only the completion waits for the clock,
 * so each test advances to just before an end and then onto it. Block animations also leave a
 * record, which is how their timing and options are checked.
 */
#include "support/UiFixture.h"

#include "platform/ui/AnimationGroup.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"

using namespace ui;

namespace {

class AnimationTest : public fenwa::test::UiFixture {};

TEST_F(AnimationTest, ABlockAnimationAppliesAtOnceAndCompletesOnlyWhenTheClockPassesItsDuration)
{
    auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
    int completions = 0;
    // The duration of 0.3 s comes after a delay of 0.2 s, so the end lies at 0.5 s: nothing at
    // 0.49, done after another 0.01. The completion adds its flag as a number, so an unfinished
    // end would not be counted.
    View::animate(0.3, 0.2, AnimationOption::CurveEaseOut | AnimationOption::BeginFromCurrentState, [&] {
        view->setAlpha(0);
        view->setFrame(Rect(50, 0, 100, 100));
    }, [&](bool finished) { completions += finished; });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->frame(), Rect(50, 0, 100, 100));

    uitest::pump();
    uitest::advance(0.49);
    EXPECT_EQ(completions, 0);
    uitest::advance(0.01);
    EXPECT_EQ(completions, 1);
    uitest::advance(5);
    EXPECT_EQ(completions, 1);

    ASSERT_EQ(View::recordedAnimations().size(), 1u);
    const AnimationRecord& r = View::recordedAnimations().front();
    EXPECT_EQ(r.duration, 0.3);
    EXPECT_EQ(r.delay, 0.2);
    EXPECT_EQ(r.options, AnimationOption::CurveEaseOut | AnimationOption::BeginFromCurrentState);

    // A repeating animation never completes; one without animations completes at once.
    View::animate(0.5, 0, AnimationOption::Repeat, [] {}, [&](bool) { ++completions; });
    // The count goes from 1 to 2 through this call alone; the repeating animation adds nothing,
    // even ten seconds later.
    View::performWithoutAnimation([&] { View::animate(1, [] {}, [&](bool) { ++completions; }); });
    uitest::pump();
    EXPECT_EQ(completions, 2);
    uitest::advance(10);
    EXPECT_EQ(completions, 2);

    // Transitions go into the same record under their own kind. The record refers to its view
    // weakly, hence the lock() below.
    View::transition(*view, 0.6, AnimationOption::TransitionFlipFromRight, [] {});
    EXPECT_EQ(View::recordedAnimations().back().kind, AnimationRecord::Kind::Transition);
    EXPECT_EQ(View::recordedAnimations().back().view.lock(), view);
}

TEST_F(AnimationTest, TheRecordOfAnimationsKeepsTheLatestAndStaysBounded)
{
    View::clearRecordedAnimations();
    // The duration doubles as a serial number, so the records themselves tell which calls were
    // kept.
    for (int i = 1; i <= 5000; ++i)
        View::animate(i, [] {});
    const auto& records = View::recordedAnimations();
    // The range leaves room for dropping old records in batches instead of one at a time.
    EXPECT_LE(records.size(), 1024u);
    EXPECT_GE(records.size(), 512u);
    EXPECT_EQ(records.back().duration, 5000);
    // Shows that the kept records are the latest without a gap: with 1024 of them the oldest would
    // be 5000 - 1024 + 1 = 3977.
    EXPECT_EQ(records.front().duration, 5000 - double(records.size()) + 1);
}

TEST_F(AnimationTest, LayerAnimationsAreKeptUnderTheirKeyUntilTheirActiveDurationEnds)
{
    auto view = std::make_shared<View>(Rect(0, 0, 270, 150));
    auto pop = std::make_shared<KeyframeAnimation>("transform");
    pop->values = {AffineTransform::scale(1.2, 1.2), AffineTransform::scale(1.05, 1.05), AffineTransform::identity()};
    pop->keyTimes = {0, 0.5, 1};
    pop->duration = 0.3;
    // Keeps the animation under its key after its end; the shake below leaves this at its default
    // and is gone once its time is up.
    pop->removedOnCompletion = false;
    pop->fillMode = FillMode::Forwards;
    std::vector<bool> stops;
    pop->didStop = [&](bool finished) { stops.push_back(finished); };
    view->layer().addAnimation(pop, "showAlert");

    auto shake = std::make_shared<KeyframeAnimation>("transform.translation.x");
    shake->values = {0.0, 10.0, -8.0, 8.0, -5.0, 5.0, 0.0};
    shake->duration = 0.5;
    view->layer().addAnimation(shake, "kQLViewShakerAnimationKey");
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string>{"showAlert", "kQLViewShakerAnimationKey"}));
    EXPECT_EQ(view->transform(), AffineTransform::identity()); // the model does not move

    // Reaches the end of the 0.3 s pop. The further 0.2 s makes 0.5 s in all, which is where the
    // shake ends.
    uitest::advance(0.3);
    EXPECT_EQ(stops, std::vector<bool>{true});
    EXPECT_EQ(view->layer().animationForKey("showAlert"), pop); // kept: not removed on completion
    uitest::advance(0.2);
    EXPECT_EQ(view->layer().animationForKey("kQLViewShakerAnimationKey"), nullptr);

    // The same key replaces a running animation, which stops unfinished.
    auto pulse = std::make_shared<AnimationGroup>();
    pulse->animations
        = {std::make_shared<BasicAnimation>("transform.scale"), std::make_shared<BasicAnimation>("opacity")};
    pulse->duration = 2;
    // Without an end of its own the pulse is still there after 100 s, which is fifty rounds of 2
    // s.
    pulse->repeatCount = LayerAnimation::infinity;
    bool pulseStopped = false;
    // Becomes true only when the animation is told it did not finish, so a normal end could not
    // pass for a replacement.
    pulse->didStop = [&](bool finished) { pulseStopped = !finished; };
    view->layer().addAnimation(pulse, "kPulseAnimation");
    uitest::advance(100);
    EXPECT_EQ(view->layer().animationForKey("kPulseAnimation"), pulse);
    view->layer().addAnimation(std::make_shared<BasicAnimation>("opacity"), "kPulseAnimation");
    EXPECT_TRUE(pulseStopped);
    // This also takes away the finished pop that was kept under its key, and its didStop must not
    // be called a second time.
    view->layer().removeAllAnimations();
    EXPECT_TRUE(view->layer().animationKeys().empty());
    EXPECT_EQ(stops.size(), 1u); // an animation told its end once is not told again
}

TEST_F(AnimationTest, TheProgressOverlayHidesAfterItsDelayAndLeavesItsViewWhenAsked)
{
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto host = std::make_shared<View>(window->bounds());
    window->addSubview(host);

    auto overlay = ProgressOverlay::showAddedTo(*host, true);
    overlay->setMode(ProgressOverlayMode::Text);
    overlay->setLabelText("Saved");
    overlay->setMinSize({240, 40});
    overlay->setYOffset(100);
    overlay->setMargin(0);
    overlay->setLabelFont(Font::systemFont(17));
    overlay->setRemoveFromSuperViewOnHide(true);
    int hiddenCalls = 0;
    overlay->setCompletion([&] { ++hiddenCalls; });
    // Asks for an animated hide after one second; the overlay stays fully shown until then.
    overlay->hide(true, 1);
    uitest::pump();
    // Across: (375 - 240) / 2 = 67.5, rounded to 68. Down: (667 - 40) / 2 + 100 = 413.5, rounded
    // to 414.
    EXPECT_EQ(overlay->bezelFrame(), Rect(68, 414, 240, 40)); // centred, 100 below the middle, on whole points
    EXPECT_EQ(uitest::findByText("Saved", host.get()), overlay->label().sharedFromThis());

    uitest::advance(0.99);
    EXPECT_TRUE(overlay->isShowing());
    uitest::advance(0.01);
    // Hiding has two stages: at one second the overlay stops counting as shown and its alpha is 0,
    // but it leaves its host only when the fade time has passed as well.
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(overlay->alpha(), 0);
    EXPECT_EQ(overlay->superview(), host.get()); // fading
    uitest::advance(ProgressOverlay::fadeDuration);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(hiddenCalls, 1);

    // A custom view above the details text; hidden at once when not animated.
    auto custom = std::make_shared<View>(Rect(0, 0, 30, 30));
    auto second = ProgressOverlay::showAddedTo(*host, false);
    second->setMode(ProgressOverlayMode::CustomView);
    second->setCustomView(custom);
    second->setDetailsLabelText("Wrong password");
    EXPECT_EQ(custom->superview(), second.get());
    EXPECT_EQ(ProgressOverlay::overlayFor(*host), second.get());
    // Returns whether there was an overlay to hide. Without animation it leaves the host within
    // the call, so the second call finds none and answers false.
    EXPECT_TRUE(ProgressOverlay::hideFor(*host, false));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_FALSE(ProgressOverlay::hideFor(*host, false));
}

} // namespace
