#pragma once

#include "platform/ui/LayerAnimation.h"

#include <optional>

namespace ui {

// From one value to another (or by an amount) along a key path.
class BasicAnimation : public LayerAnimation {
public:
    explicit BasicAnimation(std::string path = {}) { keyPath = std::move(path); }
    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    std::optional<AnimationValue> byValue;
    std::string kind() const override { return "basic"; }
};

} // namespace ui
