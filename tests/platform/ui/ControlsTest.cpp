/*
 * Exercises buttons, labels, pictures, value controls and gesture recognisers, either directly or
 * through simulated touches in a real window. Views that need touches are added to the fixture's
 * window first; pure layout and measuring checks work without one. Actions and gesture callbacks
 * write to counters or lists local to the test, and a counter may run on through several controls,
 * so its expected value is a running total. Expected frames follow from the fixed character widths
 * of the text measurer.
 */
#include "support/UiFixture.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace ui;

namespace {

// The window is made after the base fixture is set up and released before that fixture is torn
// down, so it exists only while the base environment does.
class ControlsTest : public fenwa::test::UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        UiFixture::TearDown();
    }
    std::shared_ptr<Window> window;
};

// Turns a set of event bits into names joined by "+", in the order of the calls below and not the
// order in which events happened. TouchDown with ValueChanged gives "down+changed"; no bits, or
// bits not listed here, give an empty string.
std::string eventNames(ControlEvents e)
{
    std::string s;
    auto add = [&](ControlEvents bit, const char* name) {
        if (e & bit)
            s += (s.empty() ? "" : "+") + std::string(name);
    };
    add(ControlEvent::TouchDown, "down");
    add(ControlEvent::TouchDragEnter, "enter");
    add(ControlEvent::TouchDragExit, "exit");
    add(ControlEvent::TouchUpInside, "upInside");
    add(ControlEvent::TouchUpOutside, "upOutside");
    add(ControlEvent::TouchCancel, "cancel");
    add(ControlEvent::ValueChanged, "changed");
    return s;
}

TEST_F(ControlsTest, AButtonSendsItsControlEventsAsATouchMovesOutAndBack)
{
    auto button = std::make_shared<Button>(Rect(100, 100, 100, 40));
    window->addSubview(button);
    std::vector<std::string> seen;
    // One action is registered for each event, so each can log its own name. The event is captured
    // by value because the loop variable is gone by the time the action runs, and "(lit)" records
    // whether the button is highlighted at that moment.
    for (ControlEvents e : {ControlEvent::TouchDown, ControlEvent::TouchDragEnter, ControlEvent::TouchDragExit,
             ControlEvent::TouchUpInside, ControlEvent::TouchUpOutside})
        button->addAction(e, [&seen, e](Control& c, const Event*) {
            seen.push_back(eventNames(e) + (c.isHighlighted() ? "(lit)" : ""));
        });
    {
        uitest::Finger f({150, 120});
        // The button ends at y 140, so y 300 is 160 points away and counts as outside. At y 150
        // the finger is just 10 points below the edge, within the reach, so it enters again and
        // lifting there still counts as inside.
        f.moveTo({150, 300}); // beyond the 70-point reach
        f.moveTo({150, 150});
        f.lift();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down(lit)", "exit", "enter(lit)", "upInside"}));
    seen.clear();
    {
        uitest::Finger f({150, 120});
        f.moveTo({150, 400});
        f.lift();
    }
    // The exit has no "(lit)", so the highlight is already off when that action runs.
    EXPECT_EQ(seen, (std::vector<std::string>{"down(lit)", "exit", "upOutside"}));
    EXPECT_FALSE(button->isHighlighted());

    // Disabled: no events at all.
    seen.clear();
    button->setEnabled(false);
    uitest::tap(*button);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ControlsTest, TargetsAreCalledInOrderUntilRemovedOrGone)
{
    // The target is passed as a raw pointer and stays owned by the test. The control must notice
    // when it is destroyed, which the last part of this test depends on.
    struct Target : ViewController {
        int calls = 0;
        Button* sender = nullptr;
        void tapped(Button* b) { ++calls, sender = b; }
    };
    auto button = std::make_shared<Button>(Rect(0, 0, 50, 50));
    window->addSubview(button);
    auto target = std::make_shared<Target>();
    std::vector<int> order;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&, const Event*) { order.push_back(1); });
    // Registered between the two closures, so the control has to keep member-function targets and
    // closures together in one list of receivers.
    button->addTarget(target.get(), &Target::tapped, ControlEvent::TouchUpInside);
    button->addAction(ControlEvent::TouchUpInside, [&](Control&, const Event*) { order.push_back(3); });
    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->sender, button.get());

    button->removeTarget(target.get(), ControlEvent::TouchUpInside);
    button->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(target->calls, 1);
    button->addTarget(target.get(), &Target::tapped, ControlEvent::TouchUpInside);
    target.reset(); // a target that has gone is skipped
    button->sendActions(ControlEvent::TouchUpInside);
    // Three sends with two closures each make six entries. The removed target and the destroyed
    // one did not stop the closures around them from being called.
    EXPECT_EQ(order.size(), 6u);
}

