/*
 * Turns touches into control events and runs the actions registered for them. While the control is
 * enabled, the began, moved and ended handlers look at the first touch of the list, update the
 * tracking, inside and highlight flags, and then pass a mask of events to sendActions. A disabled
 * control hands its touches to View instead. The state mask is not stored but built on request
 * from the enabled, selected and highlighted flags.
 */
#include "platform/ui/Control.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kTouchReach = 70; // how far outside its bounds a dragged touch still counts as inside
}

void Control::setEnabled(bool enabled)
{
    // Setting the same value again stops here, so stateDidChange runs only on a real change.
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlStates Control::state() const
{
    ControlStates s = ControlState::Normal;
    if (highlighted_)
        s |= ControlState::Highlighted;
    if (!enabled_)
        s |= ControlState::Disabled;
    if (selected_)
        s |= ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a)
{
    horizontalAlignment_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a)
{
    verticalAlignment_ = a;
    setNeedsLayout();
}

Control::ActionId Control::addAction(ControlEvents events, Action action)
{
    // Without a target the entry can be removed by its id, or by removeTarget with a null target.
    return addEntry(nullptr, events, std::move(action));
}

Control::ActionId Control::addEntry(const void* target, ControlEvents events, Action action)
{
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer entry.
    ActionId id = nextId_++;
    entries_.push_back({id, target, events, std::move(action)});
    return id;
}

void Control::removeTarget(const void* target, ControlEvents events)
{
    // A null target matches every entry. Only the given events are taken away; an entry goes once
    // it has none left.
    for (auto& e : entries_)
        if (!target || e.target == target)
            e.events &= ~events;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.events == 0; }),
        entries_.end());
}

void Control::removeAction(ActionId id)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; }),
        entries_.end());
}

bool Control::hasActions(ControlEvents events) const { return actionCount(events) > 0; }

size_t Control::actionCount(ControlEvents events) const
{
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return (e.events & events) != 0; }));
}

void Control::sendActions(ControlEvents events, const Event* event)
{
    assertMainThread();
    // Holds the control, if it is owned by a shared pointer, until the last action has run, even
    // if an action drops the last other reference.
    auto keep = weak_from_this().lock();
    // The actions are copied out first because one may add or remove entries, which would upset a
    // loop over entries_. An action removed by an earlier one still runs this time.
    std::vector<Action> actions;
    for (auto& e : entries_)
        if (e.events & events)
            actions.push_back(e.action);
    for (auto& a : actions)
        a(*this, event);
}

bool Control::touchIsInside(const Touch& touch) const
{
    Point p = touch.locationIn(this);
    // The negative inset enlarges the bounds: a control of 100 by 40 at origin 0 accepts x from
    // -70 to 170 and y from -70 to 110.
    return bounds().insetBy(-kTouchReach, -kTouchReach).contains(p);
}

void Control::touchesBegan(const TouchList& touches, const Event& event)
{
    if (!enabled_ || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    // Highlighting and actions can run code that releases the control, and members are still used
    // after such calls.
    auto keep = weak_from_this().lock();
    const Touch& touch = *touches.front();
    tracking_ = beginTracking(touch, event);
    touchInside_ = true;
    setHighlighted(true);
    ControlEvents events = ControlEvent::TouchDown;
    if (touch.tapCount() > 1)
        events |= ControlEvent::TouchDownRepeat;
    sendActions(events, &event);
}

void Control::touchesMoved(const TouchList& touches, const Event& event)
{
    if (!enabled_ || touches.empty()) {
        View::touchesMoved(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    const Touch& touch = *touches.front();
    bool inside = touchIsInside(touch);
    // Once continueTracking answers false it is not asked again for this touch, but drag events
    // are still sent.
    if (tracking_)
        tracking_ = continueTracking(touch, event);
    ControlEvents events = inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Crossing the edge adds enter or exit to the drag event, so both go out in one sendActions
    // call.
    if (inside != touchInside_)
        events |= inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    touchInside_ = inside;
    setHighlighted(inside);
    sendActions(events, &event);
}

void Control::touchesEnded(const TouchList& touches, const Event& event)
{
    if (!enabled_ || touches.empty()) {
        View::touchesEnded(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    const Touch& touch = *touches.front();
    bool inside = touchIsInside(touch);
    touchInside_ = inside;
    endTracking(&touch, &event);
    tracking_ = false;
    // The highlight is cleared before the actions run, so they see the control already released.
    setHighlighted(false);
    sendActions(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside, &event);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchList& touches, const Event& event)
{
    // An empty list needs no check here, as no touch is read from it.
    if (!enabled_) {
        View::touchesCancelled(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    cancelTracking(&event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActions(ControlEvent::TouchCancel, &event);
}

bool Control::takesPrecedenceOver(const GestureRecognizer& recognizer) const
{
    // Applies to single taps recognised on another view, such as one around the control; a
    // recognizer on the control itself is not overruled.
    return enabled_ && recognizer.isSingleTap() && recognizer.view() != this;
}

void Control::describe(std::vector<std::string>& out) const
{
    View::describe(out);
    if (!enabled_)
        out.push_back("disabled");
    if (selected_)
        out.push_back("selected");
    if (highlighted_)
        out.push_back("highlighted");
}

} // namespace ui
