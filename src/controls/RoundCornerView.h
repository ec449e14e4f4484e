#pragma once

#include "platform/ui/View.h"

// A view that rounds itself into a pill or circle when it comes out of an interface file.
class RoundCornerView : public ui::View {
public:
    RoundCornerView() = default;
    explicit RoundCornerView(const ui::Rect& frame)
        : ui::View(frame)
    {
    }

    // Radius half the width.
    void awakeFromNib() override;
    void configCornerRadius(double radius);
};

// Sets the layer's corner radius and clips the content to it.
void roundViewCorners(ui::View& view, double radius);
