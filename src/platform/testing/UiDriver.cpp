/*
 * Works the interface in process: it finds views, sends made-up touches and key presses, moves
 * time on and prints view trees as text. A touch starts as a screen point after a layout pass, is
 * given to the window at that point, is converted to that window's coordinates and goes out
 * through sendEvent. Gestures such as tap and drag finish with pump(), so work they queued for the
 * main loop has had its turn and the layout is current when they return; code that uses a Finger
 * directly has to pump for itself. The windows, run loop and clock are shared by the whole
 * process, and resetInterface() puts the interface state back between tests.
 */
#include "platform/testing/UiDriver.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace uitest {

namespace {

// Seconds from the current clock, which may be a manual one, so touch times move in step with
// advance(): 1500000 microseconds give 1.5.
double now() { return static_cast<double>(foundation::Clock::current().nowMicros()) / 1e6; }

// All the touches go out in a single event, which is what lets two fingers be seen as moving
// together.
void send(const std::shared_ptr<ui::Window>& window, const ui::TouchList& touches)
{
    if (!window)
        return;
    window->sendEvent(ui::Event(now(), touches));
}

void collect(const ui::View& v, const Predicate& p, bool includeHidden, std::vector<std::shared_ptr<ui::View>>& out)
{
    if (!includeHidden && v.isHidden())
        return;
    // A match is added before its subviews are searched, so a container comes ahead of its
    // contents. A view that no shared_ptr owns cannot be returned and is left out, but its
    // subviews are still searched.
    if (p(v))
        if (auto sp = std::static_pointer_cast<ui::View>(const_cast<ui::View&>(v).weak_from_this().lock()))
            out.push_back(sp);
    auto subs = v.subviews();
    for (auto& s : subs)
        collect(*s, p, includeHidden, out);
}

// A touch on something inside the view counts too, such as a label within a button. A null hit
// means that the touch reached no view.
bool landedOn(const std::shared_ptr<ui::View>& hit, const ui::View& view) { return hit && hit->isDescendantOf(&view); }

std::string number(double v)
{
    char buf[32];
    // Negative zero compares equal to 0 and is replaced, since "%g" would print it as "-0" and
    // make two equal trees differ as text.
    std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
    return buf;
}

void printLayer(const ui::Layer& layer, int depth, std::ostringstream& out)
{
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << "~" << layer.className() << " "
        << ui::toString(layer.frame());
    // From here on a property is printed only when it is set or differs from its default, so a
    // plain layer stays a short line.
    if (auto bg = layer.backgroundColor())
        out << " bg=" << bg->hex();
    if (layer.cornerRadius() != 0)
        out << " radius=" << number(layer.cornerRadius());
    if (layer.borderWidth() != 0)
        out << " border=" << number(layer.borderWidth()) << "," << layer.borderColor().hex();
    if (layer.isHidden())
        out << " hidden";
    if (layer.opacity() != 1)
        out << " alpha=" << number(layer.opacity());
    out << "\n";
    for (auto& s : layer.sublayers())
        printLayer(*s, depth + 1, out);
}

void printView(const ui::View& v, int depth, std::ostringstream& out)
{
    std::vector<std::string> props;
    v.describe(props);
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << v.className() << " " << ui::toString(v.frame());
    for (auto& p : props)
        out << " " << p;
    out << "\n";
    // Sublayers come before subviews, both one level deeper than the view itself.
    for (auto& l : v.layer().sublayers())
        printLayer(*l, depth + 1, out);
    for (auto& s : v.subviews())
        printView(*s, depth + 1, out);
}

// A view in a window needs the whole application laid out, because its frame can depend on the
// views above it. A detached view has only its own tree to lay out. The cast is there because
// printing takes const views, while layout changes them.
void layOut(const ui::View& root)
{
    if (root.window())
        ui::Application::shared().layoutIfNeeded();
    else
        const_cast<ui::View&>(root).layoutIfNeeded();
}

} // namespace

std::vector<std::shared_ptr<ui::Window>> visibleWindows()
{
    std::vector<std::shared_ptr<ui::Window>> out;
    auto all = ui::Application::shared().windows();
    // The application lists its windows from back to front, so walking backwards puts the
    // front-most first. A search without a root relies on this to prefer an alert over the screen
    // behind it.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (!(*it)->isHidden())
            out.push_back(*it);
    return out;
}