TEST_F(ControlsTest, AButtonShowsTheValuesOfItsStateFallingBackToNormal)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 120, 44));
    button->setTitle("Follow");
    button->setTitle("Following", ControlState::Selected);
    button->setTitleColor(Color::rgb255(0, 121, 255));
    button->setTitleColor(Color::red(), ControlState::Highlighted);
    EXPECT_EQ(button->currentTitle(), "Follow");
    // A highlighted colour was set but no highlighted title, so the two values fall back
    // separately: the colour is red while the title stays the normal one.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitleColor(), Color::red());
    EXPECT_EQ(button->currentTitle(), "Follow");
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Following");
    EXPECT_EQ(button->currentTitleColor(), Color::rgb255(0, 121, 255));
    EXPECT_EQ(button->titleLabel().text(), "Following");
    button->setSelected(false);

    // The title sits in the content rectangle, moved by its insets.
    button->titleLabel().setFont(Font::systemFont(10)); // "Follow" is 30 x 12
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel().frame(), Rect(45, 16, 30, 12));
    // The content inset leaves x 20 to 120, where the centred title would start at 55. The title's
    // own left inset of 10 narrows its space from the left and so moves the centre by half of
    // that, to 60. With left alignment both insets count in full: 20 + 10 = 30.
    button->setContentEdgeInsets({0, 20, 0, 0});
    button->setTitleEdgeInsets({0, 10, 0, 0});
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel().frame(), Rect(60, 16, 30, 12));
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->layoutIfNeeded();
    EXPECT_EQ(button->titleLabel().frame(), Rect(30, 16, 30, 12));
    EXPECT_EQ(Button(ButtonType::System).currentTitleColor(), Color::rgb255(0, 122, 255));
}

TEST_F(ControlsTest, PicturesSitByTheContentModeAndBesideAButtonsTitle)
{
    auto picture = Image::withColor(Color::red(), {40, 20});
    picture->setName("icon_back");
    struct Case {
        ContentMode mode;
        Rect expected; // a 40 x 20 picture in a 100 x 100 view
    };
    // Fitting uses the smaller scale, 100 / 40 = 2.5, giving 100 x 50 centred at y 25. Filling
    // uses the larger, 100 / 20 = 5, giving 200 x 100, which sticks out 50 points on each side.
    // The last three modes keep the picture's own size and just place it.
    const Case cases[] = {
        {ContentMode::ScaleToFill, Rect(0, 0, 100, 100)},
        {ContentMode::ScaleAspectFit, Rect(0, 25, 100, 50)},
        {ContentMode::ScaleAspectFill, Rect(-50, 0, 200, 100)},
        {ContentMode::Center, Rect(30, 40, 40, 20)},
        {ContentMode::TopLeft, Rect(0, 0, 40, 20)},
        {ContentMode::BottomRight, Rect(60, 80, 40, 20)},
    };
    ImageView view(Rect(0, 0, 100, 100));
    view.setImage(picture);
    for (const Case& c : cases) {
        view.setContentMode(c.mode);
        EXPECT_EQ(view.imageRect(), c.expected);
    }
    EXPECT_EQ(ImageView(picture).frame(), Rect(0, 0, 40, 20));

    auto button = std::make_shared<Button>(Rect(0, 0, 120, 44));
    button->setImage(picture);
    button->setTitle("Back");
    button->titleLabel().setFont(Font::systemFont(10)); // 20 x 12
    // Picture and title together are 40 + 20 = 60 wide, so the pair starts at x 30 and the title
    // at 70. The inset shifts the picture alone; the title and the fitting size below are not
    // affected by it.
    button->setImageEdgeInsets({0, -10, 0, 0});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView().frame(), Rect(25, 12, 40, 20)); // moved 5 left by its inset
    EXPECT_EQ(button->titleLabel().frame(), Rect(70, 16, 20, 12));
    // The widths add up and the taller of the two, the picture, sets the height.
    EXPECT_EQ(button->sizeThatFits({}), (Size{60, 20}));
    std::vector<std::string> props;
    button->describe(props);
    EXPECT_NE(std::find(props.begin(), props.end(), "image=icon_back"), props.end());
}

