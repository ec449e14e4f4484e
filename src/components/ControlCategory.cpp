#include "components/ControlCategory.h"

#include "platform/ui/Control.h"

#include <memory>
#include <unordered_map>

namespace {

struct Attached {
    std::weak_ptr<const ui::Responder> control; // tells a gone control from a new one at its address
    std::any value;
};

std::unordered_map<const ui::Control*, Attached>& attachments()
{
    static auto* map = new std::unordered_map<const ui::Control*, Attached>();
    return *map;
}

void forgetGoneControls()
{
    std::erase_if(attachments(), [](const auto& entry) { return entry.second.control.expired(); });
}

} // namespace

std::any ControlCategory::OrderTags(const ui::Control& control)
{
    auto it = attachments().find(&control);
    if (it == attachments().end())
        return {};
    auto alive = it->second.control.lock();
    if (alive.get() != &control) {
        attachments().erase(it);
        return {};
    }
    return it->second.value;
}

void ControlCategory::setOrderTags(ui::Control& control, std::any value)
{
    forgetGoneControls();
    if (!value.has_value()) {
        attachments().erase(&control);
        return;
    }
    // A control that is not held by a shared pointer cannot be followed; it keeps nothing.
    std::weak_ptr<const ui::Responder> self = control.weak_from_this();
    if (self.expired())
        return;
    attachments()[&control] = Attached { std::move(self), std::move(value) };
}
