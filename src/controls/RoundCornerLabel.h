#pragma once

#include "platform/ui/Label.h"

// A label with round ends (radius half its height), kept round when its height changes.
class RoundCornerLabel : public ui::Label {
public:
    RoundCornerLabel() = default;
    explicit RoundCornerLabel(const ui::Rect& frame)
        : ui::Label(frame)
    {
    }

    void awakeFromNib() override;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
};