TEST_F(ControlsTest, LabelsMeasureTextWithFixedAdvancesAndWiderCjk)
{
    auto measurer = TextMeasurer::current();
    const auto& m = *measurer;
    Font f = Font::systemFont(10);
    // At size 10 a Latin letter is 5 wide, a Chinese character 10 and a space 2.5, so "a b" is 5 +
    // 2.5 + 5 = 12.5. Bold letters are a tenth wider.
    EXPECT_EQ(m.width("abcd", f), 20);
    EXPECT_EQ(m.width("会议", f), 20);
    EXPECT_EQ(m.width("a b", f), 12.5);
    EXPECT_EQ(m.width("ab", Font::boldSystemFont(10)), 11);
    EXPECT_EQ(m.lineHeight(f), 12);

    struct Case {
        const char* text;
        double width;
        std::vector<std::string> lines;
    };
    // "one two" measures 15 + 2.5 + 15 = 32.5, so it breaks at width 30 and fits at 40. Chinese
    // text needs no spaces to break: three characters fill 30. A newline breaks the line even when
    // there is room.
    const Case cases[] = {
        {"one two three", 30, {"one", "two", "three"}},
        {"one two three", 40, {"one two", "three"}},
        {"one two three", 100, {"one two three"}},
        {"abcdefghij", 20, {"abcd", "efgh", "ij"}}, // a word wider than the line breaks anywhere
        {"开始会议了", 30, {"开始会", "议了"}},
        {"a\nb", 100, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.layout(c.text, f, c.width, 0).lines, c.lines);
    }
    // The last argument limits the number of lines, and 0 in the loop above means no limit. The
    // text beyond the second line is left out.
    EXPECT_EQ(m.layout("one two three", f, 30, 2).lines, (std::vector<std::string>{"one", "two"}));

    Label label(Rect(0, 0, 30, 100));
    label.setFont(f);
    label.setText("one two three");
    EXPECT_EQ(label.sizeThatFits({30, 0}), (Size{60, 12})); // one line unless told otherwise
    label.setNumberOfLines(0);
    // With no line limit the text wraps into three lines: the widest, "three", is 25, and the
    // height is 3 x 12 = 36. Empty text takes no space at all, not even the height of a line.
    EXPECT_EQ(label.sizeThatFits({30, 0}), (Size{25, 36}));
    label.setText("");
    EXPECT_EQ(label.sizeThatFits({30, 0}), (Size{0, 0}));

    Label shrinking(Rect(0, 0, 30, 20));
    shrinking.setFont(Font::systemFont(20));
    shrinking.setText("abcdef"); // 60 wide
    // The text is twice as wide as the label, so the font shrinks from 20 to 10. With a minimum
    // factor of 0.75 it stops at 15, even though the text is then still too wide.
    shrinking.setAdjustsFontSizeToFitWidth(true);
    EXPECT_EQ(shrinking.displayFont().pointSize(), 10);
    shrinking.setMinimumScaleFactor(0.75);
    EXPECT_EQ(shrinking.displayFont().pointSize(), 15);
}

