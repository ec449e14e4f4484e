#pragma once

#include "platform/ui/View.h"

// A view whose empty area lets touches through to what lies behind it; its subviews still
// take theirs.
class TransparentView : public ui::View {
public:
    TransparentView() = default;
    explicit TransparentView(const ui::Rect& frame)
        : ui::View(frame)
    {
    }

    ui::View* hitTest(ui::Point point, const ui::Event* event) override;
};
