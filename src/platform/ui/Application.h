#pragma once

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Responder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ui {

class Event;
class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The application object: its delegate, its windows and the key window, the status bar,
// the interface orientation, links it was asked to open, the idle timer and the icon
// badge. One per process; main thread only.
class Application : public Responder {
public:
    static Application& shared();

    // Posted with the application as sender after the delegate was told.
    static constexpr const char* didFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
    static constexpr const char* didBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
    static constexpr const char* willResignActiveNotification = "ApplicationWillResignActiveNotification";
    static constexpr const char* didEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";

    ApplicationDelegate* delegate() const { return delegate_.get(); }
    // Not owned: the process entry keeps the delegate for the life of the application.
    void setDelegate(const std::shared_ptr<ApplicationDelegate>& delegate) { delegate_.set(delegate); }
    void setDelegate(ApplicationDelegate* delegate) { delegate_.set(delegate); }
    // Tells the delegate that launching finished, then that the application is active;
    // returns the delegate's answer.
    bool launch(const nlohmann::json& options = nlohmann::json::object());

    // Active until the application goes to the background; each change tells the
    // delegate in the platform's order (will resign active, did enter background; will
    // enter foreground, did become active).
    ApplicationState applicationState() const { return state_; }
    void enterBackground();
    void enterForeground();
    // Active to inactive without leaving the screen (a call, a system panel) and back.
    void resignActive();
    void becomeActive();
    // Work that asks for time in the background. The time runs from entering the
    // background (backgroundTimeAllowance, 180 s unless set) on the main loop's clock;
    // when it is up, the expiry handler of every task still running is called (also at
    // once through expireBackgroundTasks, for tests). Ids are never 0, which means none.
    static constexpr uint64_t invalidBackgroundTask = 0;
    uint64_t beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(uint64_t id);
    size_t backgroundTaskCount() const { return backgroundTasks_.size(); }
    void expireBackgroundTasks();
    void setBackgroundTimeAllowance(double seconds) { backgroundAllowance_ = seconds; }
    // Seconds left in the background; a very large value while in the foreground.
    double backgroundTimeRemaining() const;

    // Remote notifications: registering answers the delegate on the main queue with the
    // device's token (32 bytes unless a test sets another) or with the failure a test set.
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    void setRemoteNotificationToken(std::string tokenBytes) { remoteToken_ = std::move(tokenBytes); }
    void failRemoteNotificationRegistration(std::string error) { remoteFailure_ = std::move(error); }
    // A push arrives (driver, tests), told to the delegate in the current state; the fetch
    // completions it gets are recorded in order.
    void receiveRemoteNotification(const nlohmann::json& userInfo);
    const std::vector<BackgroundFetchResult>& fetchResults() const { return fetchResults_; }

    // Every window that exists, back to front: by level, then by the order they were shown.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    // The front-most visible window that takes a touch at the point (screen coordinates).
    std::shared_ptr<Window> windowAt(Point screenPoint) const;
    // Sends each touch of the event to its window.
    void sendEvent(const Event& event);

    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    // Moves only the status bar, as the platform's setter does; rotateInterface turns the
    // screen and the windows.
    void setStatusBarOrientation(InterfaceOrientation o, bool animated = false) { statusBarOrientation_ = o; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
    Rect statusBarFrame() const;

    // The orientations the window's screens may take: the delegate's answer, else all.
    InterfaceOrientationMask supportedInterfaceOrientations(Window* window) const;
    // Turns the interface when the key window's top controller allows it: the screen's
    // bounds, the status bar, full-screen windows and their controllers follow. Returns
    // whether the interface now has that orientation.
    bool rotateInterface(InterfaceOrientation orientation);
    // The device's "orientation" value as an application sets it: kept, recorded in order,
    // and the interface turned to it when it may (rotateInterface).
    void setDeviceOrientation(InterfaceOrientation orientation);
    InterfaceOrientation deviceOrientation() const { return deviceOrientation_; }
    const std::vector<InterfaceOrientation>& requestedDeviceOrientations() const { return requestedOrientations_; }

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    int64_t applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int64_t number) { badgeNumber_ = number; }

    // Links. Only http and https leave the application (recorded in order, nothing is
    // started); a link of the application's own schemes (the bundle's URL types, or
    // those set) is handed to the delegate's openURL on the main queue; every other link
    // is refused and recorded as such. The completion runs on the main queue.
    bool canOpenURL(const std::string& url) const;
    void openURL(const std::string& url, std::function<void(bool)> completion = {});
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    const std::vector<std::string>& refusedURLs() const { return refusedURLs_; }
    void setOwnSchemes(std::set<std::string> schemes) { ownSchemes_ = std::move(schemes); }
    const std::set<std::string>& ownSchemes() const;

    // Keeps an object alive while it is on screen (a shown alert, an action sheet).
    void keepWhileShown(const std::shared_ptr<Responder>& object);
    void releaseShown(const Responder* object);

    // The layout pass over every window; scheduled on the main loop by setNeedsLayout.
    void scheduleLayout();
    void layoutIfNeeded();

    // A fresh application: no delegate, no key window, default status bar and settings.
    void reset();

    Responder* nextResponder() const override;

private:
    friend class Window;
    Application() = default;
    void registerWindow(Window* window);
    void unregisterWindow(Window* window);
    uint64_t nextOrderStamp() { return ++orderCounter_; }
    void setKeyWindow(Window* window);
    void keyWindowDidHide(Window* window);

    DelegateRef<ApplicationDelegate> delegate_;
    std::vector<Window*> windows_;
    Window* keyWindow_ = nullptr;
    uint64_t orderCounter_ = 0;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    InterfaceOrientation deviceOrientation_ = InterfaceOrientation::Portrait;
    std::vector<InterfaceOrientation> requestedOrientations_;
    bool statusBarHidden_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool idleTimerDisabled_ = false;
    int64_t badgeNumber_ = 0;
    std::vector<std::string> openedURLs_;
    std::vector<std::string> refusedURLs_;
    mutable std::optional<std::set<std::string>> ownSchemes_;
    std::vector<std::shared_ptr<Responder>> shown_;
    bool layoutScheduled_ = false;
    ApplicationState state_ = ApplicationState::Active;
    std::vector<std::pair<uint64_t, std::function<void()>>> backgroundTasks_;
    uint64_t nextBackgroundTask_ = 1;
    double backgroundAllowance_ = 180;
    int64_t backgroundDeadlineMicros_ = 0;
    uint64_t expiryWork_ = 0;
    bool registeredForRemote_ = false;
    std::string remoteToken_;
    std::optional<std::string> remoteFailure_;
    std::vector<BackgroundFetchResult> fetchResults_;

    void changeState(ApplicationState to);
    void armBackgroundExpiry();
    void disarmBackgroundExpiry();
};

} // namespace ui
