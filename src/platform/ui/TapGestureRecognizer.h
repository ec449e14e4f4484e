#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstdint>

namespace ui {

// Recognises a number of taps (1 by default) with a number of fingers. The next tap of a
// multi-tap must begin within 0.35 s; a finger that moves more than 10 points fails it.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double maximumTapInterval = 0.35;
    static constexpr double allowableMovement = 10;

    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }
    bool isSingleTap() const override { return tapsRequired_ == 1 && touchesRequired_ == 1; }
    // A tap of fewer taps does not stop this one: a double tap still counts its second tap.
    bool canBePreventedBy(const GestureRecognizer& other) const override;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    size_t maxTouches_ = 0;
    Point start_;
};

} // namespace ui
