#pragma once

#include "platform/ui/TableViewController.h"
#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The voluntary password change from the "me" tab.
class UpdatePasswordViewController : public ui::TableViewController, public CloudManagerDelegate {
public:
    // What the checks refuse with: the string-table key of the alert's message, or the
    // server's password policy text when the engine's validation fails.
    struct Refusal {
        std::string key; // empty when the policy text is shown
        bool policyText() const { return key.empty(); }
    };
    // The checks of the new password, in the order of the server kind: on "KSV" servers empty,
    // repeat, then the engine's policy on the trimmed text; on other servers empty, 4 to 16
    // characters without a space, then repeat. validate is the engine's validation (0: valid).
    static std::optional<Refusal> passwordRefusal(const std::string& appServerType, const std::string& newPassword,
        const std::string& repeat, const std::function<int32_t(const std::string&)>& validate);

    // The old password the server confirmed; kept in memory only.
    const std::string& oldPassword() const { return oldPassword_; }
    void setOldPassword(std::string password) { oldPassword_ = std::move(password); }

private:
    std::string oldPassword_;
};
