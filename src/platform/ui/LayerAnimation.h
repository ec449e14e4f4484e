#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <limits>
#include <string>
#include <variant>

namespace ui {

// A value that a layer animation moves through: a number (opacity, "transform.scale",
// "transform.translation.x"), a point, a size, a rectangle, a colour or a transform.
using AnimationValue = std::variant<double, Point, Size, Rect, Color, AffineTransform>;

enum class TimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };
enum class FillMode { Removed, Forwards, Backwards, Both };

// An animation attached to a layer under a key. The stand-in draws no frames: it keeps
// what was asked (key path, values, times) for tests and the renderer, and ends the
// animation on the run loop's clock after its active duration.
class LayerAnimation {
public:
    static constexpr double infinity = std::numeric_limits<double>::infinity();

    virtual ~LayerAnimation() = default;

    std::string keyPath;
    double duration = 0; // 0 means the platform's default of 0.25 s
    double beginTime = 0;
    double repeatCount = 0; // infinity repeats for ever
    double repeatDuration = 0;
    bool autoreverses = false;
    bool removedOnCompletion = true;
    FillMode fillMode = FillMode::Removed;
    TimingFunction timingFunction = TimingFunction::Default;
    // Told when the animation ends (finished) or is removed before that (not finished).
    std::function<void(bool finished)> didStop;

    // Seconds from being added to the end; infinity for an endless animation.
    double activeDuration() const;
    virtual std::string kind() const = 0;
};

} // namespace ui
