#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstdint>

namespace ui {

// Recognises a quick stroke of at least 30 points in one of its directions, within 45
// degrees of it.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    // The platform's values.
    enum Direction : uint32_t { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
    static constexpr double minimumDistance = 30;

    using GestureRecognizer::GestureRecognizer;

    uint32_t direction() const { return direction_; }
    void setDirection(uint32_t direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    bool check();
    uint32_t direction_ = Right;
    int touchesRequired_ = 1;
    Point start_;
};

} // namespace ui
