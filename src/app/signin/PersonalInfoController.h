#pragma once

#include "controls/WQNavViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class KWAlertView;
class WQNavView;
namespace ui {
class Button;
class TextField;
}

// The first sign-in's password step: the user replaces the given password through the
// server's REST interface before the personal information, or skips both.
class PersonalInfoController : public ui::ViewController,
                               public CloudManagerDelegate,
                               public ui::TextFieldDelegate,
                               public WQNavViewDelegate {
public:
    static constexpr const char* kStoryboard = "PersonalInfoController";
    static constexpr const char* kNextIdentifier = "PersonalInfoNextController";
    static constexpr const char* kNextSegue = "personalInfoSeque";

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
    // The two screens of the first sign-in, with the segue between them, unless registered.
    static void registerInterfaces();

    PersonalInfoController();
    ~PersonalInfoController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;

    void createNav();
    void changedTextField();
    void doUpdatePassword();
    void didUpdatePassword(const std::optional<std::string>& message, int32_t status) override;
    void touchLeftButtonClick() override;
    bool shouldReturn(ui::TextField& field) override;

    double navH() const { return navH_; }
    void setNavH(double height) { navH_ = height; }
    const std::shared_ptr<WQNavView>& navView() const { return navView_; }
    const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<ui::TextField>& confirmPasswordField() const { return confirmPasswordField_; }
    const std::shared_ptr<ui::Button>& updatePwdBtn() const { return updatePwdBtn_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

private:
    void showAlert(const std::string& message);

    double navH_ = 0;
    std::shared_ptr<WQNavView> navView_;
    std::shared_ptr<ui::TextField> passwordField_;
    std::shared_ptr<ui::TextField> confirmPasswordField_;
    std::shared_ptr<ui::Button> updatePwdBtn_;
    std::shared_ptr<KWAlertView> lastAlert_;
    bool fieldsFollowed_ = false;
};
