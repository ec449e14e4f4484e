/*
 * Keeps a process-wide registry of simulated cameras and the access status, plus the settings of
 * each camera. Static calls work on the registry under its mutex; member calls work on one camera
 * under that camera's own mutex. To change the active frame durations, a caller first takes the
 * configuration lock, sets durations within the supported rates, then unlocks.
 */
#include "platform/services/CaptureDevice.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>

namespace services {

namespace {

// State shared by the static methods; the mutex guards every other field. The answer is what a
// simulated user would reply, and prompts counts how often that user was asked.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    CaptureDevice::AuthorizationStatus status = CaptureDevice::AuthorizationStatus::NotDetermined;
    bool answer = true;
    int prompts = 0;
};

std::vector<std::shared_ptr<CaptureDevice>> freshCameras()
{
    return {
        std::make_shared<CaptureDevice>(CaptureDevice::BackCameraID, CaptureDevice::Position::Back, "Back Camera"),
        std::make_shared<CaptureDevice>(CaptureDevice::FrontCameraID, CaptureDevice::Position::Front, "Front Camera"),
    };
}

Registry& registry()
{
    // Built on first use and never deleted, so calls made during exit still find it.
    static Registry* shared = [] {
        auto* r = new Registry;
        r->devices = freshCameras();
        return r;
    }();
    return *shared;
}

} // namespace

CaptureDevice::CaptureDevice(std::string uniqueID, Position position, std::string localizedName)
    : uniqueID_(std::move(uniqueID))
    , position_(position)
    , localizedName_(std::move(localizedName))
{
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Returns a copy of the list, so callers can walk it without the lock, and its shared pointers
    // keep the cameras alive if the list is replaced meanwhile.
    return r.devices;
}

std::shared_ptr<CaptureDevice> CaptureDevice::deviceWithUniqueID(const std::string& uniqueID)
{
    // Walks a snapshot with the registry unlocked; null when no camera matches.
    for (auto& device : devices())
        if (device->uniqueID() == uniqueID)
            return device;
    return nullptr;
}

std::shared_ptr<CaptureDevice> CaptureDevice::deviceWithPosition(Position position)
{
    for (auto& device : devices())
        if (device->position() == position)
            return device;
    return nullptr;
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDevice()
{
    if (auto back = deviceWithPosition(Position::Back))
        return back;
    auto all = devices();
    // Reached when no camera is at the back: a list with just a front camera gives that one, an
    // empty list gives null.
    return all.empty() ? nullptr : all.front();
}

CaptureDevice::AuthorizationStatus CaptureDevice::authorizationStatus()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.status;
}

void CaptureDevice::requestAccess(std::function<void(bool granted)> completion)
{
    auto& r = registry();
    bool granted;
    {
        std::lock_guard lock(r.mutex);
        // Only an undetermined status leads to a prompt. With the answer set to false, the first
        // request counts one prompt and becomes Denied; a second request leaves the count at 1 and
        // reports false again.
        if (r.status == AuthorizationStatus::NotDetermined) {
            ++r.prompts;
            r.status = r.answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        }
        granted = r.status == AuthorizationStatus::Authorized;
    }
    // Dispatched after the registry lock is released, so the completion may call these methods
    // itself. An empty completion is allowed, and the status has still been settled.
    if (completion)
        foundation::dispatchGlobal([completion = std::move(completion), granted] { completion(granted); });
}

void CaptureDevice::setDevicesForTesting(std::vector<std::shared_ptr<CaptureDevice>> devices)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.devices = std::move(devices);
}

void CaptureDevice::setAuthorizationStatusForTesting(AuthorizationStatus status)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.status = status;
}

void CaptureDevice::setAccessAnswerForTesting(bool granted)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.answer = granted;
}

int CaptureDevice::accessPromptCount()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.prompts;
}

void CaptureDevice::resetForTesting()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Makes new camera objects instead of clearing the old ones, so settings made on earlier
    // cameras do not carry over. Pointers held from before stay alive but are no longer in the
    // list.
    r.devices = freshCameras();
    r.status = AuthorizationStatus::NotDetermined;
    r.answer = true;
    r.prompts = 0;
}

