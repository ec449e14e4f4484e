#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift-off. Its location is kept in the
// coordinates of its window; the view is the one hit when it went down.
class Touch {
public:
    Touch(const std::shared_ptr<Window>& window, Point locationInWindow, double timestamp, int tapCount = 1);

    TouchPhase phase() const { return phase_; }
    // In the view's coordinates; a null view means the window's.
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
    Point locationInWindow() const { return location_; }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    std::shared_ptr<View> view() const { return view_.lock(); }
    int tapCount() const { return tapCount_; }
    double timestamp() const { return timestamp_; }

    // Driver side: moves the finger and sets the phase of the next event.
    void update(TouchPhase phase, Point locationInWindow, double timestamp);

private:
    friend class Window;
    TouchPhase phase_ = TouchPhase::Began;
    Point location_;
    Point previous_;
    double timestamp_;
    int tapCount_;
    std::weak_ptr<Window> window_;
    std::weak_ptr<View> view_;
    // Delivery state kept by the window for this touch.
    bool viewGotBegan_ = false;
    bool cancelledForView_ = false;
};

// A touch event: the touches that changed, with the time of the change (seconds of the
// run loop's clock).
class Event {
public:
    explicit Event(double timestamp, TouchList touches = {}) : timestamp_(timestamp), touches_(std::move(touches)) {}
    double timestamp() const { return timestamp_; }
    const TouchList& allTouches() const { return touches_; }
    TouchList touchesFor(const View* view) const;

private:
    double timestamp_;
    TouchList touches_;
};

} // namespace ui
