/*
 * Flips the state and sends the action when a touch ends near the control; the size stays 51 x 31
 * whatever frame is given.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Touch.h"

namespace ui {

Switch::Switch() : Control(Rect(0, 0, 51, 31)) {}

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, {51, 31})) {}

void Switch::setFrame(const Rect& frame) { Control::setFrame(Rect(frame.origin, {51, 31})); }

void Switch::endTracking(const Touch* touch, const Event* event)
{
    // The negative inset widens the target by 70 points on each side, so a finger that slid a
    // little way off still flips it.
    if (!touch || !bounds().insetBy(-70, -70).contains(touch->locationIn(this)))
        return;
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged, event);
}

void Switch::describe(std::vector<std::string>& out) const
{
    out.push_back(on_ ? "on" : "off");
    if (onTint_)
        out.push_back("onTint=" + onTint_->hex());
    Control::describe(out);
}

} // namespace ui