bool CaptureDevice::supportsSessionPreset(SessionPreset preset) const
{
    std::lock_guard lock(mutex_);
    return std::find(presets_.begin(), presets_.end(), preset) != presets_.end();
}

void CaptureDevice::setSupportedPresetsForTesting(std::vector<SessionPreset> presets)
{
    std::lock_guard lock(mutex_);
    presets_ = std::move(presets);
    // High is put back when left out, so a camera supports at least one preset: an empty list
    // becomes just High, and a list of Preset640x480 becomes that plus High.
    if (std::find(presets_.begin(), presets_.end(), SessionPreset::High) == presets_.end())
        presets_.push_back(SessionPreset::High);
}

std::optional<std::string> CaptureDevice::lockForConfiguration()
{
    std::lock_guard lock(mutex_);
    // A planned failure is used up by one attempt and leaves the lock state as it was; the next
    // attempt succeeds.
    if (nextLockError_) {
        auto error = std::move(nextLockError_);
        // Moving from an optional leaves it engaged, so without this reset later attempts would
        // fail too.
        nextLockError_.reset();
        return error;
    }
    // A flag, not a count or an owner: locking twice succeeds both times, and one unlock releases
    // it.
    locked_ = true;
    return std::nullopt;
}

void CaptureDevice::unlockForConfiguration()
{
    std::lock_guard lock(mutex_);
    locked_ = false;
}

bool CaptureDevice::isLockedForConfiguration() const
{
    std::lock_guard lock(mutex_);
    return locked_;
}

void CaptureDevice::failNextLockForTesting(std::string error)
{
    std::lock_guard lock(mutex_);
    nextLockError_ = std::move(error);
}

double CaptureDevice::minFrameRate() const
{
    std::lock_guard lock(mutex_);
    return minRate_;
}

double CaptureDevice::maxFrameRate() const
{
    std::lock_guard lock(mutex_);
    return maxRate_;
}

void CaptureDevice::setFrameRateRangeForTesting(double minRate, double maxRate)
{
    std::lock_guard lock(mutex_);
    minRate_ = minRate;
    maxRate_ = maxRate;
}

// The caller must already hold mutex_, which guards the rates read here. Locking again inside
// would deadlock, since std::mutex is not recursive.
bool CaptureDevice::inRange(FrameDuration duration) const
{
    if (!duration.isValid())
        return false;
    // A duration is the inverse of a rate. With the default range of 1 to 30, a duration of 1/30
    // gives 30 and passes, 1/60 gives 60 and fails, and 2/1 gives 0.5 and fails. The small margin
    // keeps rounding from refusing a duration exactly at a limit.
    const double rate = 1.0 / duration.seconds();
    return rate >= minRate_ - 1e-9 && rate <= maxRate_ + 1e-9;
}

bool CaptureDevice::setActiveVideoMinFrameDuration(FrameDuration duration)
{
    std::lock_guard lock(mutex_);
    if (!locked_ || !inRange(duration))
        return false;
    // The shortest time per frame, and so the upper bound on the rate; the maximum duration below
    // bounds it from the other side.
    minDuration_ = duration;
    return true;
}

bool CaptureDevice::setActiveVideoMaxFrameDuration(FrameDuration duration)
{
    std::lock_guard lock(mutex_);
    if (!locked_ || !inRange(duration))
        return false;
    maxDuration_ = duration;
    return true;
}

FrameDuration CaptureDevice::activeVideoMinFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return minDuration_;
}

FrameDuration CaptureDevice::activeVideoMaxFrameDuration() const
{
    std::lock_guard lock(mutex_);
    return maxDuration_;
}

void CaptureDevice::setRowPaddingForTesting(int32_t bytes)
{
    std::lock_guard lock(mutex_);
    // Negative padding becomes 0, so a row is never shorter than the picture's width.
    rowPadding_ = std::max(0, bytes);
}

int32_t CaptureDevice::rowPadding() const
{
    std::lock_guard lock(mutex_);
    return rowPadding_;
}

} // namespace services
