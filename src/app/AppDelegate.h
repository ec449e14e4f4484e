#pragma once

#include "components/NetworkStatusObserver.h"
#include "platform/ui/ApplicationDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace foundation {
class Reachability;
}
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
    std::atomic<bool> isLogined_ { false };
};
