#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class View;
class TextField;
}

// The server the next sign-in uses: a host field, a port field and a finish button. The
// choice goes to the call manager's sign-in inputs and is announced by "setServerFinish".
class LoginSetServerVC : public ui::ViewController {
public:
    // The configuration key of the organisation's default domain suffix.
    static constexpr const char* kDomainSuffixKey = "DefaultDomainSuffix";

    LoginSetServerVC();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::optional<std::string>& serverStr() const { return serverStr_; }
    void setServerStr(std::optional<std::string> server) { serverStr_ = std::move(server); }
    const std::optional<std::string>& portStr() const { return portStr_; }
    void setPortStr(std::optional<std::string> port) { portStr_ = std::move(port); }

    const std::shared_ptr<ui::TextField>& serverText() const { return serverText_; }
    const std::shared_ptr<ui::TextField>& portText() const { return portText_; }
    const std::shared_ptr<ui::Button>& finishBtn() const { return finishBtn_; }

    void finishAction();
    void backVC();
    void textContentChanged();

    // A word without any dot gets "." and the default domain suffix; a word when no
    // suffix is configured, and any text with a dot, stay as they are.
    static std::string completedServer(const std::string& server);
    // Spaces and tabs off both ends.
    static std::string trimmed(const std::string& text);
    // The finish and join buttons: enabled at full opacity, or disabled at half.
    static void setButtonEnabled(ui::Button& button, bool enabled);
    // The dark band with the title and the back button of the sign-in forms, whose bar is
    // hidden; the back button is returned for its target.
    static std::shared_ptr<ui::Button> addHeading(ui::View& root, const std::string& title);

private:
    std::optional<std::string> serverStr_;
    std::optional<std::string> portStr_;
    std::shared_ptr<ui::TextField> serverText_;
    std::shared_ptr<ui::TextField> portText_;
    std::shared_ptr<ui::Button> finishBtn_;
};
