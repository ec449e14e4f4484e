#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Touch;
class Window;
} // namespace ui

// What tests use to work a screen as a user would: find views, touch them through the
// same path as real touches (window hit test, gesture recognisers, the view's touch
// handling, control events), type, let time pass, and print a screen as text.
namespace uitest {

using Predicate = std::function<bool(const ui::View&)>;

// The visible windows, front-most first.
std::vector<std::shared_ptr<ui::Window>> visibleWindows();
// Whether the view can be seen: in a visible window, neither it nor a superview hidden
// or transparent.
bool isShown(const ui::View& view);

// Searches depth first, in subview order, in the given tree or in every visible window
// from the front; hidden subtrees are skipped unless asked for.
std::vector<std::shared_ptr<ui::View>> findAll(
    const Predicate& predicate, const ui::View* root = nullptr, bool includeHidden = false);
std::shared_ptr<ui::View> find(const Predicate& predicate, const ui::View* root = nullptr, bool includeHidden = false);
// By the text the view shows (a label's text, a button's title).
std::shared_ptr<ui::View> findByText(const std::string& text, const ui::View* root = nullptr);
std::shared_ptr<ui::View> findByIdentifier(const std::string& identifier, const ui::View* root = nullptr);
std::shared_ptr<ui::View> findByTag(int tag, const ui::View* root = nullptr);
// By the class name the tree print shows ("Button", "KWAlertView").
std::shared_ptr<ui::View> findByClassName(const std::string& name, const ui::View* root = nullptr);
template <class T>
std::vector<std::shared_ptr<T>> findAllByClass(const ui::View* root = nullptr, bool includeHidden = false)
{
    std::vector<std::shared_ptr<T>> out;
    for (auto& v :
        findAll([](const ui::View& v) { return dynamic_cast<const T*>(&v) != nullptr; }, root, includeHidden))
        out.push_back(std::dynamic_pointer_cast<T>(v));
    return out;
}
template <class T>
std::shared_ptr<T> findByClass(const ui::View* root = nullptr)
{
    auto all = findAllByClass<T>(root);
    return all.empty() ? nullptr : all.front();
}

// A finger on the screen: it goes down where asked and is sent, as touch events, to the
// front-most window that takes it.
class Finger {
public:
    // Screen coordinates; tapCount is 2 for the second tap of a double tap.
    explicit Finger(ui::Point screenPoint, int tapCount = 1);
    ~Finger();
    void moveTo(ui::Point screenPoint);
    void lift();
    void cancel();
    // The view the touch went down on; none when no window took it.
    std::shared_ptr<ui::View> view() const;
    const std::shared_ptr<ui::Touch>& touch() const { return touch_; }

private:
    std::shared_ptr<ui::Touch> touch_;
    std::shared_ptr<ui::Window> window_;
    bool done_ = false;
};

// Two fingers that go down, move and lift together, in one event each time (a pinch or
// a two-finger pan), in the window under the first.
class TwoFingers {
public:
    TwoFingers(ui::Point first, ui::Point second);
    ~TwoFingers();
    void moveTo(ui::Point first, ui::Point second);
    void lift();

private:
    std::shared_ptr<ui::Touch> first_;
    std::shared_ptr<ui::Touch> second_;
    std::shared_ptr<ui::Window> window_;
    bool done_ = false;
};

// The screen point at the middle of a view; none when it is in no window.
bool centreOnScreen(const ui::View& view, ui::Point& out);
ui::Point toScreen(const ui::View& view, ui::Point pointInView);

// Each touching call returns whether the touch went down on the view or inside it; a
// hidden, covered or non-interactive view lets the touch go to whatever is under it.
bool tap(const ui::View& view);
bool tapAt(ui::Point screenPoint);
bool doubleTap(const ui::View& view);
// Presses for the given seconds of the main loop's clock, then lifts.
bool longPress(const ui::View& view, double seconds);
bool swipe(const ui::View& view, uint32_t direction, double distance = 100);
// From one point of the view to another (view coordinates), in steps.
bool drag(const ui::View& view, ui::Point from, ui::Point to, int steps = 5);
// Two fingers about the view's middle, from 100 points apart to 100 x scale.
bool pinch(const ui::View& view, double scale);

// Types into the key window's first responder (a view that takes typed text); false when
// there is none.
bool type(const std::string& text);
// Taps the field first.
bool type(const ui::View& field, const std::string& text);
bool deleteBackward(int count = 1);

// Runs what is due on the main loop now, then the layout pass.
void pump();
// The wait is long so that a loaded machine (sanitisers, parallel tests) still gets there;
// a condition that holds returns at once.
bool pumpUntil(const std::function<bool()>& condition, double timeoutSeconds = 15);
// Moves the manual clock, running what falls due in time order.
void advance(double seconds);

// A fresh interface: a 375 x 667 screen, the fixed text measurer, an application without
// windows' state left from before, no keyboard, registered interface files, presentation
// hook or shared appearance settings, and animations on with none recorded.
void resetInterface();

// A view tree as indented text, one view per line: class, frame, then what the view
// shows and its drawing properties (text, fonts, colours, hidden, tag, ...). Sublayers
// are lines starting with "~". Laid out first; stable from run to run.
std::string printTree(const ui::View& root);
// Every window, back to front; hidden windows as one line.
std::string printScreen();

} // namespace uitest
