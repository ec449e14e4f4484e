#pragma once

#include "components/NetworkStatusObserver.h"
#include "platform/services/PushRegistry.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/WXApiDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace foundation {
class Reachability;
class Timer;
} // namespace foundation
namespace ui {
class Window;
}

// The application delegate: launch and lifecycle, the main window, and the network
// monitor's one observer.
class AppDelegate : public ui::ApplicationDelegate,
                    public NetworkStatusObserver,
                    public CloudManagerDelegate,
                    public services::UserNotificationCenter::Delegate,
                    public services::PushRegistry::Delegate,
                    public WXApiDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // ---- Launch and lifecycle ----

    // The launch: the launch screen held for 1 s, badge and pending notifications
    // cleared, the screen kept awake, the network observer, the main window, notification
    // permission and remote registration, the server client's listener, the share kit,
    // the crash recorder, the sign-in screen, microphone and camera access, the engine's
    // configuration and the motion feed. Answers YES.
    bool didFinishLaunching(ui::Application& app, const nlohmann::json& options) override;
    // The engine's camera goes off; while signed in a background task keeps the
    // application running.
    void didEnterBackground(ui::Application& app) override;
    // Badge and pending notifications cleared.
    void willEnterForeground(ui::Application& app) override;
    // Landscape left and right while rotation is allowed, else portrait.
    std::optional<ui::InterfaceOrientationMask> supportedInterfaceOrientations(
        ui::Application& app, ui::Window* window) override;

    // The device token as 64 lower-case hexadecimal digits under "device_token".
    void didRegisterForRemoteNotifications(ui::Application& app, const std::string& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(ui::Application& app, const std::string& error) override { }
    // A push while running: a local notification when active, the sign-in screen when
    // inactive and no one is signed in, nothing in the background.
    void didReceiveRemoteNotification(ui::Application& app, const nlohmann::json& userInfo) override;
    // In the background the push keeps the application running a while; new data.
    void didReceiveRemoteNotification(ui::Application& app, const nlohmann::json& userInfo,
        std::function<void(ui::BackgroundFetchResult)> completion) override;

    // Links: a meeting link of the application's own scheme, else the share kit's answer.
    bool openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
        const nlohmann::json& annotation) override;
    bool handleOpenURL(ui::Application& app, const std::string& url) override;
    bool continueUserActivity(ui::Application& app, const std::string& activityType, const std::string& url) override;
    // The share kit's answer to a shared message.
    void onResp(BaseResp& resp) override;

    // The VoIP token, stored like the device token under "voip_token".
    void didUpdatePushCredentials(
        services::PushRegistry& registry, const std::string& token, const std::string& type) override;

    // The sign-in screen becomes the window's root.
    void setRootViewController();
    // Starts the motion feed: the engine's capture rotation follows the device, and the
    // interface is kept in portrait while rotation is not allowed.
    void deviceRotation();
    // One sample of the motion feed (orientation kind 0 to 3).
    void handleMotion(int kind);
    // A background task with a repeating 5 s timer; one already running is ended first.
    void setupBackground(ui::Application& app);
    void stopBackground(ui::Application& app);
    void stopbackgroundtimer();
    void backgroundtimertask() { }
    // Creates the VoIP push registry (nothing calls it).
    void voipRegistration();
    // Loads meetings, contacts and users off the main thread (nothing calls it).
    void initUIData();
    // While the video window shows, a landscape orientation (3 or 4) turns the capture
    // (nothing calls it).
    void newDeviceRotation(int64_t orientation);
    // The link join no longer waits.
    void delayMethod() { setWeChatJoinConf(false); }
    void stopAllSound() { }

    // 64 lower-case hexadecimal digits of a token's first 32 bytes (fewer for a shorter
    // token), in byte order.
    static std::string hexToken(const std::string& bytes);

    // What a meeting link names: "fenwa://joinmeeting/<digits>/<1 for no video>/<password
    // or NO>". None for any other link.
    struct MeetingLink {
        std::string number;
        bool video = true;
        std::string password; // empty for none
        std::string conference() const { return password.empty() ? number : number + "*" + password; }
    };
    static std::optional<MeetingLink> parseMeetingLink(const std::string& url);

    // NO: portrait only; YES: landscape left and right only. The call manager allows it
    // while a video call shows.
    bool allowRotation() const { return allowRotation_.load(); }
    void setAllowRotation(bool value) { allowRotation_.store(value); }
    // The last device orientation the motion feed saw (1 to 4); 0 before the first sample.
    int64_t orient() const { return orient_.load(); }
    void setOrient(int64_t value) { orient_.store(value); }
    // A link join waits for SIP registration.
    bool weChatJoinConf() const { return weChatJoinConf_.load(); }
    void setWeChatJoinConf(bool value) { weChatJoinConf_.store(value); }
    // A callee the dashboard dials when it is shown; none at launch.
    const std::string& pendingDialoutCallee() const { return pendingDialoutCallee_; }
    void setPendingDialoutCallee(std::string callee) { pendingDialoutCallee_ = std::move(callee); }
    uint64_t bgTask() const { return bgTask_; }

    // The last accepted meeting link, kept for the process until the next one.
    static void setLastAcceptedLink(std::string link);
    static std::string lastAcceptedLink();
    // Joins the meeting of the last accepted link, only while signed in and with no call
    // window showing.
    void joinConfByUrl();
    // Starts the join of a conference text when there is a network.
    void joinConf(const std::string& conference, bool withVideoEnable);

    static constexpr const char* kJoinMeetingPrefix = "fenwa://joinmeeting/";
    static constexpr const char* kDeviceTokenKey = "device_token";
    static constexpr const char* kVoipTokenKey = "voip_token";
    static constexpr double kLaunchHoldSeconds = 1.0;
    static constexpr double kBackgroundTimerInterval = 5.0;

    // ---- Engine set-up ----

    // Installs the top layer's answers to the lower layers (AppHooks).
    AppDelegate();
    ~AppDelegate() override;

    // The shared application's delegate, when it is an AppDelegate.
    static AppDelegate* shared();

    // The main window, made at launch and kept for the life of the process; none before.
    // Held as the client's main window (ClientState), where the utilities look.
    std::shared_ptr<ui::Window> window() const;
    void setWindow(std::shared_ptr<ui::Window> window);

    // NO at launch; YES once the engine reports a sign-in.
    bool isLogined() const { return isLogined_.load(); }
    void setIsLogined(bool value) { isLogined_.store(value); }

    // The network changed (the argument is not read: the monitor's state is read again).
    // No network: the server client's network type 0. A network while the stored account
    // is signed in: the SIP server choice is cleared, the network type follows the kind
    // (2 cellular, 1 Wi-Fi), the dashboard registers again and the call rate is checked.
    // A network while signed out: the dashboard unregisters.
    void updateNetworkStatus(uint32_t status) override;

    // The engine's configuration, once at launch (the call manager and its engine are
    // made by it): logs, settings, root certificate, call rate, HD and frame rate, user
    // agent, and on the very first launch one camera switch.
    void initZRSDK();
    // The loggers: the system log, the console and the file "DIRUZIZ.log" in the logs
    // directory (at most 40 MiB, one file). A log file that has passed 20,000,000 bytes is
    // first copied to "DIRUZIZ2.log" (which it replaces) and started afresh.
    void setQNLog(const std::filesystem::path& logsDirectory);
    // Copies "DIRUZIZ.log" of the folder to "DIRUZIZ2.log" beside it; a failure is ignored.
    static void saveFile(const std::filesystem::path& logsDirectory);
    // Starts the network watch that keeps the engine's call rate in step with the network
    // kind: the saved rate for cellular or Wi-Fi (2048 kbps when none is saved); no
    // network leaves the rate as it is. The state at the start counts as a change.
    void netWorkChange();
    // The engine's root certificates: the authority the application was given, else the
    // bundle's "rootca.pem"; empty when neither exists.
    static std::string rootCertificatePath();

    static constexpr const char* kHDKey = "set_HD";
    static constexpr const char* kHighFPSKey = "set_Hight_FPS";
    static constexpr const char* kCellularRateKey = "set_Band_4G";
    static constexpr const char* kWifiRateKey = "set_Band_Wifi";
    static constexpr const char* kFirstLaunchKey = "isFirst";

    static constexpr const char* kLogFileName = "DIRUZIZ.log";
    static constexpr const char* kPreviousLogFileName = "DIRUZIZ2.log";
    static constexpr size_t kMaximumLogFileSize = 41943040;
    static constexpr uintmax_t kLogFileCarryOverSize = 20000000;

private:
    // One network report: 1 cellular, 2 Wi-Fi, anything else no network.
    void applyReachability(int status);

    // The window this delegate made the main one, given up with the delegate.
    std::weak_ptr<ui::Window> window_;
    std::shared_ptr<foundation::Reachability> reachability_;
    std::atomic<bool> allowRotation_ { false };
    std::atomic<int64_t> orient_ { 0 };
    std::atomic<bool> weChatJoinConf_ { false };
    std::string pendingDialoutCallee_;
    uint64_t bgTask_ = 0;
    std::shared_ptr<foundation::Timer> backgroundtimer_;
    std::shared_ptr<services::PushRegistry> voipRegistry_;
    std::atomic<bool> isLogined_ { false };
};
