#pragma once

#include <cstdint>
#include <memory>

namespace ui {
class GestureRecognizer;
class View;
} // namespace ui

// The zoom of a remote or content tile: a level from 1 (none) to 3 and a centre as
// fractions of the view's width and height, changed by pinching and dragging the view
// while enabled. The tile applies neither; it keeps them for whoever draws the picture.
class VideoZoomHandler : public std::enable_shared_from_this<VideoZoomHandler> {
public:
    static constexpr float kMinZoom = 1;
    static constexpr float kMaxZoom = 3;

    // Keeps the view; for remote and content tiles (kinds 1 and 2) it is enabled, at no
    // zoom, and the view gets a pan and a pinch recogniser. A local tile's stays disabled.
    void setup(const std::shared_ptr<ui::View>& view, int32_t type);

    bool enabled() const { return enabled_; }
    // A change of the value also resets the zoom.
    void setEnabled(bool enabled);
    void resetZoom();

    float zoomLevel() const { return zoomLevel_; }
    float cx() const { return cx_; }
    float cy() const { return cy_; }
    const std::shared_ptr<ui::View>& videoView() const { return videoView_; }

    void pinch(ui::GestureRecognizer& recognizer);
    void videoPan(ui::GestureRecognizer& recognizer);

private:
    float zoomLevel_ = 1;
    float cx_ = 0.5f;
    float cy_ = 0.5f;
    std::shared_ptr<ui::View> videoView_;
    bool enabled_ = false;
};
