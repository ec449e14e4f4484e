#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <limits>

namespace ui {

// Begins when the fingers have moved 10 points; the translation is the movement since
// the touch went down (or since the last setTranslation).
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double hysteresis = 10;

    using GestureRecognizer::GestureRecognizer;

    int minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(int n) { minTouches_ = n < 1 ? 1 : n; }
    int maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(int n) { maxTouches_ = n; }

    Point translationIn(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last move.
    Point velocityIn(const View* view) const;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    // Whether the gesture may begin where the touches went down.
    virtual bool mayBeginAt(Point windowPoint) const { return true; }

private:
    Point vectorIn(Point windowVector, const View* view) const;
    int minTouches_ = 1;
    int maxTouches_ = std::numeric_limits<int>::max();
    Point start_;
    Point last_;
    double lastTime_ = 0;
    Point velocity_;
};

} // namespace ui