bool isShown(const ui::View& view)
{
    ui::Window* w = view.window();
    if (!w)
        return false;
    // Each alpha is tested by itself and they are not multiplied: a view at 0.1 inside another at
    // 0.1 still counts as shown, while one superview at 0.005 hides everything in it.
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

std::vector<std::shared_ptr<ui::View>> findAll(const Predicate& predicate, const ui::View* root, bool includeHidden)
{
    std::vector<std::shared_ptr<ui::View>> out;
    if (root) {
        collect(*root, predicate, includeHidden, out);
        return out;
    }
    for (auto& w : visibleWindows())
        collect(*w, predicate, includeHidden, out);
    return out;
}

std::shared_ptr<ui::View> find(const Predicate& predicate, const ui::View* root, bool includeHidden)
{
    // The full search runs before the first match is taken, so the predicate is also called for
    // views after the match and should have no side effects.
    auto all = findAll(predicate, root, includeHidden);
    return all.empty() ? nullptr : all.front();
}

std::shared_ptr<ui::View> findByText(const std::string& text, const ui::View* root)
{
    // The whole text has to be equal; "Save" does not find "Save as". As with the other short
    // finders, hidden views are passed over.
    return find([&](const ui::View& v) { return v.visibleText() == text; }, root);
}

std::shared_ptr<ui::View> findByIdentifier(const std::string& identifier, const ui::View* root)
{
    return find([&](const ui::View& v) { return v.accessibilityIdentifier() == identifier; }, root);
}

std::shared_ptr<ui::View> findByTag(int tag, const ui::View* root)
{
    return find([&](const ui::View& v) { return v.tag() == tag; }, root);
}

std::shared_ptr<ui::View> findByClassName(const std::string& name, const ui::View* root)
{
    return find([&](const ui::View& v) { return v.className() == name; }, root);
}

Finger::Finger(ui::Point screenPoint, int tapCount)
{
    // The hit test goes by frames, so pending layout has to be done before the window is looked
    // up.
    ui::Application::shared().layoutIfNeeded();
    window_ = ui::Application::shared().windowAt(screenPoint);
    if (!window_) {
        // With no window there is no touch either. Marking the finger as done makes every later
        // call return early, which is why those calls use window_ and touch_ without checking
        // them.
        done_ = true;
        return;
    }
    touch_ = std::make_shared<ui::Touch>(window_, window_->convertPointFromScreen(screenPoint), now(), tapCount);
    send(window_, {touch_});
}

Finger::~Finger()
{
    // A finger that goes out of scope lifts by itself, so a test that returns early does not leave
    // a touch down for the next one.
    if (!done_)
        lift();
}

void Finger::moveTo(ui::Point screenPoint)
{
    if (done_)
        return;
    touch_->update(ui::TouchPhase::Moved, window_->convertPointFromScreen(screenPoint), now());
    send(window_, {touch_});
}

void Finger::lift()
{
    if (done_)
        return;
    // Set before the event goes out, so the touch ends once: a later cancel() or the destructor
    // sends nothing more. The finger lifts where it last was.
    done_ = true;
    touch_->update(ui::TouchPhase::Ended, touch_->locationInWindow(), now());
    send(window_, {touch_});
}

void Finger::cancel()
{
    if (done_)
        return;
    done_ = true;
    // Ends the touch as the system would when it takes it away, so the views get a cancelled phase
    // in place of an ended one.
    touch_->update(ui::TouchPhase::Cancelled, touch_->locationInWindow(), now());
    send(window_, {touch_});
}

std::shared_ptr<ui::View> Finger::view() const { return touch_ ? touch_->view() : nullptr; }

TwoFingers::TwoFingers(ui::Point first, ui::Point second)
{
    ui::Application::shared().layoutIfNeeded();
    window_ = ui::Application::shared().windowAt(first);
    if (!window_) {
        done_ = true;
        return;
    }
    first_ = std::make_shared<ui::Touch>(window_, window_->convertPointFromScreen(first), now());
    // The second point is converted with the first finger's window even when another window lies
    // under it, since both touches belong to one event.
    second_ = std::make_shared<ui::Touch>(window_, window_->convertPointFromScreen(second), now());
    send(window_, {first_, second_});
}

TwoFingers::~TwoFingers()
{
    if (!done_)
        lift();
}

void TwoFingers::moveTo(ui::Point first, ui::Point second)
{
    if (done_)
        return;
    // Both touches are updated before the one send, so no recogniser sees a state where only one
    // finger has moved.
    first_->update(ui::TouchPhase::Moved, window_->convertPointFromScreen(first), now());
    second_->update(ui::TouchPhase::Moved, window_->convertPointFromScreen(second), now());
    send(window_, {first_, second_});
}

void TwoFingers::lift()
{
    if (done_)
        return;
    done_ = true;
    first_->update(ui::TouchPhase::Ended, first_->locationInWindow(), now());
    second_->update(ui::TouchPhase::Ended, second_->locationInWindow(), now());
    send(window_, {first_, second_});
}

ui::Point toScreen(const ui::View& view, ui::Point pointInView)
{
    ui::Window* w = view.window();
    ui::Point inWindow = view.convertPoint(pointInView, nullptr);
    // A view outside any window has no screen position, and its converted point is returned as it
    // is. Callers that need a real screen point check window() first.
    return w ? w->convertPointToScreen(inWindow) : inWindow;
}

bool centreOnScreen(const ui::View& view, ui::Point& out)
{
    ui::Application::shared().layoutIfNeeded();
    if (!view.window())
        return false;
    ui::Rect b = view.bounds();
    // Worked out after the layout pass above, so the middle is that of the final bounds. When the
    // function returns false, out is left as it was.
    out = toScreen(view, {b.midX(), b.midY()});
    return true;
}

bool tap(const ui::View& view)
{
    ui::Point p;
    if (!centreOnScreen(view, p))
        return false;
    Finger f(p);
    // Asked before the lift, because the lift can run an action that removes the view from its
    // superview and would change the answer.
    bool landed = landedOn(f.view(), view);
    f.lift();
    pump();
    return landed;
}

bool tapAt(ui::Point screenPoint)
{
    Finger f(screenPoint);
    // Any view will do here, as there is no expected one to compare with.
    bool landed = f.view() != nullptr;
    f.lift();
    pump();
    return landed;
}

bool doubleTap(const ui::View& view)
{
    ui::Point p;
    if (!centreOnScreen(view, p))
        return false;
    bool landed;
    {
        // The end of each block lifts its finger, so the first tap is complete before the second
        // goes down. The main loop is not run in between, which keeps queued work from changing
        // the screen halfway.
        Finger f(p, 1);
        landed = landedOn(f.view(), view);
    }
    {
        Finger f(p, 2);
        landed = landed && landedOn(f.view(), view);
    }
    pump();
    return landed;
}

bool longPress(const ui::View& view, double seconds)
{
    ui::Point p;
    if (!centreOnScreen(view, p))
        return false;
    Finger f(p);
    bool landed = landedOn(f.view(), view);
    // Time passes while the finger is still down, so a timer that waits for a long press can fire
    // before the lift.
    advance(seconds);
    f.lift();
    pump();
    return landed;
}

bool swipe(const ui::View& view, uint32_t direction, double distance)
{
    ui::Point p;
    if (!centreOnScreen(view, p))
        return false;
    double dx = 0, dy = 0;
    // One direction is used even if several bits are set, tested in the order right, left, down,
    // up. With none of them set the finger goes down and lifts on the same spot.
    if (direction & ui::SwipeGestureRecognizer::Right)
        dx = distance;
    else if (direction & ui::SwipeGestureRecognizer::Left)
        dx = -distance;
    else if (direction & ui::SwipeGestureRecognizer::Down)
        dy = distance;
    else if (direction & ui::SwipeGestureRecognizer::Up)
        dy = -distance;
    // The path is centred on the view. A swipe of 100 to the right about x = 200 starts at 150 and
    // moves to 175, 200, 225 and 250. A distance wider than the view starts outside it, and the
    // result then tells of that starting point.
    ui::Point start{p.x - dx / 2, p.y - dy / 2};
    Finger f(start);
    bool landed = landedOn(f.view(), view);
    for (int i = 1; i <= 4; ++i)
        f.moveTo({start.x + dx * i / 4, start.y + dy * i / 4});
    f.lift();
    pump();
    return landed;
}

bool drag(const ui::View& view, ui::Point from, ui::Point to, int steps)
{
    ui::Application::shared().layoutIfNeeded();
    if (!view.window())
        return false;
    ui::Point a = toScreen(view, from), b = toScreen(view, to);
    Finger f(a);
    bool landed = landedOn(f.view(), view);
    // With zero or fewer steps the loop would not run and the finger would lift where it started;
    // at least one move takes it to the end point.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i)
        f.moveTo({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
    f.lift();
    pump();
    return landed;
}

bool pinch(const ui::View& view, double scale)
{
    ui::Point c;
    if (!centreOnScreen(view, c))
        return false;
    ui::Application::shared().layoutIfNeeded();
    auto window = ui::Application::shared().windowAt(c);
    if (!window)
        return false;
    // The fingers are placed in window coordinates from here on, 50 to either side of the middle,
    // so later moves need no conversion.
    ui::Point cw = window->convertPointFromScreen(c);
    auto t1 = std::make_shared<ui::Touch>(window, ui::Point{cw.x - 50, cw.y}, now());
    auto t2 = std::make_shared<ui::Touch>(window, ui::Point{cw.x + 50, cw.y}, now());
    send(window, {t1, t2});
    bool landed = landedOn(t1->view(), view);
    for (int i = 1; i <= 4; ++i) {
        // Half the distance between the fingers, going evenly from 50 to 50 x scale. For a scale
        // of 2 it is 62.5, 75, 87.5 and 100, which leaves them 200 apart.
        double half = 50 * (1 + (scale - 1) * i / 4.0);
        t1->update(ui::TouchPhase::Moved, {cw.x - half, cw.y}, now());
        t2->update(ui::TouchPhase::Moved, {cw.x + half, cw.y}, now());
        send(window, {t1, t2});
    }
    t1->update(ui::TouchPhase::Ended, t1->locationInWindow(), now());
    t2->update(ui::TouchPhase::Ended, t2->locationInWindow(), now());
    send(window, {t1, t2});
    pump();
    return landed;
}

bool type(const std::string& text)
{
    auto key = ui::Application::shared().keyWindow();
    if (!key)
        return false;
    // The cast gives null both when nothing is first responder and when the first responder takes
    // no text.
    auto* input = dynamic_cast<ui::KeyInput*>(key->firstResponder());
    if (!input)
        return false;
    // Text goes in one code point at a time, as from a keyboard, so the field's checks run for
    // each character. Splitting by bytes would break "é" into two invalid pieces.
    for (char32_t ch : ui::decodeUtf8(text))
        input->insertText(ui::encodeUtf8(std::u32string(1, ch)));
    pump();
    return true;
}

bool type(const ui::View& field, const std::string& text)
{
    tap(field);
    return type(text);
}

bool deleteBackward(int count)
{
    auto key = ui::Application::shared().keyWindow();
    if (!key)
        return false;
    auto* input = dynamic_cast<ui::KeyInput*>(key->firstResponder());
    if (!input)
        return false;
    for (int i = 0; i < count; ++i)
        input->deleteBackward();
    pump();
    return true;
}

void pump()
{
    // Work from the loop can change views, so the layout pass comes second.
    foundation::RunLoop::main().runPending();
    ui::Application::shared().layoutIfNeeded();
}

bool pumpUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    bool ok = foundation::RunLoop::main().runUntil(condition, timeoutSeconds);
    // Done after a timeout as well, so the tree can be inspected to see why the condition did not
    // hold.
    ui::Application::shared().layoutIfNeeded();
    return ok;
}

void advance(double seconds)
{
    // A manual clock jumps ahead without real waiting; with a real clock the loop runs for that
    // many seconds.
    if (foundation::Clock::current().isManual())
        foundation::RunLoop::main().advance(seconds);
    else
        foundation::RunLoop::main().runFor(seconds);
    ui::Application::shared().layoutIfNeeded();
}

std::string printTree(const ui::View& root)
{
    layOut(root);
    std::ostringstream out;
    printView(root, 0, out);
    return out.str();
}

std::string printScreen()
{
    ui::Application::shared().layoutIfNeeded();
    std::ostringstream out;
    for (auto& w : ui::Application::shared().windows()) {
        // A hidden window is described on its own line without its subviews, which keeps the print
        // to what is on screen.
        if (w->isHidden()) {
            std::vector<std::string> props;
            w->describe(props);
            out << w->className() << " " << ui::toString(w->frame());
            for (auto& p : props)
                out << " " << p;
            out << "\n";
            continue;
        }
        printView(*w, 0, out);
    }
    return out.str();
}

void resetInterface()
{
    // What follows clears state held in singletons and statics, which would otherwise carry over
    // from one test to the next.
    ui::Application::shared().reset();
    ui::Screen::main().reset();
    ui::DeviceOrientationCenter::shared().reset();
    ui::TextMeasurer::useFixed();
    ui::Keyboard::shared().reset();
    ui::KeyboardManager::shared().reset();
    ui::TextInputMode::reset();
    ui::InterfaceFactory::shared().clear();
    ui::ViewController::setPresentationHook({});
    ui::View::setAnimationsEnabled(true);
    ui::View::clearRecordedAnimations();
    ui::NavigationBar::appearance() = {};
    ui::TabBar::appearance() = {};
    ui::BarButtonItem::appearance() = {};
}

} // namespace uitest
