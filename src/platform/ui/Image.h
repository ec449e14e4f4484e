#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// A bitmap with a scale (pixels per point). Pixels are kept in cairo's ARGB32 layout
// (premultiplied, native-endian 32-bit words), so drawing and rendering share them.
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image(int pixelWidth, int pixelHeight, double scale = 1.0); // transparent

    // From the bundle's resources: "<name>@3x.png", "<name>@2x.png" or "<name>.png" (the
    // name may carry its extension); none when no such file can be decoded.
    static std::shared_ptr<Image> named(const std::string& name);
    static std::shared_ptr<Image> fromFile(const std::filesystem::path& path, double scale = 1.0);
    static std::shared_ptr<Image> fromData(const std::string& bytes, double scale = 1.0);
    static std::shared_ptr<Image> withColor(const Color& color, Size size = {1, 1});

    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    int stride() const { return pixelWidth_ * 4; }
    Color pixelAt(int x, int y) const; // unpremultiplied

    // Cap insets of a resizable image (points); zero for a plain image.
    EdgeInsets capInsets() const { return capInsets_; }
    std::shared_ptr<Image> resizable(const EdgeInsets& caps) const;
    RenderingMode renderingMode() const { return renderingMode_; }
    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;

    // Frames of an animated image with their durations in seconds; empty for a still.
    const std::vector<std::shared_ptr<Image>>& frames() const { return frames_; }
    const std::vector<double>& frameDurations() const { return frameDurations_; }
    void setFrames(std::vector<std::shared_ptr<Image>> frames, std::vector<double> durations);

private:
    int pixelWidth_;
    int pixelHeight_;
    double scale_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    EdgeInsets capInsets_;
    RenderingMode renderingMode_ = RenderingMode::Automatic;
    std::vector<std::shared_ptr<Image>> frames_;
    std::vector<double> frameDurations_;
};

} // namespace ui
