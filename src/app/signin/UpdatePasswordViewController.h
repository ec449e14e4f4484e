#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TextFieldDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class KWAlertView;
namespace ui {
class Button;
class Label;
class ProgressOverlay;
class TextField;
}

// The voluntary password change from the "me" tab. The change goes through the engine,
// whose sign-in that follows pops this screen (the call manager's changeMinePwdVC).
class UpdatePasswordViewController : public ui::TableViewController,
                                     public CloudManagerDelegate,
                                     public ui::TextFieldDelegate {
public:
    static constexpr const char* kStoryboard = "UpdatePasswordViewController";
    static constexpr const char* kIdentifier = "updatePasswordSegue";
    static inline const ui::Color kSaveActive = ui::Color::rgb255(240, 72, 72);
    static inline const ui::Color kSaveInert = ui::Color::rgb255(250, 168, 168);

    UpdatePasswordViewController();
    ~UpdatePasswordViewController() override;

    // The server's policy as text: with character kinds "min-max<length>,<detail><kinds>
    // <combinations>", else "<password> min-max<length>".
    static std::string policyText(int32_t minLength, int32_t maxLength, int32_t typeCount, bool withKinds);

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

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void updatePassword();
    void didUpdatePassword(const std::optional<std::string>& message, int32_t status) override;
    void didEndEditing(ui::TextField& field) override;
    bool shouldReturn(ui::TextField& field) override;

    int numberOfSections(ui::TableView& tableView) override { return 2; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override { return section == 0 ? 1 : 2; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::shared_ptr<ui::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<ui::TextField>& passwordLabel() const { return passwordLabel_; }
    const std::shared_ptr<ui::TextField>& rePasswordLabel() const { return rePasswordLabel_; }
    const std::shared_ptr<ui::Button>& btn_save() const { return btn_save_; }
    // The last alert shown; none before one was.
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

private:
    void showAlert(const std::string& message);
    void followFields();

    std::string oldPassword_;
    std::shared_ptr<ui::Label> userNameLabel_;
    std::shared_ptr<ui::TextField> passwordLabel_;
    std::shared_ptr<ui::TextField> rePasswordLabel_;
    std::shared_ptr<ui::Button> btn_save_;
    std::shared_ptr<KWAlertView> lastAlert_;
};
