#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Two fingers: the scale is the distance between them over the distance when the second
// went down; it begins when the distance has changed by 5 points.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    void setScale(double scale);
    double velocity() const { return velocity_; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    double distance() const;
    double startDistance_ = 0;
    double base_ = 1;
    double scale_ = 1;
    double velocity_ = 0;
    double lastTime_ = 0;
};

} // namespace ui
