/*
 * Counts rounds of fingers going down and up as taps, and ends the gesture once enough are made.
 * The touch methods share the tap count, the most fingers seen in the current tap and the point
 * where the first tap began. A timer between taps fails the gesture, and reset clears the counts
 * for the next try.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace ui {

TapGestureRecognizer::~TapGestureRecognizer() = default;

bool TapGestureRecognizer::canBePreventedBy(const GestureRecognizer& other) const
{
    auto* tap = dynamic_cast<const TapGestureRecognizer*>(&other);
    return !(tap && tap->numberOfTapsRequired() < tapsRequired_);
}

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event&)
{
    cancelTimer();
    // Later taps keep the first one's start, so movement is measured across the whole series.
    if (taps_ == 0)
        start_ = lastLocationInWindow();
    maxTouches_ = std::max(maxTouches_, this->touches().size());
    if (static_cast<int>(this->touches().size()) > touchesRequired_)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event&)
{
    for (auto& t : touches) {
        Point p = t->locationInWindow();
        if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement) {
            setState(GestureState::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchList& ended, const Event&)
{
    // A tap is complete when its last finger lifts.
    if (ended.size() < this->touches().size())
        return;
    // Fingers may land one after another, so the most seen at once is what has to match.
    if (static_cast<int>(maxTouches_) != touchesRequired_) {
        setState(GestureState::Failed);
        return;
    }
    maxTouches_ = 0;
    if (++taps_ >= tapsRequired_) {
        setState(GestureState::Ended);
        return;
    }
    startTimer(maximumTapInterval, [this] {
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::reset()
{
    cancelTimer();
    taps_ = 0;
    maxTouches_ = 0;
}

} // namespace ui
