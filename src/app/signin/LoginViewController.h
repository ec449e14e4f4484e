#pragma once

#include "controls/TotastView.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ProgressOverlay;
}

// The sign-in screen: account, password and server, handed to the engine's sign-in.
class LoginViewController : public ui::ViewController, public CloudManagerDelegate, public TotastView::SpinnerScreen {
public:
    LoginViewController();
    ~LoginViewController() override;

    // The overlay shown while signing in; may be none.
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const override { return HUD_; }
    void setHUD(std::shared_ptr<ui::ProgressOverlay> overlay) { HUD_ = std::move(overlay); }

    // The server text split for the engine: the port is the last piece after ":" when there
    // are two or more, and the host is the text without ":" and that port. A bracketed IPv6
    // literal stays whole ("[::1]:5060" is host "[::1]", port "5060").
    static void splitServer(const std::string& server, std::string& host, std::string& port);
    // The engine's integer port: 0 for an empty text or one that is no port number.
    static int32_t portNumber(const std::string& text);

    // The configured default server with every escaped slash ("\/") read as "/".
    static std::string defaultServerText(const std::string& configured);
    // The server a sign-in uses: the call manager's, else the stored account's, else the
    // default one; empty when none has one.
    static std::string loginServer(
        const std::string& managerServer, const std::string& storedServer, const std::string& defaultServer);
    // The text with every space character removed, not only at the ends.
    static std::string withoutSpaces(const std::string& text);

    // What the sign-in checks before anything reaches the server, in the screen's order.
    struct SignInInput {
        std::string defaultServer; // already unescaped
        std::string storedServer;
        std::string managerServer;
        bool networkUp = true;
        std::string account; // as typed
        std::string password; // as typed
    };
    enum class Refusal {
        NoServerAtAll, // the alert that offers the server setting, not an overlay
        NoNetwork,
        NoServer,
        NoAccountOrPassword,
    };
    static std::optional<Refusal> signInRefusal(const SignInInput& input);
    // The string-table key of a refusal's message.
    static const char* refusalKey(Refusal refusal);

    // What the capability answer decides: the server kind, the three stored switches and
    // whether the password goes in the AES form.
    struct Capabilities {
        std::string appServerType;
        bool encryption = false;
        bool enableChangePassword = true;
        bool enableConfCtrlInCall = false;
    };
    static Capabilities readCapabilities(const nlohmann::json& answer);

private:
    std::shared_ptr<ui::ProgressOverlay> HUD_;
};
