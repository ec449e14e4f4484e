/*
 * Answers a wish for VoIP pushes with the device token and passes simulated pushes to the
 * delegate. Tokens and pushes are posted to the loop with a weak reference to the registry, so it
 * must be owned by a shared_ptr or they are dropped. The loss of a token is reported at once,
 * within the call.
 */
#include "platform/services/PushRegistry.h"

#include "platform/foundation/RunLoop.h"

#include <mutex>

namespace services {

namespace {
std::mutex tokenMutex;
std::string& deviceToken()
{
    static std::string token = [] {
        std::string t(32, '\0');
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<char>(0xa0 + i);
        return t;
    }();
    return token;
}
} // namespace

PushRegistry::PushRegistry(foundation::RunLoop& loop) : loop_(loop) {}

void PushRegistry::setDesiredPushTypes(std::set<std::string> types)
{
    bool voip = types.count(voIPType) > 0, had = types_.count(voIPType) > 0;
    types_ = std::move(types);
    if (voip == had)
        return;
    std::weak_ptr<PushRegistry> weak = weak_from_this();
    if (voip)
        loop_.post([weak] {
            auto self = weak.lock();
            // The type may have been withdrawn before the loop got here; then no token is set and
            // the delegate hears nothing.
            if (!self || !self->types_.count(voIPType))
                return;
            self->token_ = deviceVoIPToken();
            if (self->delegate_)
                self->delegate_->didUpdatePushCredentials(*self, self->token_, voIPType);
        });
    else
        invalidateToken();
}

std::string PushRegistry::pushToken(const std::string& type) const { return type == voIPType ? token_ : std::string(); }

void PushRegistry::deliverIncomingPush(const nlohmann::json& payload)
{
    if (!types_.count(voIPType))
        return; // nobody asked for VoIP pushes
    std::weak_ptr<PushRegistry> weak = weak_from_this();
    loop_.post([weak, payload] {
        auto self = weak.lock();
        if (self && self->delegate_ && self->types_.count(voIPType))
            self->delegate_->didReceiveIncomingPush(*self, payload, voIPType);
    });
}

void PushRegistry::invalidateToken()
{
    if (token_.empty())
        return;
    // Cleared before the delegate is told, so pushToken is already empty inside the callback. The
    // type stays wanted, and a new token comes only after it is removed and asked for again.
    token_.clear();
    if (delegate_)
        delegate_->didInvalidatePushToken(*this, voIPType);
}

void PushRegistry::setDeviceVoIPToken(std::string token)
{
    std::lock_guard lock(tokenMutex);
    deviceToken() = std::move(token);
}

std::string PushRegistry::deviceVoIPToken()
{
    std::lock_guard lock(tokenMutex);
    return deviceToken();
}

} // namespace services
