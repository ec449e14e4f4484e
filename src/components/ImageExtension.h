#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>

// Images of one colour and blurred images (the backgrounds of the incoming-call and join
// screens).
class ImageExtension {
public:
    // Every pixel the colour, at scale 1.
    static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, ui::Size size);
    // Three box passes with edge extension; the result has the source's pixels at scale 1.
    static std::shared_ptr<ui::Image> blurryImage(const std::shared_ptr<ui::Image>& image, double blurLevel);
    // The box of blurryImage: a level outside 0.1 to 2 counts as 0.5; the level times 100,
    // made even and less one (0.5 gives 49).
    static int blurryBoxSize(double blurLevel);
    // An image of the size filled with the colour and blurred (saturation and mask are
    // not used).
    static std::shared_ptr<ui::Image> applyBlurWithRadius(double blurRadius, const ui::Color& tintColor,
        double saturationDeltaFactor, const std::shared_ptr<ui::Image>& maskImage, ui::Size size);
    // The box of applyBlurWithRadius at the main screen's scale, odd.
    static int tintedBoxSize(double blurRadius);
};
