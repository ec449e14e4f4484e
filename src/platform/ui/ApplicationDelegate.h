#pragma once

#include "platform/ui/Orientation.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace ui {

class Application;
class Window;

// What a background fetch brought, as the completion of a remote notification tells it.
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// The application's delegate. Every operation is optional: the defaults do nothing and
// give the platform's answer.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(Application& app, const nlohmann::json& options) { return true; }
    virtual void didBecomeActive(Application& app) {}
    virtual void willResignActive(Application& app) {}
    virtual void didEnterBackground(Application& app) {}
    virtual void willEnterForeground(Application& app) {}

    // None lets the application's own list decide (every orientation).
    virtual std::optional<InterfaceOrientationMask> supportedInterfaceOrientations(Application& app, Window* window)
    {
        return std::nullopt;
    }

    // A link that opened the application.
    virtual bool openURL(Application& app, const std::string& url, const std::string& sourceApplication,
        const nlohmann::json& annotation)
    {
        return false;
    }
    virtual bool handleOpenURL(Application& app, const std::string& url) { return false; }
    virtual bool continueUserActivity(Application& app, const std::string& activityType, const std::string& url)
    {
        return false;
    }

    // Remote notifications; the token is the raw bytes.
    virtual void didRegisterForRemoteNotifications(Application& app, const std::string& deviceToken) {}
    virtual void didFailToRegisterForRemoteNotifications(Application& app, const std::string& error) {}
    virtual void didReceiveRemoteNotification(Application& app, const nlohmann::json& userInfo) {}
    // The form with a fetch completion is the one the platform calls; unless the delegate
    // takes it, it hands the push to the plain form and completes with no data.
    virtual void didReceiveRemoteNotification(Application& app, const nlohmann::json& userInfo,
        std::function<void(BackgroundFetchResult)> completion)
    {
        didReceiveRemoteNotification(app, userInfo);
        if (completion)
            completion(BackgroundFetchResult::NoData);
    }
};

} // namespace ui
