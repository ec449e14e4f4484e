#pragma once

#include "controls/TotastView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class AlertView;
class Button;
class Label;
class TextField;
}

// The sign-in screen: account, password and server, handed to the engine's sign-in. The
// engine answers the call manager, which opens the dashboard or the forced password change.
class LoginViewController : public ui::ViewController,
                            public CloudManagerDelegate,
                            public TotastView::SpinnerScreen,
                            public ui::TextFieldDelegate,
                            public ui::ProgressOverlayDelegate {
public:
    // How long the sign-in button stays disabled after a tap, and the overlays' lives.
    static constexpr double kButtonPause = 3.0;
    static constexpr double kSpinnerLimit = 15.0;
    static constexpr double kErrorShown = 3.0;
    // The server label's width is the screen's less these margins (60 + 45 + 10).
    static constexpr double kServerLabelMargins = 115;

    LoginViewController();
    ~LoginViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;

    // The overlay shown while signing in; may be none.
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const override { return HUD_; }
    void setHUD(std::shared_ptr<ui::ProgressOverlay> overlay) { HUD_ = std::move(overlay); }

    bool currentIsLogining() const { return currentIsLogining_; }
    const std::shared_ptr<ui::TextField>& accountTF() const { return accountTF_; }
    const std::shared_ptr<ui::TextField>& pwdTF() const { return pwdTF_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }
    const std::shared_ptr<ui::Label>& companyLb() const { return companyLb_; }
    const std::shared_ptr<ui::Button>& settingBtn() const { return settingBtn_; }
    const std::shared_ptr<ui::Button>& vistorBtn() const { return vistorBtn_; }
    const std::shared_ptr<ui::Label>& serverLbl() const { return serverLbl_; }
    const std::shared_ptr<ui::Button>& setServerBtn() const { return setServerBtn_; }
    // The last no-server alert; none before one was shown.
    const std::shared_ptr<ui::AlertView>& serverAlert() const { return serverAlert_; }

    // The sign-in; the automatic one comes without a sender.
    void doLogin();
    void textContentChanged();
    void refreshLoginControls(bool logining);
    void refreshLoginState();
    void setServerFinish();
    void goSettingAction();
    void goVistorAction();
    void goServerAction();

    // The visitor join screen, made by its own code; none while that screen is not there.
    static std::shared_ptr<ui::ViewController> newVisitorScreen();
    // The automatic sign-in happens once per process; tests start a new "process".
    static void resetAutomaticSignInForTesting();

    bool shouldReturn(ui::TextField& field) override;
    void didLoginWithAccount(const std::shared_ptr<LoginInfo>& info, const std::shared_ptr<CMError>& error) override;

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
    // The server label's text: "<login.server>：<server>", trimmed.
    void showServer(const std::string& server);
    void applyServerLabelLines();
    // The current overlay becomes the error overlay with the message, for 3 s.
    void showError(const std::string& message);
    void showNoServerAlert();
    void pushServerScreen(std::optional<std::string> server, std::optional<std::string> port);
    std::shared_ptr<CloudManagerDelegate> asListener();

    bool currentIsLogining_ = false;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
    std::shared_ptr<ui::TextField> accountTF_;
    std::shared_ptr<ui::TextField> pwdTF_;
    std::shared_ptr<ui::Button> loginBtn_;
    std::shared_ptr<ui::Label> companyLb_;
    std::shared_ptr<ui::Button> settingBtn_;
    std::shared_ptr<ui::Button> vistorBtn_;
    std::shared_ptr<ui::Label> serverLbl_;
    std::shared_ptr<ui::Button> setServerBtn_;
    std::shared_ptr<ui::AlertView> serverAlert_;
    foundation::NotificationCenter::Token serverFinishToken_ {};
    bool observingServerFinish_ = false;
    bool focusAccountOnAppear_ = false;
};
