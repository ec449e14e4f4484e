#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace services {

// The user-notification centre. There is no one to ask: the answer to the permission
// request is what a test or the driver set (granted by default), and local notifications
// are kept as pending requests that tests read. Any thread.
class UserNotificationCenter {
public:
    enum Option : unsigned { Badge = 1, Sound = 2, Alert = 4 };
    enum class AuthorizationStatus { NotDetermined, Denied, Authorized };

    struct Content {
        std::string title;
        std::string body;
        std::string sound; // a sound file of the bundle; empty: none
        nlohmann::json userInfo = nlohmann::json::object();
    };
    // A notification to show; without a delay it is shown at once.
    struct Request {
        std::string identifier;
        Content content;
        double delaySeconds = 0;
    };
    // Told when a notification is shown while the application is in front; the
    // delegate's answer says whether it is shown anyway.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual bool willPresent(UserNotificationCenter& center, const Request& request) { return false; }
    };
    using AuthorizationCompletion = std::function<void(bool granted, const std::optional<std::string>& error)>;

    static UserNotificationCenter& current();

    // Not owned.
    void setDelegate(Delegate* delegate);
    Delegate* delegate() const;

    // The completion runs on a global queue, as the platform's does; the first request
    // decides the status, later ones get the same answer.
    void requestAuthorization(unsigned options, AuthorizationCompletion completion);
    AuthorizationStatus authorizationStatus() const;
    unsigned authorizedOptions() const;

    void addRequest(const Request& request);
    std::vector<Request> pendingRequests() const;
    void removeAllPendingRequests();

    // Tests: the user's answer to the next first request, or a failure of the request.
    void setAuthorizationAnswer(bool granted, std::optional<std::string> error = std::nullopt);
    void reset();

private:
    UserNotificationCenter() = default;

    mutable std::mutex mutex_;
    Delegate* delegate_ = nullptr;
    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
    unsigned options_ = 0;
    bool answerGranted_ = true;
    std::optional<std::string> answerError_;
    std::vector<Request> pending_;
};

} // namespace services