TEST_F(ControlsTest, ValueControlsChangeOnTouchesAndSendValueChanged)
{
    // One counter serves all the controls below, so each expected count includes the changes of
    // the controls before it.
    int changes = 0;
    auto counter = [&](Control&, const Event*) { ++changes; };

    // The switch is given no size and takes its own, 51 x 31, keeping just the position.
    auto sw = std::make_shared<Switch>(Rect(10, 10, 0, 0));
    EXPECT_EQ(sw->frame(), Rect(10, 10, 51, 31));
    sw->addAction(ControlEvent::ValueChanged, counter);
    window->addSubview(sw);
    uitest::tap(*sw);
    EXPECT_TRUE(sw->isOn());
    sw->setOn(false);
    EXPECT_EQ(changes, 1); // setting in code sends nothing

    auto seg = std::make_shared<SegmentedControl>(std::vector<std::string>{"Video", "Audio"});
    seg->setFrame(Rect(0, 100, 200, 32));
    seg->addAction(ControlEvent::ValueChanged, counter);
    window->addSubview(seg);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::noSegment);
    // A drag that starts and ends at one point serves as a tap at a chosen place. Each of the two
    // segments is 100 wide, so x 150 falls in the second, index 1.
    uitest::drag(*seg, {150, 16}, {150, 16}, 1);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    uitest::drag(*seg, {150, 16}, {150, 16}, 1); // the selected one again: no change
    EXPECT_EQ(changes, 2);

    auto slider = std::make_shared<Slider>(Rect(0, 200, 100, 31));
    slider->setMaximumValue(10);
    slider->addAction(ControlEvent::ValueChanged, counter);
    window->addSubview(slider);
    // The track is 100 wide and the maximum is 10, so x 80 stands for 8. The count rises by three,
    // from 2 to 5, which fits one change at touch down and one for each of the two steps.
    uitest::drag(*slider, {10, 15}, {80, 15}, 2);
    EXPECT_DOUBLE_EQ(slider->value(), 8);
    EXPECT_EQ(changes, 5);

    auto pages = std::make_shared<PageControl>(Rect(0, 300, 100, 37));
    pages->setNumberOfPages(3);
    pages->addAction(ControlEvent::ValueChanged, counter);
    window->addSubview(pages);
    // A touch on the right side moves one page on, whatever the distance: 0 to 1, then 1 to 2. The
    // third finds no next page and sends nothing, so the count grows by two.
    uitest::drag(*pages, {80, 10}, {80, 10}, 1);
    uitest::drag(*pages, {80, 10}, {80, 10}, 1);
    uitest::drag(*pages, {80, 10}, {80, 10}, 1); // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 7);

    // The spinner is hidden from the start and shows itself only while it is animating.
    ActivityIndicatorView spinner(ActivityIndicatorView::Style::Gray);
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    ProgressView progress(Rect(0, 0, 100, 2));
    // Values above 1 are cut down to 1.
    progress.setProgress(1.5);
    EXPECT_EQ(progress.progress(), 1);
}

TEST_F(ControlsTest, TapDoubleTapAndTheirDelegateDecideWhatIsRecognised)
{
    auto view = std::make_shared<View>(Rect(0, 0, 200, 200));
    window->addSubview(view);
    int singles = 0, doubles = 0;
    // The single tap is counted when it ends. It does not wait for the double tap to fail, as the
    // count is already 1 straight after the first tap.
    auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended)
            ++singles;
    });
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(single);
    view->addGestureRecognizer(twice);

    uitest::tap(*view);
    EXPECT_EQ(singles, 1);
    // Without this pause the tap above could count as the first half of the pair that follows.
    uitest::advance(1); // the double tap gives up waiting for its second tap
    uitest::doubleTap(*view);
    EXPECT_EQ(doubles, 1);
    uitest::tap(*view);
    uitest::advance(TapGestureRecognizer::maximumTapInterval + 0.01);
    uitest::tap(*view); // too late to be a second tap
    EXPECT_EQ(doubles, 1);

    struct Refuse : GestureRecognizerDelegate {
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
    };
    auto refuse = std::make_shared<Refuse>();
    single->setDelegate(refuse);
    // The double tap and the taps after it may also have counted as single ones, so the test
    // compares with the count at this point and not with a fixed number.
    int before = singles;
    uitest::tap(*view);
    EXPECT_EQ(singles, before);
    EXPECT_EQ(single->state(), GestureState::Possible); // ready for the next gesture
}

