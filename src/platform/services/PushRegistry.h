#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>

namespace foundation {
class RunLoop;
}

namespace services {

// A registry of VoIP pushes. Asking for the VoIP type registers with the simulated push
// service, which answers with the device's VoIP token on the registry's loop; tests and
// the driver deliver pushes and withdraw the token. Calls on the registry's loop.
class PushRegistry : public std::enable_shared_from_this<PushRegistry> {
public:
    static constexpr const char* voIPType = "PKPushTypeVoIP";

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The token is the raw bytes.
        virtual void didUpdatePushCredentials(PushRegistry& registry, const std::string& token, const std::string& type) {}
        virtual void didReceiveIncomingPush(PushRegistry& registry, const nlohmann::json& payload, const std::string& type) {}
        virtual void didInvalidatePushToken(PushRegistry& registry, const std::string& type) {}
    };

    explicit PushRegistry(foundation::RunLoop& loop);

    // Not owned.
    void setDelegate(Delegate* delegate) { delegate_ = delegate; }
    void setDesiredPushTypes(std::set<std::string> types);
    const std::set<std::string>& desiredPushTypes() const { return types_; }
    // The token once the service answered; empty before.
    std::string pushToken(const std::string& type) const;

    // The simulated service.
    void deliverIncomingPush(const nlohmann::json& payload);
    void invalidateToken();
    // The VoIP token of the device (32 bytes 0xa0, 0xa1, ... unless set).
    static void setDeviceVoIPToken(std::string token);
    static std::string deviceVoIPToken();

private:
    foundation::RunLoop& loop_;
    Delegate* delegate_ = nullptr;
    std::set<std::string> types_;
    std::string token_;
};

} // namespace services
