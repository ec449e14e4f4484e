#pragma once

#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <optional>
#include <string>

// The first sign-in's password step: the user replaces the given password through the
// server's REST interface before the personal information.
class PersonalInfoController : public ui::ViewController, public CloudManagerDelegate {
public:
    // How the screen takes the server's answer to the first-password change.
    enum class PasswordAnswer {
        Changed, // the account takes the new password and the next step opens
        Ignored, // the token is no longer valid: the sign-out that follows says it
        Refused, // an alert with the server's text; nothing is stored
    };
    // Judged by the reply's status, so that a refusal without a body is no success.
    static PasswordAnswer passwordAnswer(const std::optional<std::string>& message, int32_t status);
    // The text the refusal alert shows: the server's, else a general one.
    static std::string refusalText(const std::optional<std::string>& message);
};
