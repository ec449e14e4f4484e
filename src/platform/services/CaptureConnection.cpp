/*
 * Guards a connection's orientation and frame durations with one mutex, and getters return copies,
 * so threads do not see half-written values. The lock covers a single call, so two calls in a row
 * may see different settings.
 */
#include "platform/services/CaptureConnection.h"

namespace services {

bool CaptureConnection::isVideoOrientationSupported() const
{
    std::lock_guard lock(mutex_);
    return orientationSupported_;
}

void CaptureConnection::setVideoOrientation(VideoOrientation orientation)
{
    std::lock_guard lock(mutex_);
    // Tested under the same lock as the write, so support cannot change in between. With support
    // off and LandscapeRight set, asking for Portrait leaves LandscapeRight.
    if (orientationSupported_)
        orientation_ = orientation;
}

VideoOrientation CaptureConnection::videoOrientation() const
{
    std::lock_guard lock(mutex_);
    return orientation_;
}

void CaptureConnection::setVideoMinFrameDuration(FrameDuration duration)
{
    std::lock_guard lock(mutex_);
    // Stored as given, without the range check CaptureDevice makes.
    minDuration_ = duration;
}

void CaptureConnection::setVideoMaxFrameDuration(FrameDuration duration)
{
    std::lock_guard lock(mutex_);
    maxDuration_ = duration;
}

FrameDuration CaptureConnection::videoMinFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return minDuration_;
}

FrameDuration CaptureConnection::videoMaxFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return maxDuration_;
}

void CaptureConnection::setVideoOrientationSupportedForTesting(bool supported)
{
    std::lock_guard lock(mutex_);
    orientationSupported_ = supported;
}

void CaptureConnection::setVideoOrientationForTesting(VideoOrientation orientation)
{
    std::lock_guard lock(mutex_);
    // Skips the support check, so a test can fix the orientation that setVideoOrientation would
    // refuse to change.
    orientation_ = orientation;
}

} // namespace services