TEST_F(ControlsTest, ARecogniserCancelsTheViewsTouchesButAButtonKeepsItsOwnTap)
{
    // Logs how each touch ends for the view, so that a touch taken over by a recogniser shows up
    // as "cancelled" instead of "ended".
    struct Toucher : View {
        std::vector<std::string> log;
        void touchesBegan(const TouchList&, const Event&) override { log.push_back("began"); }
        void touchesEnded(const TouchList&, const Event&) override { log.push_back("ended"); }
        void touchesCancelled(const TouchList&, const Event&) override { log.push_back("cancelled"); }
    };
    auto screen = std::make_shared<Toucher>();
    screen->setFrame(window->bounds());
    window->addSubview(screen);
    int dismissTaps = 0, buttonTaps = 0;
    screen->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++dismissTaps; }));
    auto button = std::make_shared<Button>(Rect(10, 10, 100, 44));
    button->addAction(ControlEvent::TouchUpInside, [&](Control&, const Event*) { ++buttonTaps; });
    screen->addSubview(button);

    // This point lies outside the button, so the touch goes to the screen view. The view sees it
    // begin, and when the recogniser accepts the tap the view gets a cancel in place of the end.
    uitest::tapAt({300, 300});
    EXPECT_EQ(dismissTaps, 1);
    EXPECT_EQ(screen->log, (std::vector<std::string>{"began", "cancelled"}));
    // The button lies inside the view that has the recogniser, yet the button's action runs and
    // the recogniser's count stays at 1.
    uitest::tap(*button);
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(dismissTaps, 1);
}

// Each recogniser but the last is removed before the next is added, so that no two of them compete
// for the same touches.
TEST_F(ControlsTest, LongPressSwipePanAndPinch)
{
    auto view = std::make_shared<View>(Rect(0, 0, 300, 300));
    window->addSubview(view);
    std::vector<std::string> presses;
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
        // Any state besides began and ended is logged as "other", so an unexpected callback makes
        // the comparison fail instead of going unnoticed.
        presses.push_back(g.state() == GestureState::Began ? "began"
                : g.state() == GestureState::Ended         ? "ended"
                                                           : "other");
    });
    press->setMinimumPressDuration(5);
    view->addGestureRecognizer(press);
    // A press of 4.9 s is too short for the 5 s minimum and gives no callback at all, not even a
    // failure. Exactly 5 s is enough.
    uitest::longPress(*view, 4.9);
    EXPECT_TRUE(presses.empty());
    uitest::longPress(*view, 5);
    EXPECT_EQ(presses, (std::vector<std::string>{"began", "ended"}));
    view->removeGestureRecognizer(press.get());

    uint32_t swiped = 0;
    auto left
        = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { swiped |= SwipeGestureRecognizer::Left; });
    left->setDirection(SwipeGestureRecognizer::Left);
    view->addGestureRecognizer(left);
    // A swipe against the configured direction must leave the mask at 0; the callback sets the bit
    // just for an accepted one.
    uitest::swipe(*view, SwipeGestureRecognizer::Right);
    EXPECT_EQ(swiped, 0u);
    uitest::swipe(*view, SwipeGestureRecognizer::Left);
    EXPECT_EQ(swiped, SwipeGestureRecognizer::Left);
    view->removeGestureRecognizer(left.get());

    std::vector<Point> steps;
    // Each callback reads the translation and then resets it to zero, so the next one reports just
    // the new movement. Summing the steps must give the whole 40 points of the drag; without the
    // reset, earlier movement would be counted again.
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        steps.push_back(p.translationIn(view.get()));
        p.setTranslation({0, 0}, view.get());
    });
    view->addGestureRecognizer(pan);
    uitest::drag(*view, {100, 100}, {100, 140}, 4);
    ASSERT_FALSE(steps.empty());
    double total = 0;
    for (auto& s : steps)
        total += s.y;
    EXPECT_DOUBLE_EQ(total, 40); // each step only the movement since the last
    view->removeGestureRecognizer(pan.get());

    double endScale = 0;
    // The scale is read when the gesture ends, so the steps in between don't matter and the final
    // value must equal the requested 2.5.
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended)
            endScale = static_cast<PinchGestureRecognizer&>(g).scale();
    });
    view->addGestureRecognizer(pinch);
    uitest::pinch(*view, 2.5);
    EXPECT_DOUBLE_EQ(endScale, 2.5);
}

} // namespace
