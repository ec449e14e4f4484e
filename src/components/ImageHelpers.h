#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

// Image conveniences: recompression, drawing to a size, cropping, blurring, pixel
// colours and images of one colour. New bitmaps are at scale 1.
class ImageHelpers {
public:
    // A bundle picture read as data ("name.type"), at the given scale; none when the
    // bundle has no such picture.
    static std::shared_ptr<ui::Image> bundleImageData(const std::string& name, const std::string& type, double scale);

    // Recompressed as JPEG, quality lowered in steps until it fits the bytes (or the
    // quality is used up).
    static std::shared_ptr<ui::Image> pressImageWithMaxSize(const std::shared_ptr<ui::Image>& image, int64_t maxSize);
    static std::shared_ptr<ui::Image> pressImage(const std::shared_ptr<ui::Image>& image, int64_t maxSize)
    {
        return pressImageWithMaxSize(image, maxSize);
    }
    static std::shared_ptr<ui::Image> compressToTargetWidth(const std::shared_ptr<ui::Image>& image, double width);
    static std::shared_ptr<ui::Image> compressImageToTargetWidth(const std::shared_ptr<ui::Image>& image, double width)
    {
        return compressToTargetWidth(image, width);
    }
    static std::shared_ptr<ui::Image> compressToTargetHeight(const std::shared_ptr<ui::Image>& image, double height);
    static std::shared_ptr<ui::Image> compressImageToTargetHeight(
        const std::shared_ptr<ui::Image>& image, double height)
    {
        return compressToTargetHeight(image, height);
    }
    static std::shared_ptr<ui::Image> compressToTargetSize(const std::shared_ptr<ui::Image>& image, ui::Size size);
    static std::shared_ptr<ui::Image> comporessImage(const std::shared_ptr<ui::Image>& image, ui::Size size)
    {
        return compressToTargetSize(image, size);
    }
    // The part inside the rectangle of pixels; none when it misses the image.
    static std::shared_ptr<ui::Image> cutImageToTargetRect(
        const std::shared_ptr<ui::Image>& image, const ui::Rect& rect);
    static std::shared_ptr<ui::Image> cutImage(const std::shared_ptr<ui::Image>& image, const ui::Rect& rect)
    {
        return cutImageToTargetRect(image, rect);
    }
    // One box pass with edge extension; the result is opaque.
    static std::shared_ptr<ui::Image> blurWithBlurNumber(const std::shared_ptr<ui::Image>& image, double blur);
    static std::shared_ptr<ui::Image> blurImage(const std::shared_ptr<ui::Image>& image, double blur)
    {
        return blurWithBlurNumber(image, blur);
    }
    // 21 for a level outside 0 to 1, else the level times 40, odd.
    static int blurBoxSize(double blur);
    // The colour of the pixel at the point (points), premultiplied as stored; none outside.
    static std::optional<ui::Color> getPlexColorWithPoint(const std::shared_ptr<ui::Image>& image, ui::Point point);
    static std::optional<ui::Color> getPlexColorWithImage(const std::shared_ptr<ui::Image>& image, ui::Point point)
    {
        return getPlexColorWithPoint(image, point);
    }
    static std::shared_ptr<ui::Image> createImageWithColor(const ui::Color& color, ui::Size size);
    // 0.1 x 0.1 points.
    static std::shared_ptr<ui::Image> getColorImageWithColor(const ui::Color& color);
    // The key window drawn into a bitmap of its size at scale 1; none without one.
    static std::shared_ptr<ui::Image> screensShots();
    // Saves the image to the photo album, then tells the user in an alert whether that
    // worked ("保存成功" or "保存失败").
    static void saveImage(const std::shared_ptr<ui::Image>& image);
    static void saveImageWithImage(const std::shared_ptr<ui::Image>& image) { saveImage(image); }
    // The controller that shows the album's answer.
    static std::shared_ptr<ui::ViewController> getCurrentVC();
};
