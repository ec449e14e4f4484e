#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Stand-ins for the platform's media services. Namespace services: they are not part of
// the runtime (foundation) nor of the views (ui).
namespace services {

// The process's one audio session. There is no sound hardware behind it: it keeps what
// the application set and works out the output route the device would take from the
// category, the options, the output override and the accessory that tests plug in.
// Any thread; the route-change notification is posted on the thread that caused it.
class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
    enum class Mode { Default, VoiceChat, VideoChat, GameChat, VideoRecording, Measurement, MoviePlayback };
    enum Option : unsigned {
        MixWithOthers = 0x1,
        DuckOthers = 0x2,
        AllowBluetooth = 0x4,
        DefaultToSpeaker = 0x8,
    };
    enum class PortOverride { None, Speaker };
    // What is plugged in besides the built-in receiver and speaker.
    enum class Accessory { None, WiredHeadset, BluetoothHeadset };
    enum class PortType { BuiltInReceiver, BuiltInSpeaker, Headphones, BluetoothHFP, BluetoothA2DP, BuiltInMic, HeadsetMic };
    enum class RouteChangeReason { Unknown = 0, NewDeviceAvailable = 1, OldDeviceUnavailable = 2, CategoryChange = 3, Override = 4 };

    struct Port {
        PortType type;
        std::string name;
        bool operator==(const Port&) const = default;
    };
    struct Route {
        std::vector<Port> inputs;
        std::vector<Port> outputs;
        bool operator==(const Route&) const = default;
    };

    // Posted when the outputs change, sender the session; userInfo {"reason": number,
    // "previousOutputs": [port type names]}.
    static constexpr const char* RouteChangeNotification = "AudioSessionRouteChangeNotification";

    static AudioSession& sharedInstance();

    // The microphone's permission. A request while undetermined asks the user (the answer
    // a test set, granted by default) and keeps the answer; the completion runs on the
    // main queue with the permission.
    enum class RecordPermission { Undetermined, Denied, Granted };
    RecordPermission recordPermission() const;
    void requestRecordPermission(std::function<void(bool granted)> completion);
    void setRecordPermissionAnswer(bool granted);

    // Each answers none on success or the error's text.
    std::optional<std::string> setCategory(Category category, Mode mode, unsigned options);
    std::optional<std::string> setCategory(Category category, unsigned options = 0);
    std::optional<std::string> setMode(Mode mode);
    std::optional<std::string> overrideOutputAudioPort(PortOverride port);
    std::optional<std::string> setActive(bool active);

    Category category() const;
    Mode mode() const;
    unsigned categoryOptions() const;
    PortOverride outputOverride() const;
    bool isActive() const;
    Route currentRoute() const;

    // Tests: plug in or take out an accessory (the platform drops the output override on
    // such a change), and make the next category change fail with a text.
    void setAccessory(Accessory accessory);
    Accessory accessory() const;
    void failNextCategoryChange(std::string error);
    // Back to the state of a fresh process: solo ambient, default mode, nothing plugged in.
    void reset();

    static std::string portTypeName(PortType type);

private:
    AudioSession() = default;
    Route routeLocked() const;
    void changed(const Route& before, RouteChangeReason reason);

    mutable std::mutex mutex_;
    Category category_ = Category::SoloAmbient;
    Mode mode_ = Mode::Default;
    unsigned options_ = 0;
    PortOverride override_ = PortOverride::None;
    Accessory accessory_ = Accessory::None;
    bool active_ = false;
    std::optional<std::string> nextCategoryError_;
    RecordPermission recordPermission_ = RecordPermission::Undetermined;
    bool recordAnswer_ = true;
};

} // namespace services
