/*
 * A button that clears the other members of its group when it is checked. group() ties the buttons
 * together, and a touch that ends inside checks the button.
 */
#include "call/whiteboard/RadioButton.h"

#include "platform/ui/Touch.h"

RadioButton::RadioButton(std::string groupId, const ui::Rect& frame)
    : ui::Button(frame)
    , groupId_(std::move(groupId))
{
}

void RadioButton::setChecked(bool checked)
{
    setSelected(checked);
    // Unchecking leaves the others alone, so a group can have none checked.
    if (!checked || !group_)
        return;
    for (auto& weak : *group_)
        if (auto other = weak.lock(); other && other.get() != this)
            other->setSelected(false);
}

void RadioButton::group(const std::vector<std::shared_ptr<RadioButton>>& buttons)
{
    // The members share one list of weak pointers, so the group keeps no button alive.
    auto members = std::make_shared<std::vector<std::weak_ptr<RadioButton>>>();
    for (const auto& b : buttons) {
        members->push_back(b);
        b->group_ = members;
    }
}

void RadioButton::touchesEnded(const ui::TouchList& touches, const ui::Event& event)
{
    // Checked before the actions run, so they see the new choice.
    if (isTracking() && isEnabled() && !touches.empty()) {
        ui::Point p = (*touches.begin())->locationIn(this);
        if (bounds().contains(p))
            setChecked(true);
    }
    ui::Button::touchesEnded(touches, event);
}
