/*
 * Keeps the state and tints of a switch on top of Control, which supplies the tracking and the
 * actions.
 */
#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch (51 x 31 points); a tap flips it and sends value changed.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    // Sends no value changed action, unlike a tap, so code can set the state without its own
    // listeners being told. The animated flag has no effect here.
    void setOn(bool on, bool animated = false) { on_ = on; }
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; }

    Size sizeThatFits(Size) const override { return {51, 31}; }
    void setFrame(const Rect& frame) override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    void endTracking(const Touch* touch, const Event* event) override;

private:
    bool on_ = false;
    std::optional<Color> onTint_;
    std::optional<Color> thumbTint_;
};

} // namespace ui
