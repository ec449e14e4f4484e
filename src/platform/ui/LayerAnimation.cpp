/*
 * Works out an animation's running time: 0.2 s, autoreversed and repeated 3 times, lasts 1.2 s,
 * though a positive repeatDuration replaces that product.
 */
#include "platform/ui/LayerAnimation.h"

#include <algorithm>

namespace ui {

double LayerAnimation::activeDuration() const
{
    double once = duration > 0 ? duration : 0.25;
    if (autoreverses)
        once *= 2;
    if (repeatDuration > 0)
        return beginTime + repeatDuration;
    if (repeatCount == infinity)
        return infinity;
    return beginTime + once * std::max(repeatCount, 1.0);
}

} // namespace ui
