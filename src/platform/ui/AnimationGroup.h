#pragma once

#include "platform/ui/LayerAnimation.h"

#include <memory>
#include <vector>

namespace ui {

// Animations that run together for the group's duration.
class AnimationGroup : public LayerAnimation {
public:
    std::vector<std::shared_ptr<LayerAnimation>> animations;
    std::string kind() const override { return "group"; }
};

} // namespace ui
