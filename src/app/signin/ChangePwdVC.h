#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The forced password change, pushed over the sign-in screen when the server asks for a
// new password. Its screen and the change itself come with the sign-in screens.
class ChangePwdVC : public ui::ViewController {
public:
    // The password typed at sign-in: the old password of the change. Kept in memory only.
    const std::string& oldPwd() const { return oldPwd_; }
    void setOldPwd(std::string password) { oldPwd_ = std::move(password); }

private:
    std::string oldPwd_;
};
