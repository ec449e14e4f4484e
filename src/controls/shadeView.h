#pragma once

#include "platform/ui/View.h"

namespace ui {
class GraphicsContext;
}

// The backdrop of a pop-up: a radial shade (30 % black in the middle to 80 % at the rim)
// or an even 30 % black, as the shared presenter says; a touch on it closes the pop-up
// when the presenter allows that.
class shadeView : public ui::View {
public:
    shadeView() = default;
    explicit shadeView(const ui::Rect& frame)
        : View(frame)
    {
    }

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;

    std::string className() const override { return "shadeView"; }
};
