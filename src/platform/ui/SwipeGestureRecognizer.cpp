/*
 * Turns the travel of a touch into one verdict: touchesBegan stores the start, and check, run on
 * each move and at the end if still undecided, sets Ended or Failed.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event&)
{
    if (static_cast<int>(touches().size()) > touchesRequired_) {
        setState(GestureState::Failed);
        return;
    }
    start_ = locationIn(nullptr);
}

// True means the state was set, Failed included; false means the touch count or distance is not
// there yet. With dx 40 and dy -10 the longer axis wins: Right, distance 40.
bool SwipeGestureRecognizer::check()
{
    if (static_cast<int>(touches().size()) != touchesRequired_)
        return false;
    Point p = locationIn(nullptr);
    double dx = p.x - start_.x, dy = p.y - start_.y;
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    uint32_t dir = horizontal ? (dx > 0 ? Right : Left) : (dy > 0 ? Down : Up);
    double distance = horizontal ? std::fabs(dx) : std::fabs(dy);
    if (distance < minimumDistance)
        return false;
    if (direction_ & dir)
        setState(GestureState::Ended);
    else
        setState(GestureState::Failed);
    return true;
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event&) { check(); }

void SwipeGestureRecognizer::touchesEnded(const TouchList&, const Event&)
{
    if (state() == GestureState::Possible && !check())
        setState(GestureState::Failed);
}

} // namespace ui
