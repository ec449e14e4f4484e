/*
 * Maps touches to a value kept between two limits, and decides when ValueChanged is sent: at every
 * change while dragging, or once when tracking ends.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Touch.h"

#include <algorithm>
#include <cstdio>

namespace ui {

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow.
void Slider::setValue(double value, bool) { value_ = std::clamp(value, min_, std::max(min_, max_)); }

void Slider::setMinimumValue(double v)
{
    min_ = v;
    // A minimum above the maximum pushes it up: with 0 to 1, setting 5 gives 5 to 5 and the value
    // becomes 5.
    max_ = std::max(max_, v);
    setValue(value_);
}

void Slider::setMaximumValue(double v)
{
    max_ = v;
    min_ = std::min(min_, v);
    setValue(value_);
}

bool Slider::moveTo(const Touch& touch)
{
    double w = bounds().width();
    if (w <= 0)
        return false;
    // On a width of 200 with limits 0 to 10, a touch at x = 50 gives f = 0.25 and the value 2.5.
    double f = std::clamp(touch.locationIn(this).x / w, 0.0, 1.0);
    double old = value_;
    setValue(min_ + f * (max_ - min_));
    return value_ != old;
}

bool Slider::beginTracking(const Touch& touch, const Event& event)
{
    changedWhileTracking_ = false;
    if (moveTo(touch)) {
        changedWhileTracking_ = true;
        if (continuous_)
            sendActions(ControlEvent::ValueChanged, &event);
    }
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event& event)
{
    if (moveTo(touch)) {
        changedWhileTracking_ = true;
        if (continuous_)
            sendActions(ControlEvent::ValueChanged, &event);
    }
    return true;
}

void Slider::endTracking(const Touch*, const Event* event)
{
    // Any change during the drag counts, even if the thumb ends where it began.
    if (!continuous_ && changedWhileTracking_)
        sendActions(ControlEvent::ValueChanged, event);
    changedWhileTracking_ = false;
}

void Slider::describe(std::vector<std::string>& out) const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "value=%g", value_);
    out.push_back(buf);
    Control::describe(out);
}

} // namespace ui
