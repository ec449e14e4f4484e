/*
 * Tells a long press from a tap or drag with a timer and a distance check. The finger that
 * completes the required count records the start point and starts the timer; an early lift or too
 * long a move stops it and fails the gesture. Once active, moves of any length report a change.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() = default;

void LongPressGestureRecognizer::touchesBegan(const TouchList&, const Event&)
{
    // One finger too many cancels a press already under way and fails one still waiting.
    if (static_cast<int>(touches().size()) > touchesRequired_) {
        cancelTimer();
        setState(isActive() ? GestureState::Cancelled : GestureState::Failed);
        return;
    }
    if (static_cast<int>(touches().size()) < touchesRequired_)
        return;
    start_ = lastLocationInWindow();
    startTimer(minimumPressDuration_, [this] {
        if (state() == GestureState::Possible && !touches().empty())
            setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& moved, const Event&)
{
    if (isActive()) {
        setState(GestureState::Changed);
        return;
    }
    for (auto& t : moved) {
        Point p = t->locationInWindow();
        // Measured straight from the start, not summed: 6 across and 9 down is about 10.8, past
        // the default 10.
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) {
            cancelTimer();
            setState(GestureState::Failed);
            return;
        }
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList&, const Event&)
{
    cancelTimer();
    if (isActive())
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void LongPressGestureRecognizer::reset()
{
    cancelTimer();
}

} // namespace ui
