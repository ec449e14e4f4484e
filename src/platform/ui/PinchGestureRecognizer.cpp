/*
 * Turns the distance between two touches into a scale and its rate of change. The second touch
 * fixes the starting distance; later moves are measured against it and take the state from
 * Possible to Began, then Changed.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

double PinchGestureRecognizer::distance() const
{
    if (touches().size() < 2)
        return 0;
    Point a = touches()[0]->locationInWindow(), b = touches()[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(double scale)
{
    double d = distance();
    // Rebases so that later moves continue from the given value: with fingers that started 100
    // apart and are now 150 apart, setScale(1) makes the base 2/3, and a move to 180 then gives
    // 1.2.
    if (startDistance_ > 0 && d > 0)
        base_ = scale / (d / startDistance_);
    scale_ = scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchList&, const Event& event)
{
    if (touches().size() == 2 && state() == GestureState::Possible) {
        startDistance_ = distance();
        base_ = 1;
        scale_ = 1;
        lastTime_ = event.timestamp();
    } else if (touches().size() > 2 && state() == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchList&, const Event& event)
{
    if (touches().size() < 2 || startDistance_ <= 0)
        return;
    double d = distance();
    double newScale = base_ * d / startDistance_;
    double dt = event.timestamp() - lastTime_;
    velocity_ = dt > 0 ? (newScale - scale_) / dt : 0;
    lastTime_ = event.timestamp();
    // Updated before the threshold is reached too, so the scale at Began already holds the whole
    // change since the second touch.
    scale_ = newScale;
    if (state() == GestureState::Possible) {
        if (std::fabs(d - startDistance_) >= 5)
            setState(GestureState::Began);
    } else if (isActive()) {
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchList&, const Event&)
{
    if (isActive())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset()
{
    startDistance_ = 0;
    base_ = 1;
    scale_ = 1;
    velocity_ = 0;
}

} // namespace ui
