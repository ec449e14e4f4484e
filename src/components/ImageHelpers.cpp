/*
 * Derives new images from existing ones by re-encoding, scaling, cropping or blurring, and also
 * reads single pixels, captures the key window and loads or saves pictures. The functions are
 * static and keep no state between calls. Those that take an image to transform answer a null one
 * with null, so calls can be chained and checked once at the end. Saving is the exception in flow:
 * its outcome arrives later in a callback, which looks up the current controller at that moment.
 */
#include "components/ImageHelpers.h"

#include "platform/foundation/Bundle.h"
#include "components/QNLogWrapper.h"
#include "components/Utils.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BoxBlur.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Pixels.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <fstream>
#include <new>
#include <sstream>

std::shared_ptr<ui::Image> ImageHelpers::pressImageWithMaxSize(const std::shared_ptr<ui::Image>& image, int64_t maxSize)
{
    if (!image)
        return nullptr;
    // Full quality comes first: when that already fits, no quality is given up. The size compared
    // is that of the JPEG data, not of the decoded bitmap.
    auto data = image->jpegData(1.0);
    if (!data)
        return nullptr;
    if (int64_t(data->size()) > maxSize) {
        // The first guess is the ratio of allowed to actual bytes, so 500000 allowed of 1000000
        // starts at 0.5. The ratio is below 1 because the size exceeds the limit here.
        double quality = double(maxSize) / double(data->size());
        data = image->jpegData(quality);
        while (data && quality >= double(0.001f) && int64_t(data->size()) > maxSize) {
            // The step shrinks with the quality: 0.5 goes to 0.3, then about 0.1, then 0.08. This
            // keeps the number of encodings low while still allowing fine steps near the bottom.
            quality -= quality > 0.1 ? 0.2 : quality > 0.01 ? 0.02 : 0.001;
            // A step can pass zero, as from 0.15 to -0.05, so the encoder gets 0 instead. The loop
            // then ends because the quality is under 0.001, even if the data is still too large.
            data = image->jpegData(std::max(quality, 0.0));
        }
        if (!data)
            return nullptr;
    }
    return ui::Image::fromData(*data, 1.0);
}

std::shared_ptr<ui::Image> ImageHelpers::compressToTargetWidth(const std::shared_ptr<ui::Image>& image, double width)
{
    // Guards the division below; written as a negated comparison so that a NaN width is refused
    // too.
    if (!image || !(image->size().width > 0))
        return nullptr;
    // Keeps the aspect ratio: 400 x 300 at target width 200 becomes 200 x 150.
    return image->scaledTo({ width, width * image->size().height / image->size().width }, 1.0);
}

std::shared_ptr<ui::Image> ImageHelpers::compressToTargetHeight(const std::shared_ptr<ui::Image>& image, double height)
{
    if (!image || !(image->size().height > 0))
        return nullptr;
    // The same proportion with the axes swapped: 400 x 300 at target height 150 becomes 200 x 150.
    return image->scaledTo({ height * image->size().width / image->size().height, height }, 1.0);
}

std::shared_ptr<ui::Image> ImageHelpers::compressToTargetSize(const std::shared_ptr<ui::Image>& image, ui::Size size)
{
    return image ? image->scaledTo(size, 1.0) : nullptr;
}

std::shared_ptr<ui::Image> ImageHelpers::cutImageToTargetRect(
    const std::shared_ptr<ui::Image>& image, const ui::Rect& rect)
{
    return image ? image->cropped(rect) : nullptr;
}

int ImageHelpers::blurBoxSize(double blur)
{
    // NaN is sorted out before the cast, since converting it to int is undefined.
    const int box = blur > 1 || blur < 0 || std::isnan(blur) ? 20 : int(blur * 40);
    // Setting the lowest bit makes an even size odd and leaves an odd one alone: 0.25 gives 10,
    // then 11, and 0 gives 1.
    return box | 1;
}

