#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

// A time as value / timescale seconds; invalid when either is not positive.
struct FrameDuration {
    int64_t value = 0;
    int32_t timescale = 0;
    bool isValid() const { return value > 0 && timescale > 0; }
    double seconds() const { return isValid() ? double(value) / double(timescale) : 0.0; }
    bool operator==(const FrameDuration&) const = default;
};

// The sizes a capture session can be set to take pictures at; High is the largest the
// session's camera gives.
enum class SessionPreset { High, Preset1280x720, Preset640x480 };

// A camera of the device. There is no camera hardware behind it: the stand-in keeps a list
// of cameras (a back one whose unique identifier ends in "0" and a front one ending in "1"),
// what each supports, and what was set on it; a running capture session makes pictures
// from it (see CaptureSession). Settings on a camera need its configuration lock.
// Any thread.
class CaptureDevice {
public:
    enum class Position { Unspecified, Back, Front };
    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    static constexpr const char* BackCameraID = "fenwa.camera:0";
    static constexpr const char* FrontCameraID = "fenwa.camera:1";

    CaptureDevice(std::string uniqueID, Position position, std::string localizedName);

    // The video cameras, the back one first.
    static std::vector<std::shared_ptr<CaptureDevice>> devices();
    static std::shared_ptr<CaptureDevice> deviceWithUniqueID(const std::string& uniqueID);
    static std::shared_ptr<CaptureDevice> deviceWithPosition(Position position);
    // The default video camera: the back one, else the first there is.
    static std::shared_ptr<CaptureDevice> defaultDevice();

    // Camera access. A request asks the user once, while the status is not determined, and
    // tells its answer on a global queue; afterwards it tells the status it has.
    static AuthorizationStatus authorizationStatus();
    static void requestAccess(std::function<void(bool granted)> completion);

    // Tests: the cameras there are, the access status and the user's answer to a request,
    // how often the user was asked; and back to two fresh cameras, access not determined.
    static void setDevicesForTesting(std::vector<std::shared_ptr<CaptureDevice>> devices);
    static void setAuthorizationStatusForTesting(AuthorizationStatus status);
    static void setAccessAnswerForTesting(bool granted);
    static int accessPromptCount();
    static void resetForTesting();

    const std::string& uniqueID() const { return uniqueID_; }
    Position position() const { return position_; }
    const std::string& localizedName() const { return localizedName_; }

    bool supportsSessionPreset(SessionPreset preset) const;
    void setSupportedPresetsForTesting(std::vector<SessionPreset> presets);

    // The configuration lock: none on success, else the error's text.
    std::optional<std::string> lockForConfiguration();
    void unlockForConfiguration();
    bool isLockedForConfiguration() const;
    void failNextLockForTesting(std::string error);

    // The supported frame-rate range of the active format, in frames per second.
    double minFrameRate() const;
    double maxFrameRate() const;
    void setFrameRateRangeForTesting(double minRate, double maxRate);
    // The frame durations the camera keeps to; each needs the configuration lock and a
    // duration inside the supported range, else it changes nothing and answers false.
    bool setActiveVideoMinFrameDuration(FrameDuration duration);
    bool setActiveVideoMaxFrameDuration(FrameDuration duration);
    FrameDuration activeVideoMinFrameDuration() const;
    FrameDuration activeVideoMaxFrameDuration() const;

    // Bytes past the picture's width at the end of each row of the pictures it gives.
    void setRowPaddingForTesting(int32_t bytes);
    int32_t rowPadding() const;

private:
    bool inRange(FrameDuration duration) const;

    const std::string uniqueID_;
    const Position position_;
    const std::string localizedName_;
    mutable std::mutex mutex_;
    std::vector<SessionPreset> presets_ { SessionPreset::High, SessionPreset::Preset1280x720, SessionPreset::Preset640x480 };
    bool locked_ = false;
    std::optional<std::string> nextLockError_;
    double minRate_ = 1.0;
    double maxRate_ = 30.0;
    FrameDuration minDuration_;
    FrameDuration maxDuration_;
    int32_t rowPadding_ = 0;
};

} // namespace services
