/*
 * Turns touch locations into a pan with a translation and a velocity, all stored in window
 * coordinates and converted to a view's when asked. touchesBegan fixes the start point,
 * touchesMoved updates the velocity and drives the state, and touchesEnded closes the gesture once
 * no finger is left. Moving the start point is how setTranslation changes what translationIn
 * returns.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace ui {

Point PanGestureRecognizer::vectorIn(Point v, const View* view) const
{
    auto w = touchWindow();
    if (!view || !w)
        return v;
    // Converting both the origin and the tip, then subtracting, cancels the view's position, so
    // just its scale and rotation affect the vector.
    Point a = view->convertPointFrom({0, 0}, w.get());
    Point b = view->convertPointFrom(v, w.get());
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event)
{
    if (static_cast<int>(this->touches().size()) > maxTouches_) {
        setState(isActive() ? GestureState::Ended : GestureState::Failed);
        return;
    }
    if (state() == GestureState::Possible) {
        start_ = locationIn(nullptr);
        if (!mayBeginAt(start_))
            setState(GestureState::Failed);
    }
    // Taken again whenever a finger lands, so the jump in the shared location doesn't count as
    // movement in the next velocity.
    last_ = locationIn(nullptr);
    lastTime_ = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event& event)
{
    Point p = locationIn(nullptr);
    double dt = event.timestamp() - lastTime_;
    // Moving 5 points in 0.01 s gives 500; two events with the same timestamp give zero instead of
    // a division by zero.
    velocity_ = dt > 0 ? Point{(p.x - last_.x) / dt, (p.y - last_.y) / dt} : Point{0, 0};
    last_ = p;
    lastTime_ = event.timestamp();
    if (state() == GestureState::Possible) {
        if (static_cast<int>(touches().size()) < minTouches_)
            return;
        if (std::hypot(p.x - start_.x, p.y - start_.y) >= hysteresis)
            setState(GestureState::Began);
        // The move that begins the gesture reports Began alone; Changed starts with the next one.
        return;
    }
    if (isActive())
        setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchList& ended, const Event&)
{
    // Other fingers are still down, so the pan goes on.
    if (ended.size() < touches().size())
        return;
    if (isActive())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

Point PanGestureRecognizer::translationIn(const View* view) const
{
    Point p = locationIn(nullptr);
    return vectorIn({p.x - start_.x, p.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    // The translation is asked in the view's coordinates; keep the start in the window's.
    Point unit = vectorIn({1, 0}, view), unitY = vectorIn({0, 1}, view);
    // Inverts the 2x2 matrix whose columns are the converted unit vectors. In a view scaled by 2
    // they are (0.5, 0) and (0, 0.5), det is 0.25, and a translation of (10, 0) becomes 10 * 0.5 /
    // 0.25 = 20 window points. A view scaled to nothing has no inverse, so the value is then used
    // as given.
    double det = unit.x * unitY.y - unitY.x * unit.y;
    Point inWindow = translation;
    if (std::fabs(det) > 1e-12)
        inWindow = {(translation.x * unitY.y - unitY.x * translation.y) / det,
            (unit.x * translation.y - translation.x * unit.y) / det};
    Point p = locationIn(nullptr);
    start_ = {p.x - inWindow.x, p.y - inWindow.y};
}

Point PanGestureRecognizer::velocityIn(const View* view) const { return vectorIn(velocity_, view); }

} // namespace ui
