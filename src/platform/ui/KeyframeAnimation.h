#pragma once

#include "platform/ui/LayerAnimation.h"

#include <vector>

namespace ui {

// A key path through a list of values at key times (fractions of the duration).
class KeyframeAnimation : public LayerAnimation {
public:
    explicit KeyframeAnimation(std::string path = {}) { keyPath = std::move(path); }
    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;
    std::string kind() const override { return "keyframe"; }
};

} // namespace ui