std::shared_ptr<ui::Image> ImageHelpers::blurWithBlurNumber(const std::shared_ptr<ui::Image>& image, double blur)
{
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    const int box = blurBoxSize(blur);
    std::shared_ptr<ui::Image> out;
    // The bitmap can be large, so running out of memory here becomes a logged null result instead
    // of an exception for the caller.
    try {
        out = std::make_shared<ui::Image>(image->pixelWidth(), image->pixelHeight(), 1.0);
    } catch (const std::bad_alloc&) {
        QNLogWrapper::logError("no pixelbuffer");
        return nullptr;
    }
    const ui::PixelBuffer src { const_cast<uint8_t*>(image->data()), image->pixelWidth(), image->pixelHeight(),
        size_t(image->stride()) };
    const ui::PixelBuffer dst { out->data(), out->pixelWidth(), out->pixelHeight(), size_t(out->stride()) };
    // A convolution error is only logged; the bitmap is returned either way.
    if (const long error = ui::BoxBlur::convolve(src, dst, box, box))
        QNLogWrapper::logError("error from convolution " + std::to_string(error));
    // The fourth byte of each pixel is skipped: the result has no alpha.
    uint8_t* p = out->data();
    // Sets the top byte, which holds alpha, to 255 and keeps the three colour bytes. The pointer
    // moves 4 bytes per pixel straight across row ends, so this relies on rows without padding.
    for (size_t i = 0, n = size_t(out->pixelWidth()) * size_t(out->pixelHeight()); i < n; ++i, p += 4)
        ui::pixels::store(p, ui::pixels::load(p) | 0xFF000000u);
    return out;
}

std::optional<ui::Color> ImageHelpers::getPlexColorWithPoint(const std::shared_ptr<ui::Image>& image, ui::Point point)
{
    if (!image)
        return std::nullopt;
    const ui::Size size = image->size();
    if (!ui::Rect(0, 0, size.width, size.height).contains(point))
        return std::nullopt;
    // A single-pixel canvas is enough: the image is shifted under it, so only the wanted pixel is
    // kept.
    ui::GraphicsContext context({ 1, 1 }, 1.0);
    // Copy replaces the canvas content instead of blending with it, so the pixel's own alpha
    // survives.
    context.setBlendMode(ui::GraphicsContext::BlendMode::Copy);
    // Dropping the fractions aligns the canvas with a whole position: the point (12.7, 5.2) shifts
    // the image by (-12, -5).
    context.translate(-std::trunc(point.x), -std::trunc(point.y));
    context.drawImage(*image, ui::Rect(0, 0, size.width, size.height));
    auto pixel = context.makeImage();
    if (!pixel)
        return std::nullopt;
    // The packed value has alpha in the top byte, then red, green and blue. 0x80FF0000 reads as
    // red 1.0 with alpha 128/255.
    const uint32_t v = ui::pixels::load(pixel->data());
    return ui::Color::rgba(double((v >> 16) & 0xFF) / 255.0, double((v >> 8) & 0xFF) / 255.0, double(v & 0xFF) / 255.0,
        double(v >> 24) / 255.0);
}

std::shared_ptr<ui::Image> ImageHelpers::createImageWithColor(const ui::Color& color, ui::Size size)
{
    return ui::Image::withColor(color, size);
}

std::shared_ptr<ui::Image> ImageHelpers::getColorImageWithColor(const ui::Color& color)
{
    return createImageWithColor(color, { double(0.1f), double(0.1f) });
}

std::shared_ptr<ui::Image> ImageHelpers::screensShots()
{
    auto window = ui::Application::shared().keyWindow();
    return window ? ui::Renderer::renderWindow(*window, 1.0) : nullptr;
}

void ImageHelpers::saveImage(const std::shared_ptr<ui::Image>& image)
{
    // The answer comes through this callback, where a present error text means failure. It
    // captures nothing, so it does not depend on the caller still being around.
    services::PhotoAlbum::shared().saveImage(image, [](const std::optional<std::string>& error) {
        // Shown over the current screen; with no screen there is no one to tell.
        if (!getCurrentVC())
            return;
        auto alert = std::make_shared<ui::AlertView>(
            "提示", error ? "保存失败" : "保存成功", nullptr, std::nullopt, std::vector<std::string> { "确定" });
        alert->show();
    });
}

std::shared_ptr<ui::ViewController> ImageHelpers::getCurrentVC()
{
    return Utils::getCurrentVC();
}

std::shared_ptr<ui::Image> ImageHelpers::bundleImageData(const std::string& name, const std::string& type, double scale)
{
    auto path = foundation::Bundle::main().pathForResource(name, type);
    if (!path)
        return nullptr;
    // Binary mode keeps the picture's bytes unchanged on their way to the decoder.
    std::ifstream in(*path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return ui::Image::fromData(bytes.str(), scale);
}
