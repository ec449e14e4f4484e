#pragma once

#include "platform/ui/Label.h"

#include <memory>

// The text beside the loading spinner; one for the whole application.
class LYLoadingLabel : public ui::Label {
public:
    LYLoadingLabel() = default;
    explicit LYLoadingLabel(const ui::Rect& frame)
        : ui::Label(frame)
    {
    }

    // System font 14 on a clear background.
    static const std::shared_ptr<LYLoadingLabel>& shareLoadingLabel();
};
