/*
 * Turns an image or a plain colour into a softly blurred bitmap by running one box convolution
 * three times, which comes close to a Gaussian blur. Each public blur first derives its box size
 * in a small function of its own, then hands source, destination and box to the shared helper.
 * Both size functions give odd numbers, so that the box has a centre pixel.
 */
#include "components/ImageExtension.h"

#include "components/QNLogWrapper.h"
#include "platform/ui/BoxBlur.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstring>

namespace {

// Three passes: source into the first buffer, then into the second, then back.
long blurThrice(const ui::Image& source, ui::Image& first, int box)
{
    // Scratch bitmap for the middle pass, so no pass reads and writes the same pixels. The result
    // must end up in first, which an odd number of passes ensures.
    ui::Image second(source.pixelWidth(), source.pixelHeight(), 1.0);
    auto buffer = [](const ui::Image& image) {
        return ui::PixelBuffer { const_cast<uint8_t*>(image.data()), image.pixelWidth(), image.pixelHeight(),
            size_t(image.stride()) };
    };
    ui::BoxBlur::convolve(buffer(source), buffer(first), box, box);
    ui::BoxBlur::convolve(buffer(first), buffer(second), box, box);
    return ui::BoxBlur::convolve(buffer(second), buffer(first), box, box);
}

} // namespace

std::shared_ptr<ui::Image> ImageExtension::imageWithColor(const ui::Color& color, ui::Size size)
{
    return ui::Image::withColor(color, size);
}

int ImageExtension::blurryBoxSize(double blurLevel)
{
    // The negated comparison also catches NaN, which would otherwise reach the integer cast.
    if (!(blurLevel <= 2) || blurLevel < double(0.1f))
        blurLevel = 0.5;
    const int n = int(blurLevel * 100);
    // Example: 0.25 gives 25, evened to 24, less one is 23.
    return n - n % 2 - 1;
}

std::shared_ptr<ui::Image> ImageExtension::blurryImage(const std::shared_ptr<ui::Image>& image, double blurLevel)
{
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    const int box = blurryBoxSize(blurLevel);
    QNLogWrapper::logInfo("boxSize:" + std::to_string(box));
    auto result = std::make_shared<ui::Image>(image->pixelWidth(), image->pixelHeight(), 1.0);
    if (const long error = blurThrice(*image, *result, box))
        QNLogWrapper::logInfo("error from convolution " + std::to_string(error));
    return result;
}

int ImageExtension::tintedBoxSize(double blurRadius)
{
    // Rounds to the nearest integer. Radius 10 at scale 1 gives 62, which the next step raises to
    // 63.
    int r = int(std::floor(blurRadius * ui::Screen::main().scale() * 3 * 8.31354547584696 / 4 + 0.5));
    if (r % 2 == 0)
        r += 1;
    return r;
}

std::shared_ptr<ui::Image> ImageExtension::applyBlurWithRadius(
    double blurRadius, const ui::Color& tintColor, double, const std::shared_ptr<ui::Image>&, ui::Size size)
{
    auto drawn = ui::Image::withColor(tintColor, size);
    if (!drawn)
        return nullptr;
    // The passes write into drawn, so they need a separate copy to read from.
    const ui::Image source(*drawn);
    blurThrice(source, *drawn, tintedBoxSize(blurRadius));
    return drawn;
}
