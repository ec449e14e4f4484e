#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>

// The container of a pop-up: the presented view and the close button, over a style layer
// (rounded, white border and glow) inset 12 points from its bounds.
class MyView : public ui::View {
public:
    explicit MyView(const ui::Rect& frame);

    // Owned by the view's layer.
    ui::Layer* styleLayer() const { return styleLayer_.lock().get(); }
    std::optional<ui::Color> popBackgroundColor() const { return popBackgroundColor_; }
    void setPopBackgroundColor(std::optional<ui::Color> color);

    std::string className() const override { return "MyView"; }

private:
    std::weak_ptr<ui::Layer> styleLayer_;
    std::optional<ui::Color> popBackgroundColor_;
};
