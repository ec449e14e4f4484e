/*
 * Keeps the session's settings under one mutex and derives the audio route from them on demand, so
 * no stored route can go stale. A setter that can alter the route takes the old route and stores
 * its value under the lock, then releases it and calls changed(), which works out the new route
 * and posts a notification if the two differ. The mutex is not recursive, so changed() and the
 * public getters must be called without it, while routeLocked() needs it held. Record permission
 * is separate state that does not affect the route.
 */
#include "platform/services/AudioSession.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

namespace services {

AudioSession& AudioSession::sharedInstance()
{
    static AudioSession session;
    return session;
}

std::optional<std::string> AudioSession::setCategory(Category category, Mode mode, unsigned options)
{
    Route before;
    {
        std::lock_guard lock(mutex_);
        if (nextCategoryError_) {
            // Moving from an optional leaves it engaged, so the reset is what makes the failure
            // happen once. The category, mode and options stay as they were, and nothing is
            // posted.
            auto error = std::move(nextCategoryError_);
            nextCategoryError_.reset();
            return error;
        }
        // The old route must be taken before the fields change, or changed() would compare the new
        // route with itself.
        before = routeLocked();
        category_ = category;
        mode_ = mode;
        options_ = options;
    }
    changed(before, RouteChangeReason::CategoryChange);
    return std::nullopt;
}

std::optional<std::string> AudioSession::setCategory(Category category, unsigned options)
{
    // mode() locks and unlocks before the other overload takes the mutex for itself.
    return setCategory(category, mode(), options);
}

std::optional<std::string> AudioSession::setMode(Mode mode)
{
    // The route does not depend on the mode, so there is nothing to compare or post; the same
    // holds for setActive().
    std::lock_guard lock(mutex_);
    mode_ = mode;
    return std::nullopt;
}

std::optional<std::string> AudioSession::overrideOutputAudioPort(PortOverride port)
{
    Route before;
    {
        std::lock_guard lock(mutex_);
        before = routeLocked();
        // The override is stored under any category but steers the route only under PlayAndRecord.
        // Set during Playback, it posts nothing and takes effect once the category changes.
        override_ = port;
    }
    changed(before, RouteChangeReason::Override);
    return std::nullopt;
}

std::optional<std::string> AudioSession::setActive(bool active)
{
    std::lock_guard lock(mutex_);
    active_ = active;
    return std::nullopt;
}

AudioSession::Category AudioSession::category() const
{
    std::lock_guard lock(mutex_);
    return category_;
}

AudioSession::Mode AudioSession::mode() const
{
    std::lock_guard lock(mutex_);
    return mode_;
}

unsigned AudioSession::categoryOptions() const
{
    std::lock_guard lock(mutex_);
    return options_;
}

AudioSession::PortOverride AudioSession::outputOverride() const
{
    std::lock_guard lock(mutex_);
    return override_;
}

bool AudioSession::isActive() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

AudioSession::Route AudioSession::currentRoute() const
{
    std::lock_guard lock(mutex_);
    return routeLocked();
}

// The caller holds mutex_. Inputs and outputs are chosen separately, with at most one port each.
// For PlayAndRecord with a Bluetooth headset, options 0 give the built-in microphone and the
// receiver, AllowBluetooth gives BluetoothHFP both ways, and DefaultToSpeaker alone gives the
// built-in microphone and the speaker.
AudioSession::Route AudioSession::routeLocked() const
{
    Route r;
    const bool records = category_ == Category::Record || category_ == Category::PlayAndRecord;
    const bool plays = category_ != Category::Record;
    if (records) {
        if (accessory_ == Accessory::WiredHeadset)
            r.inputs.push_back({PortType::HeadsetMic, "Headset Microphone"});
        else if (accessory_ == Accessory::BluetoothHeadset && (options_ & AllowBluetooth))
            r.inputs.push_back({PortType::BluetoothHFP, "Bluetooth Headset"});
        else
            r.inputs.push_back({PortType::BuiltInMic, "iPhone Microphone"});
    }
    // Record has an input but no output, so the output list stays empty.
    if (!plays)
        return r;
    // The order of these tests is the priority: the speaker override comes first and so wins even
    // over a wired headset.
    if (override_ == PortOverride::Speaker && category_ == Category::PlayAndRecord) {
        r.outputs.push_back({PortType::BuiltInSpeaker, "Speaker"});
    } else if (accessory_ == Accessory::WiredHeadset) {
        r.outputs.push_back({PortType::Headphones, "Headphones"});
    } else if (accessory_ == Accessory::BluetoothHeadset && category_ != Category::PlayAndRecord) {
        // Outside PlayAndRecord the headset is used for output whether or not AllowBluetooth is
        // set.
        r.outputs.push_back({PortType::BluetoothA2DP, "Bluetooth Headset"});
    } else if (accessory_ == Accessory::BluetoothHeadset && (options_ & AllowBluetooth)) {
        // Calls reach a Bluetooth headset only when the session allows it.
        r.outputs.push_back({PortType::BluetoothHFP, "Bluetooth Headset"});
    } else if (category_ == Category::PlayAndRecord && !(options_ & DefaultToSpeaker)) {
        r.outputs.push_back({PortType::BuiltInReceiver, "Receiver"});
    } else {
        r.outputs.push_back({PortType::BuiltInSpeaker, "Speaker"});
    }
    return r;
}

void AudioSession::changed(const Route& before, RouteChangeReason reason)
{
    // Route equality covers names and types of both inputs and outputs. A setter that leaves the
    // route as it was, such as repeating the same category, ends here.
    if (currentRoute() == before)
        return;
    nlohmann::json previous = nlohmann::json::array();
    for (const auto& p : before.outputs)
        previous.push_back(portTypeName(p.type));
    foundation::NotificationCenter::defaultCenter().post(RouteChangeNotification, this,
        {{"reason", int(reason)}, {"previousOutputs", previous}});
}

void AudioSession::setAccessory(Accessory accessory)
{
    Route before;
    RouteChangeReason reason;
    {
        std::lock_guard lock(mutex_);
        // Setting the same accessory again must not reach the code below, which would drop the
        // output override.
        if (accessory == accessory_)
            return;
        before = routeLocked();
        // The reason follows from the new accessory alone, so swapping a wired headset for a
        // Bluetooth one reports NewDeviceAvailable.
        reason = accessory == Accessory::None ? RouteChangeReason::OldDeviceUnavailable
                                              : RouteChangeReason::NewDeviceAvailable;
        accessory_ = accessory;
        override_ = PortOverride::None;
    }
    changed(before, reason);
}

AudioSession::Accessory AudioSession::accessory() const
{
    std::lock_guard lock(mutex_);
    return accessory_;
}

void AudioSession::failNextCategoryChange(std::string error)
{
    std::lock_guard lock(mutex_);
    nextCategoryError_ = std::move(error);
}

// Restores the fields directly without calling changed(), so observers get no notification even if
// the route differs afterwards.
void AudioSession::reset()
{
    std::lock_guard lock(mutex_);
    category_ = Category::SoloAmbient;
    mode_ = Mode::Default;
    options_ = 0;
    override_ = PortOverride::None;
    accessory_ = Accessory::None;
    active_ = false;
    nextCategoryError_.reset();
    recordPermission_ = RecordPermission::Undetermined;
    recordAnswer_ = true;
}

AudioSession::RecordPermission AudioSession::recordPermission() const
{
    std::lock_guard lock(mutex_);
    return recordPermission_;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> completion)
{
    bool granted;
    {
        std::lock_guard lock(mutex_);
        // The prepared answer is used once. After that the permission is settled, and
        // setRecordPermissionAnswer() has no effect on it until reset().
        if (recordPermission_ == RecordPermission::Undetermined)
            recordPermission_ = recordAnswer_ ? RecordPermission::Granted : RecordPermission::Denied;
        granted = recordPermission_ == RecordPermission::Granted;
    }
    // The permission is settled even without a completion. The result is copied into the block, so
    // the completion gets the value decided by this request.
    if (completion)
        foundation::dispatchMain([completion = std::move(completion), granted] { completion(granted); });
}

void AudioSession::setRecordPermissionAnswer(bool granted)
{
    std::lock_guard lock(mutex_);
    recordAnswer_ = granted;
}

// These names go into the notification's "previousOutputs" and differ from Port::name:
// BluetoothA2DP has the port name "Bluetooth Headset".
std::string AudioSession::portTypeName(PortType type)
{
    switch (type) {
    case PortType::BuiltInReceiver:
        return "Receiver";
    case PortType::BuiltInSpeaker:
        return "Speaker";
    case PortType::Headphones:
        return "Headphones";
    case PortType::BluetoothHFP:
        return "BluetoothHFP";
    case PortType::BluetoothA2DP:
        return "BluetoothA2DP";
    case PortType::BuiltInMic:
        return "MicrophoneBuiltIn";
    case PortType::HeadsetMic:
        return "MicrophoneWired";
    }
    return "Unknown";
}

} // namespace services
