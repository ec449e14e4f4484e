#pragma once

#include "components/NetworkStatusObserver.h"
#include "platform/ui/ApplicationDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ui {
class Window;
}

// The application delegate: launch and lifecycle, the main window, and the network
// monitor's one observer.
class AppDelegate : public ui::ApplicationDelegate,
                    public NetworkStatusObserver,
                    public CloudManagerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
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

    std::optional<ui::InterfaceOrientationMask> supportedInterfaceOrientations(
        ui::Application& app, ui::Window* window) override;

    // The last accepted meeting link, kept for the process until the next one.
    static void setLastAcceptedLink(std::string link);
    static std::string lastAcceptedLink();
    // Joins the meeting of the last accepted link: "fenwa://joinmeeting/<number>/<1 for no
    // video>/<password or NO>", only while signed in and with no call window showing.
    void joinConfByUrl();
    // Starts the join of a conference text when there is a network.
    void joinConf(const std::string& conference, bool withVideoEnable);

    static constexpr const char* kJoinMeetingPrefix = "fenwa://joinmeeting/";

    // The network changed (the argument is not read: the monitor's state is read again).
    // No network: the server client's network type 0. A network while the stored account
    // is signed in: the SIP server choice is cleared, the network type follows the kind
    // (2 cellular, 1 Wi-Fi), the dashboard registers again and the call rate is checked.
    // A network while signed out: the dashboard unregisters.
    void updateNetworkStatus(uint32_t status) override;

    // The log set-up of the engine set-up, once at launch: the system log, the console and
    // the file "DIRUZIZ.log" in the logs directory (at most 40 MiB, one file). A log file
    // that has passed 20,000,000 bytes is first moved aside to "DIRUZIZ2.log".
    void setQNLog(const std::filesystem::path& logsDirectory);

    static constexpr const char* kLogFileName = "DIRUZIZ.log";
    static constexpr const char* kPreviousLogFileName = "DIRUZIZ2.log";
    static constexpr size_t kMaximumLogFileSize = 41943040;
    static constexpr uintmax_t kLogFileCarryOverSize = 20000000;

private:
    // The window this delegate made the main one, given up with the delegate.
    std::weak_ptr<ui::Window> window_;
    std::atomic<bool> isLogined_ { false };
    std::atomic<bool> allowRotation_ { false };
    std::atomic<int64_t> orient_ { 0 };
    std::atomic<bool> weChatJoinConf_ { false };
};
