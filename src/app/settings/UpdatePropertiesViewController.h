#pragma once

#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <string>

class LoginInfo;
class User;
namespace ui {
class TextField;
}

// Edits one contact value of the signed-in account: the mobile number, the e-mail address
// or the extension, saved on the server.
class UpdatePropertiesViewController : public ui::ViewController, public CloudManagerDelegate {
public:
    static constexpr const char* kMobile = "upMobile";
    static constexpr const char* kEmail = "upEmail";
    static constexpr const char* kCell = "upCell";
    static constexpr const char* kStoryboard = "UpdatePropertiesViewController";

    // The screen of its storyboard (registered on first use).
    static std::shared_ptr<UpdatePropertiesViewController> fromStoryboard();

    UpdatePropertiesViewController();
    ~UpdatePropertiesViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const std::string& upType() const { return upType_; }
    void setUpType(std::string type) { upType_ = std::move(type); }
    void setMobileNumValue(std::string value) { mobileNumValue_ = std::move(value); }
    void setEmailValue(std::string value) { emailValue_ = std::move(value); }
    void setCellPhoneValue(std::string value) { cellPhoneValue_ = std::move(value); }

    const std::shared_ptr<ui::TextField>& mobileNumTF() const { return mobileNumTF_; }
    const std::shared_ptr<ui::TextField>& emailTF() const { return emailTF_; }
    const std::shared_ptr<ui::TextField>& cellPhoneTF() const { return cellPhoneTF_; }

    void saveUserData();
    void didUpdateUser(const nlohmann::json& reply, int32_t status) override;
    // The server's "errorInfo" in an alert with one OK button; without one, an empty
    // alert when withoutText, else nothing.
    static void showRefusal(const nlohmann::json& reply, bool withoutText);
    // The account's profile as a user record for the server's update.
    static std::shared_ptr<User> userFromAccount(const LoginInfo& info);

private:
    std::string upType_;
    std::string mobileNumValue_;
    std::string emailValue_;
    std::string cellPhoneValue_;
    std::shared_ptr<ui::TextField> mobileNumTF_;
    std::shared_ptr<ui::TextField> emailTF_;
    std::shared_ptr<ui::TextField> cellPhoneTF_;
};
