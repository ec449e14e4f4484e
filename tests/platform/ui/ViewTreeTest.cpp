/*
 * Checks the rules of the view tree: which view a touch reaches, how coordinates convert between
 * views, how children follow a parent's resize, when layout runs, and how focus and unhandled
 * touches move through the responders. The tests build small trees by hand, in a shown window
 * where being on screen matters and free-standing where it does not. Small view subclasses record
 * the calls they get, and tables of cases cover rules that differ by one setting. Layout meant for
 * the main loop becomes visible after the loop is pumped, or at once through layoutIfNeeded.
 */
#include "support/UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace ui;

namespace {

class ViewTreeTest : public fenwa::test::UiFixture {
protected:
    // The caller has to keep the returned pointer for as long as it needs the window. No frame is
    // given, so the window has the default one.
    std::shared_ptr<Window> shownWindow()
    {
        auto w = std::make_shared<Window>();
        w->makeKeyAndVisible();
        return w;
    }
};

// Compares with a tolerance, because a rotation by M_PI / 2 goes through sine and cosine in
// floating point and does not land exactly on whole numbers.
bool near(Point a, Point b) { return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9; }

// A view that records layout passes and touches.
class Probe : public View {
public:
    using View::View;
    int layouts = 0;
    // The touch overrides do not call the base class, so a touch that reaches this view is
    // recorded and goes no further up the responder chain.
    std::vector<std::string> touches;
    void layoutSubviews() override { ++layouts; }
    void touchesBegan(const TouchList&, const Event&) override { touches.push_back("began"); }
    void touchesEnded(const TouchList&, const Event&) override { touches.push_back("ended"); }
    void touchesCancelled(const TouchList&, const Event&) override { touches.push_back("cancelled"); }
};

TEST_F(ViewTreeTest, HitTestingPicksTheFrontmostVisibleInteractiveView)
{
    struct Case {
        const char* name;
        std::function<void(View& front, View& back)> change;
        const char* expected; // "front", "back" or "window"
    };
    // The tested point (75, 75) lies inside both views, the back one from 0 to 150 and the front
    // one from 50 to 150, so the single change in a row decides the answer. The two alpha rows put
    // the limit for being hit between 0.005 and 0.02.
    const Case cases[] = {
        {"front sibling wins", [](View&, View&) {}, "front"},
        {"hidden front", [](View& f, View&) { f.setHidden(true); }, "back"},
        {"front without interaction", [](View& f, View&) { f.setUserInteractionEnabled(false); }, "back"},
        {"transparent front", [](View& f, View&) { f.setAlpha(0.005); }, "back"},
        {"barely visible front still hit", [](View& f, View&) { f.setAlpha(0.02); }, "front"},
        {"front moved away", [](View& f, View&) { f.setFrame(Rect(200, 200, 50, 50)); }, "back"},
        {"front sent to back", [](View& f, View& b) { b.superview()->sendSubviewToBack(&f); }, "back"},
        {"both hidden", [](View& f, View& b) { f.setHidden(true), b.setHidden(true); }, "window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and new views for each row, so that a change made by one cannot reach the
        // next.
        auto window = shownWindow();
        auto back = std::make_shared<View>(Rect(0, 0, 150, 150));
        auto front = std::make_shared<View>(Rect(50, 50, 100, 100));
        window->addSubview(back);
        window->addSubview(front);
        c.change(*front, *back);
        View* hit = window->hitTest({75, 75}, nullptr);
        // The pointer is turned into a name so that a failure reads as a word. With both views out
        // of the way the window itself answers, so no row expects "none".
        std::string got = hit == front.get() ? "front"
            : hit == back.get()              ? "back"
            : hit == window.get()            ? "window"
                                             : "none";
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(ViewTreeTest, SubviewsOutsideTheirSuperviewAreNotHitAndHiddenSuperviewsHideTheirSubviews)
{
    auto window = shownWindow();
    auto parent = std::make_shared<View>(Rect(0, 0, 100, 100));
    // The child covers 80 to 140 and the parent ends at 100. At (90, 90) both contain the point
    // and the child is hit; at (120, 120) the parent does not, so the search never gets to the
    // child and the window answers.
    auto child = std::make_shared<View>(Rect(80, 80, 60, 60)); // sticks out of its parent
    parent->addSubview(child);
    window->addSubview(parent);
    EXPECT_EQ(window->hitTest({90, 90}, nullptr), child.get());
    EXPECT_EQ(window->hitTest({120, 120}, nullptr), window.get());
    parent->setHidden(true);
    EXPECT_EQ(window->hitTest({90, 90}, nullptr), window.get());
}

TEST_F(ViewTreeTest, AHiddenOrNonInteractiveButtonTakesNoTapAndTheTapGoesToWhatIsBeneath)
{
    auto window = shownWindow();
    // Fills the whole window, so a touch the button does not take ends up in this view's record.
    auto beneath = std::make_shared<Probe>(Rect(0, 0, 375, 667));
    window->addSubview(beneath);
    auto container = std::make_shared<View>(Rect(20, 100, 200, 60));
    beneath->addSubview(container);
    auto button = std::make_shared<Button>(Rect(0, 0, 200, 60));
    button->setTitle("Go");
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&, const Event*) { ++taps; });
    container->addSubview(button);

    // The driver's answer tells whether the button was reached. This tap leaves no entry in the
    // view beneath, as the final comparison shows.
    EXPECT_TRUE(uitest::tap(*button));
    EXPECT_EQ(taps, 1);

    // The touch now hits the plain container around the button, which does not handle it, and
    // climbs to the view beneath. In the next case the container takes no touches either, so the
    // view beneath is hit directly.
    button->setHidden(true);
    EXPECT_FALSE(uitest::tap(*button));
    button->setHidden(false);
    container->setUserInteractionEnabled(false); // the whole subtree stops taking touches
    EXPECT_FALSE(uitest::tap(*button));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(beneath->touches, (std::vector<std::string>{"began", "ended", "began", "ended"}));
}

TEST_F(ViewTreeTest, PointsAndRectsConvertThroughFramesBoundsAndTransforms)
{
    auto window = shownWindow();
    auto a = std::make_shared<View>(Rect(100, 100, 100, 50));
    auto b = std::make_shared<View>(Rect(10, 20, 40, 20));
    a->addSubview(b);
    window->addSubview(a);
    // The origins add up on the way out: 100 + 10 and 100 + 20 give (110, 120). The next line goes
    // the other way and must return to zero.
    EXPECT_TRUE(near(b->convertPoint({0, 0}, nullptr), {110, 120}));
    EXPECT_TRUE(near(window->convertPoint({110, 120}, b.get()), {0, 0}));
    EXPECT_EQ(b->convertRect(b->bounds(), window.get()), Rect(110, 120, 40, 20));

    // Moving the bounds origin to (5, 5) shifts the content back by as much, so the same point
    // goes from (110, 120) to (105, 115).
    a->setBounds(Rect(5, 5, 100, 50)); // scrolled content
    EXPECT_TRUE(near(b->convertPoint({0, 0}, nullptr), {105, 115}));

    // A quarter turn about the centre (150, 125): a point right of the centre goes below it.
    a->setBounds(Rect(0, 0, 100, 50));
    a->setTransform(AffineTransform::rotation(M_PI / 2));
    // (100, 25) is the middle of the right edge, 50 points right of the centre, and so ends up 50
    // points below it: 125 + 50 = 175.
    EXPECT_TRUE(near(a->convertPoint({100, 25}, nullptr), {150, 175}));
    EXPECT_TRUE(near(a->convertPointFrom({150, 175}, nullptr), {100, 25}));
    // Turned, the view covers x 125 to 175 and y 75 to 175. Hit testing has to use that area, not
    // the 100 by 50 one it had before.
    EXPECT_EQ(window->hitTest({150, 170}, nullptr), a.get());
    EXPECT_EQ(window->hitTest({190, 125}, nullptr), window.get()); // inside the untransformed frame only
    // The frame of a turned view is the box around it: width and height trade places, and x is 150
    // - 25 = 125. The bounds stay 100 by 50.
    Rect f = a->frame();
    EXPECT_NEAR(f.x(), 125, 1e-9);
    EXPECT_NEAR(f.width(), 50, 1e-9);
    EXPECT_NEAR(f.height(), 100, 1e-9);

    // Views of two windows convert through the screen.
    auto other = std::make_shared<Window>(Rect(0, 300, 375, 367));
    auto c = std::make_shared<View>(Rect(10, 10, 10, 10));
    other->addSubview(c);
    EXPECT_TRUE(near(c->convertPoint({0, 0}, window.get()), {10, 310}));
}

TEST_F(ViewTreeTest, AutoresizingSharesTheChangeAmongFlexiblePartsAndMarksForLayout)
{
    struct Case {
        const char* name;
        AutoresizingMask mask;
        Rect expected; // child (10, 10, 80, 30) in a parent going from 100 x 50 to 200 x 150
    };
    using namespace Autoresizing;
    // Both dimensions grow by 100, and the flexible parts share that in proportion to their old
    // lengths. Two margins of 10 get 50 each, so x becomes 60. A width of 80 and a right margin of
    // 10 split it 80 to 10: the width gains 100 * 80 / 90 = 88.89 and becomes 168.89. With no
    // flexible part the child stays as it was.
    const Case cases[] = {
        {"fixed", None, Rect(10, 10, 80, 30)},
        {"flexible width", FlexibleWidth, Rect(10, 10, 180, 30)},
        {"flexible size", FlexibleSize, Rect(10, 10, 180, 130)},
        {"flexible left margin keeps the right margin", FlexibleLeftMargin, Rect(110, 10, 80, 30)},
        {"flexible left and right margins centre", FlexibleLeftMargin | FlexibleRightMargin, Rect(60, 10, 80, 30)},
        {"flexible width and right margin share by length", FlexibleWidth | FlexibleRightMargin,
            Rect(10, 10, 168.88888888888889, 30)},
        {"flexible top margin", FlexibleTopMargin, Rect(10, 110, 80, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<Probe>(Rect(0, 0, 100, 50));
        auto child = std::make_shared<View>(Rect(10, 10, 80, 30));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // Uses up the mark left by building the tree, so that the count taken next is a clean
        // starting point.
        parent->layoutIfNeeded();
        int before = parent->layouts;
        parent->setFrame(Rect(0, 0, 200, 150));
        // The child is read before any layout pass: autoresizing acts within setFrame, while the
        // parent's own layoutSubviews is merely marked and waits for layoutIfNeeded.
        Rect f = child->frame();
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9);
        EXPECT_TRUE(parent->needsLayout());
        parent->layoutIfNeeded();
        EXPECT_EQ(parent->layouts, before + 1);
        parent->layoutIfNeeded(); // nothing marked: no pass
        EXPECT_EQ(parent->layouts, before + 1);
    }
}

TEST_F(ViewTreeTest, TheLayoutPassRunsOnTheMainLoopForViewsOnScreenFromTheTopDown)
{
    auto window = shownWindow();
    std::vector<std::string> order;
    struct Logger : View {
        // A local struct cannot capture the test's variables, so the list is passed by pointer. It
        // must be set before the first layout pass, which writes through it.
        std::vector<std::string>* log;
        std::string name;
        void layoutSubviews() override { log->push_back(name); }
    };
    auto outer = std::make_shared<Logger>();
    outer->log = &order, outer->name = "outer";
    auto inner = std::make_shared<Logger>();
    inner->log = &order, inner->name = "inner";
    outer->addSubview(inner);
    window->addSubview(outer);
    uitest::pump();
    // The outer view logs first, so a parent can place its children before they lay out their own
    // content.
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
    order.clear();
    // Marking the inner view leaves its parent alone: the next pump logs "inner" and nothing else.
    inner->setNeedsLayout();
    EXPECT_TRUE(order.empty()); // not at once
    uitest::pump();
    EXPECT_EQ(order, (std::vector<std::string>{"inner"}));
}

TEST_F(ViewTreeTest, SubviewOrderingOperations)
{
    auto parent = std::make_shared<View>();
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    a->setTag(1), b->setTag(2), c->setTag(3);
    // Joins the tags from back to front, so "312" means that the view tagged 3 is at the back and
    // the one tagged 2 in front.
    auto tags = [&] {
        std::string s;
        for (auto& v : parent->subviews())
            s += std::to_string(v->tag());
        return s;
    };
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 is the back: "12" becomes "312".
    parent->insertSubview(c, 0);
    EXPECT_EQ(tags(), "312");
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(tags(), "123");
    parent->insertSubviewBelow(c, a.get());
    EXPECT_EQ(tags(), "312");
    parent->addSubview(c); // adding again brings it to the front
    EXPECT_EQ(tags(), "123");
    // Swaps the two ends and leaves the middle where it is: "123" becomes "321".
    parent->exchangeSubviews(0, 2);
    EXPECT_EQ(tags(), "321");

    auto other = std::make_shared<View>();
    // A view has one superview at a time, so joining another takes it out of the first: "321"
    // becomes "31".
    other->addSubview(b); // moves it
    EXPECT_EQ(tags(), "31");
    EXPECT_EQ(b->superview(), other.get());
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(parent->viewWithTag(1), a.get());
    EXPECT_EQ(parent->viewWithTag(7), nullptr);

    // The parent already contains this view, so accepting the call would close a loop in the tree.
    // The call is ignored and the view stays without subviews.
    a->addSubview(parent); // a view cannot contain its own superview
    EXPECT_TRUE(a->subviews().empty());
}

TEST_F(ViewTreeTest, FirstResponderIsOnePerWindowAndLeavesWithItsView)
{
    struct Field : View {
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto window = shownWindow();
    auto container = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto one = std::make_shared<Field>(), two = std::make_shared<Field>();
    container->addSubview(one);
    container->addSubview(two);
    auto plain = std::make_shared<View>();
    container->addSubview(plain);

    auto offscreen = std::make_shared<Field>();
    // Being willing is not enough: this field accepts focus but has no window. The plain view
    // further down is the opposite case, in a window but not willing.
    EXPECT_FALSE(offscreen->becomeFirstResponder()); // not in a window
    window->addSubview(container);
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(one->becomeFirstResponder());
    // Focus moves over without the first field being asked to resign beforehand; the window keeps
    // one responder and the first field loses its state.
    EXPECT_TRUE(two->becomeFirstResponder());
    EXPECT_FALSE(one->isFirstResponder());
    EXPECT_EQ(window->firstResponder(), two.get());
    // Called on the container, this finds the focused field inside it.
    EXPECT_TRUE(container->endEditing(true));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_TRUE(one->becomeFirstResponder());
    // The field itself is not removed, but its ancestor is, and the window must not go on pointing
    // to a view that has left it.
    container->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), nullptr);
}

TEST_F(ViewTreeTest, TheResponderChainGoesFromViewsToTheirControllerThenTheWindowAndTheApplication)
{
    auto window = shownWindow();
    auto controller = std::make_shared<ViewController>();
    window->setRootViewController(controller);
    auto child = std::make_shared<View>();
    controller->view()->addSubview(child);
    // The controller sits between its own view and the window; without that link its touch
    // handlers would be passed over on the way up.
    EXPECT_EQ(child->nextResponder(), controller->view().get());
    EXPECT_EQ(controller->view()->nextResponder(), controller.get());
    EXPECT_EQ(controller->nextResponder(), window.get());
    EXPECT_EQ(window->nextResponder(), &Application::shared());

    // An unhandled touch climbs the chain to the controller.
    struct Catcher : ViewController {
        int began = 0;
        void touchesBegan(const TouchList&, const Event&) override { ++began; }
    };
    auto catcher = std::make_shared<Catcher>();
    // Replaces the first controller as root. The leaf and the controller's view do not handle
    // touches, so the tap passes through both before it is counted.
    window->setRootViewController(catcher);
    auto leaf = std::make_shared<View>(Rect(0, 0, 50, 50));
    catcher->view()->addSubview(leaf);
    uitest::tap(*leaf);
    EXPECT_EQ(catcher->began, 1);
}

TEST_F(ViewTreeTest, LayersKeepSeparatorSublayersAShapeMaskAndDrawingProperties)
{
    auto view = std::make_shared<View>(Rect(0, 0, 120, 80));
    view->layer().setCornerRadius(8);
    view->setClipsToBounds(true);
    // The clipping flag and the alpha are set on the view and read from its layer, so the two must
    // stay in step, as must their frames.
    EXPECT_TRUE(view->layer().masksToBounds());
    view->setAlpha(0.5);
    EXPECT_EQ(view->layer().opacity(), 0.5);
    EXPECT_EQ(view->layer().frame(), view->frame());

    auto line = std::make_shared<Layer>();
    line->setFrame(Rect(0, 44, 120, 0.5));
    line->setBackgroundColor(Color::rgb255(218, 218, 218));
    view->layer().addSublayer(line);
    EXPECT_EQ(line->superlayer(), &view->layer());
    EXPECT_EQ(view->layer().sublayers().size(), 1u);

    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(view->bounds());
    mask->setPath(BezierPath::oval(Rect(20, 0, 80, 80)));
    view->layer().setMask(mask);
    // The mask comes back as a plain layer pointer; the static cast is valid because a ShapeLayer
    // was set just above. An oval's path has the rectangle it was made from as its bounds.
    EXPECT_EQ(std::static_pointer_cast<ShapeLayer>(view->layer().mask())->path().bounds(), Rect(20, 0, 80, 80));
    line->removeFromSuperlayer();
    // The mask is still set at this point, so the empty list also shows that a mask does not count
    // as a sublayer.
    EXPECT_TRUE(view->layer().sublayers().empty());
}

TEST_F(ViewTreeTest, TheDriverFindsViewsAndTypesIntoTheFirstResponder)
{
    // A field as a later text field will be: it takes the keyboard when touched.
    struct Field : View, KeyInput {
        std::string text;
        bool canBecomeFirstResponder() const override { return true; }
        void touchesEnded(const TouchList&, const Event&) override { becomeFirstResponder(); }
        bool hasText() const override { return !text.empty(); }
        void insertText(const std::string& t) override { text += t; }
        void deleteBackward() override
        {
            if (!text.empty())
                text.pop_back();
        }
        // Gives the search by text something to match, as this field is no label.
        std::string visibleText() const override { return text; }
    };
    auto window = shownWindow();
    auto field = std::make_shared<Field>();
    field->setFrame(Rect(20, 100, 200, 30));
    field->setAccessibilityIdentifier("number");
    window->addSubview(field);
    auto hidden = std::make_shared<Label>();
    hidden->setText("secret");
    hidden->setTag(5);
    hidden->setHidden(true);
    window->addSubview(hidden);

    EXPECT_FALSE(uitest::type("8001")); // nothing takes typing yet
    // Naming the field gives it focus before typing, unlike the call above. The deletion that
    // follows names no view and goes to the same field, turning "8001*12" into "8001*1".
    EXPECT_TRUE(uitest::type(*field, "8001*12"));
    EXPECT_TRUE(uitest::deleteBackward(1));
    EXPECT_EQ(field->text, "8001*1");
    EXPECT_EQ(uitest::findByText("8001*1"), field);
    EXPECT_EQ(uitest::findByIdentifier("number"), field);
    EXPECT_EQ(uitest::findByClass<Field>(), field);
    EXPECT_EQ(uitest::findByClassName("Label"), nullptr); // hidden views are skipped
    EXPECT_EQ(uitest::findByTag(5), nullptr);
    // With true as the last argument hidden views count as well, so the label that the searches by
    // class name and by tag passed over is found here.
    EXPECT_EQ(uitest::findAllByClass<Label>(window.get(), true).size(), 1u);
    EXPECT_TRUE(uitest::isShown(*field));
    EXPECT_FALSE(uitest::isShown(*hidden));
}

} // namespace
