#pragma once

#include "platform/ui/Button.h"

// A button with corners of 5 points when it comes out of an interface file.
class RoundCornerButton : public ui::Button {
public:
    using ui::Button::Button;

    void awakeFromNib() override;
    void configCornerRadius(double radius);
};
