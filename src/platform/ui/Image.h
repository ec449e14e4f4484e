#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A bitmap with a scale (pixels per point). Pixels are kept in cairo's ARGB32 layout
// (premultiplied, native-endian 32-bit words), so drawing and rendering share them.
// Every decoder turns its source (grey, palette, RGB, CMYK, with or without alpha) into
// this one layout, so code that works on the pixels never meets another format.
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };
    // How the middle parts of a resizable image fill a larger area.
    enum class ResizingMode { Tile, Stretch };

    // Largest side and pixel count a decoder accepts (the pixels of all an animation's frames
    // together); bigger sources are refused, not allocated.
    static constexpr int kMaxSide = 32767;
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

    Image(int pixelWidth, int pixelHeight, double scale = 1.0); // transparent

    // From the bundle's resources: "<name>@3x.png", "<name>@2x.png" or "<name>.png" (the
    // name may carry its extension); none when no such file can be decoded. The scale
    // comes from the suffix of the file found.
    static std::shared_ptr<Image> named(const std::string& name);
    // PNG, JPEG or GIF, told by the content; none for anything else or a damaged file.
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double scale = 1.0);
    static std::shared_ptr<Image> fromData(const std::string& bytes, double scale = 1.0);
    // Every pixel the colour; size in points at scale 1 (a fraction of a pixel rounds up);
    // none for an empty size.
    static std::shared_ptr<Image> withColor(const Color& color, Size size = {1, 1});
    // From straight (not premultiplied) RGBA bytes, four per pixel, rows rowBytes apart.
    static std::shared_ptr<Image> fromRGBA(const uint8_t* rgba, int width, int height, size_t rowBytes,
        double scale = 1.0);

    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Writable pixels: each call marks the pixels changed, so call it again for each change
    // rather than keeping the pointer across drawing.
    uint8_t* data()
    {
        contentsStamp_ = nextContentsStamp();
        return pixels_.data();
    }
    const uint8_t* data() const { return pixels_.data(); }
    // Tells one state of the pixels from every other: a copy shares its original's stamp until
    // either is written. Drawing keeps resampled copies under it.
    uint64_t contentsStamp() const { return contentsStamp_; }
    int stride() const { return pixelWidth_ * 4; }
    Color pixelAt(int x, int y) const; // unpremultiplied; clear outside the bitmap
    // Straight RGBA bytes, four per pixel, rows packed.
    std::vector<uint8_t> rgbaBytes() const;

    // Encoded forms; none when the image is empty or the encoder fails. Quality 0 to 1.
    std::optional<std::string> jpegData(double quality) const;
    std::optional<std::string> pngData() const;
    // Written atomically (a temporary file beside it, then renamed), readable by the owner
    // only; false on failure.
    bool writeJPEG(const std::filesystem::path& path, double quality) const;
    bool writePNG(const std::filesystem::path& path) const;

    // The part inside a rectangle of pixels, as a new bitmap at scale 1; none when the
    // rectangle misses the bitmap.
    std::shared_ptr<Image> cropped(const Rect& pixelRect) const;
    // Drawn into a new bitmap of the size (points) at the scale; none for an empty size.
    std::shared_ptr<Image> scaledTo(Size size, double scale = 1.0) const;

    // Cap insets of a resizable image (points); zero for a plain image.
    EdgeInsets capInsets() const { return capInsets_; }
    bool isResizable() const { return resizable_; }
    ResizingMode resizingMode() const { return resizingMode_; }
    std::shared_ptr<Image> resizable(const EdgeInsets& caps, ResizingMode mode = ResizingMode::Tile) const;
    RenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;

    // Frames of an animated image with their durations in seconds; empty for a still.
    const std::vector<std::shared_ptr<Image>>& frames() const { return frames_; }
    const std::vector<double>& frameDurations() const { return frameDurations_; }
    void setFrames(std::vector<std::shared_ptr<Image>> frames, std::vector<double> durations);

private:
    static uint64_t nextContentsStamp();

    int pixelWidth_;
    int pixelHeight_;
    double scale_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    EdgeInsets capInsets_;
    bool resizable_ = false;
    ResizingMode resizingMode_ = ResizingMode::Tile;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    std::vector<std::shared_ptr<Image>> frames_;
    std::vector<double> frameDurations_;
    uint64_t contentsStamp_ = nextContentsStamp();
};

} // namespace ui
