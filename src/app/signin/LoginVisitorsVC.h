#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/GestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ProgressOverlay;
class TextField;
}

// The visitor join: a server, a meeting number, a display name and an optional password,
// turned into an anonymous registration and a visitor call. Nothing typed is kept.
class LoginVisitorsVC : public MineSuperVC, public ui::GestureRecognizerDelegate {
public:
    LoginVisitorsVC();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<ui::TextField>& serverTF() const { return serverTF_; }
    const std::shared_ptr<ui::TextField>& confNumTF() const { return confNumTF_; }
    const std::shared_ptr<ui::TextField>& confNameTF() const { return confNameTF_; }
    const std::shared_ptr<ui::TextField>& confPwdTF() const { return confPwdTF_; }
    const std::shared_ptr<ui::Button>& joinBtn() const { return joinBtn_; }
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }

    // Checks the fields in order; the first missing one is named in the overlay for 3 s
    // and nothing is sent. Otherwise the anonymous registration, then the visitor call.
    void joinMeeting();
    void backVC();
    void textContentChanged();

    // The number, "*" and the password when one was typed, then "@" and the server
    // (already completed with the default domain suffix).
    static std::string conferenceAddress(const std::string& number, const std::string& password, const std::string& server);
    // The localisation key of the first missing field (server, number, name, in that
    // order), each already trimmed; none when all are there.
    static std::optional<std::string> missingFieldMessage(
        const std::string& server, const std::string& number, const std::string& name);
    // The join button is enabled only when the server, number and name are all present.
    static bool canJoin(const std::string& server, const std::string& number, const std::string& name);
    // "Register_Server" with every "\/" read as "/"; empty when not configured.
    static std::string defaultServer();

private:
    std::shared_ptr<ui::TextField> field(double y, const std::string& placeholderKey);

    std::shared_ptr<ui::TextField> serverTF_;
    std::shared_ptr<ui::TextField> confNumTF_;
    std::shared_ptr<ui::TextField> confNameTF_;
    std::shared_ptr<ui::TextField> confPwdTF_;
    std::shared_ptr<ui::Button> joinBtn_;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
};
