#pragma once

#include "platform/services/CaptureDevice.h"

#include <memory>
#include <mutex>

namespace services {

// Which way up the pictures of a connection come.
enum class VideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// The link of a session's camera input to one of its outputs. Where the connection can set
// the orientation, its pictures come turned to it: a portrait orientation gives pictures
// taller than wide. Any thread.
class CaptureConnection {
public:
    explicit CaptureConnection(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

    bool isVideoOrientationSupported() const;
    // Ignored where the connection cannot set the orientation.
    void setVideoOrientation(VideoOrientation orientation);
    VideoOrientation videoOrientation() const;

    bool isVideoMinFrameDurationSupported() const { return true; }
    void setVideoMinFrameDuration(FrameDuration duration);
    void setVideoMaxFrameDuration(FrameDuration duration);
    FrameDuration videoMinFrameDuration() const;
    FrameDuration videoMaxFrameDuration() const;

    // Tests: whether the orientation can be set, and the way up the pictures come regardless.
    void setVideoOrientationSupportedForTesting(bool supported);
    void setVideoOrientationForTesting(VideoOrientation orientation);

private:
    std::shared_ptr<CaptureDevice> device_;
    mutable std::mutex mutex_;
    bool orientationSupported_ = true;
    VideoOrientation orientation_ = VideoOrientation::LandscapeRight;
    FrameDuration minDuration_;
    FrameDuration maxDuration_;
};

} // namespace services
