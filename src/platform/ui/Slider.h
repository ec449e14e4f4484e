#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A thumb on a track between a minimum and a maximum. A touch moves the thumb to the
// value under it; value changed is sent while dragging (continuous) or once at the end.
class Slider : public Control {
public:
    Slider() : Control(Rect(0, 0, 0, 31)) {}
    explicit Slider(const Rect& frame) : Control(frame) {}

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    std::optional<Color> minimumTrackTintColor() const { return minTint_; }
    void setMinimumTrackTintColor(std::optional<Color> c) { minTint_ = c; }
    std::optional<Color> maximumTrackTintColor() const { return maxTint_; }
    void setMaximumTrackTintColor(std::optional<Color> c) { maxTint_ = c; }

    void describe(std::vector<std::string>& properties) const override;

protected:
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;

private:
    bool moveTo(const Touch& touch);
    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = true;
    bool changedWhileTracking_ = false;
    std::optional<Color> minTint_;
    std::optional<Color> maxTint_;
};

} // namespace ui
