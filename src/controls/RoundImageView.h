#pragma once

#include "platform/ui/ImageView.h"

// An image view that is a circle (radius half its width) from the start, and again when it
// comes out of an interface file.
class RoundImageView : public ui::ImageView {
public:
    RoundImageView();
    explicit RoundImageView(const ui::Rect& frame);

    void awakeFromNib() override;
    void configCornerRadius(double radius);
};
