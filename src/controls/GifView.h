#pragma once

#include "platform/ui/View.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class Image;
}

// Plays an animated picture (GIF) as the contents of its layer, one frame every 0.12 s,
// from loading until it is removed from its superview.
class GifView : public ui::View {
public:
    static constexpr double frameInterval = 0.12;

    GifView() = default;
    explicit GifView(const ui::Rect& frame)
        : ui::View(frame)
    {
    }
    ~GifView() override;

    // A view with the frame that plays the picture of the file, or of the bytes.
    static std::shared_ptr<GifView> initWithFrame(const ui::Rect& frame, const std::filesystem::path& filePath);
    static std::shared_ptr<GifView> initWithFrameData(const ui::Rect& frame, const std::string& data);

    // Starts playing the picture; one that was playing stops first.
    void loadImagefilePath(const std::filesystem::path& filePath);
    void loadImageData(const std::string& data);
    // The next frame.
    void play();
    void removeFromSuperview() override;

    uint64_t index() const { return index_; }
    uint64_t count() const { return count_; }
    const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }
    const nlohmann::json& gifProperties() const { return gifProperties_; }

private:
    void start(std::shared_ptr<ui::Image> source);
    void stop();

    std::shared_ptr<ui::Image> gif_;
    nlohmann::json gifProperties_;
    uint64_t index_ = 0;
    uint64_t count_ = 0;
    std::shared_ptr<foundation::Timer> timer_;
};
