/*
 * Holds the permission state, the prepared answer, the delegate pointer and the pending requests
 * of one shared centre, all under one mutex. A permission request settles the status from the
 * prepared answer only while it is undetermined, then passes the outcome to the caller on a global
 * queue. Notification requests just collect until they are cleared; nothing here shows them or
 * calls the delegate.
 */
#include "platform/services/UserNotificationCenter.h"

#include "platform/foundation/Dispatch.h"

namespace services {

UserNotificationCenter& UserNotificationCenter::current()
{
    static UserNotificationCenter* center = new UserNotificationCenter();
    return *center;
}

void UserNotificationCenter::setDelegate(Delegate* delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

UserNotificationCenter::Delegate* UserNotificationCenter::delegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_;
}

void UserNotificationCenter::requestAuthorization(unsigned options, AuthorizationCompletion completion)
{
    bool granted = false;
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        if (status_ == AuthorizationStatus::NotDetermined) {
            // A prepared error leaves the status undetermined, so a later request is decided
            // afresh.
            error = answerError_;
            if (!error) {
                status_ = answerGranted_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
                options_ = answerGranted_ ? options : 0;
            }
        }
        granted = status_ == AuthorizationStatus::Authorized;
    }
    // Dispatched after the lock is released, with the outcome captured by value, so a later change
    // of status does not alter what the completion is told.
    if (completion)
        foundation::dispatchGlobal([completion = std::move(completion), granted, error] { completion(granted, error); });
}

UserNotificationCenter::AuthorizationStatus UserNotificationCenter::authorizationStatus() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

unsigned UserNotificationCenter::authorizedOptions() const
{
    std::lock_guard lock(mutex_);
    return options_;
}

void UserNotificationCenter::addRequest(const Request& request)
{
    std::lock_guard lock(mutex_);
    // A request with the identifier of a pending one replaces it.
    std::erase_if(pending_, [&](const Request& r) { return !request.identifier.empty() && r.identifier == request.identifier; });
    // Requests with an empty identifier never replace one another; a replacement goes to the end
    // of the list, not to the old position.
    pending_.push_back(request);
}

std::vector<UserNotificationCenter::Request> UserNotificationCenter::pendingRequests() const
{
    std::lock_guard lock(mutex_);
    return pending_;
}

void UserNotificationCenter::removeAllPendingRequests()
{
    std::lock_guard lock(mutex_);
    pending_.clear();
}

void UserNotificationCenter::setAuthorizationAnswer(bool granted, std::optional<std::string> error)
{
    std::lock_guard lock(mutex_);
    answerGranted_ = granted;
    answerError_ = std::move(error);
}

void UserNotificationCenter::reset()
{
    std::lock_guard lock(mutex_);
    delegate_ = nullptr;
    status_ = AuthorizationStatus::NotDetermined;
    options_ = 0;
    answerGranted_ = true;
    answerError_.reset();
    pending_.clear();
}

} // namespace services
