#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Image;
class Label;
class ProgressOverlay;
class TextField;
}

// The forced password change, pushed over the sign-in screen when the server asks for a
// new password. The change goes through the engine, whose sign-in that follows opens the
// dashboard; the user may skip it.
class ChangePwdVC : public ui::ViewController, public ui::TextFieldDelegate {
public:
    static constexpr double kErrorShown = 3.0;
    static inline const ui::Color kNextActive = ui::Color::rgb255(245, 69, 46);
    static inline const ui::Color kNextInert = ui::Color::rgb255(247, 108, 88);

    ChangePwdVC();
    ~ChangePwdVC() override;

    // The password typed at sign-in: the old password of the change. Kept in memory only.
    const std::string& oldPwd() const { return oldPwd_; }
    void setOldPwd(std::string password) { oldPwd_ = std::move(password); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void textFieldTextDidChange();
    void deleteContent(ui::Button* sender);
    void nextBtnAction();
    void ignoreBtnAction();
    static std::shared_ptr<ui::Image> imageWithColor(ui::Color color);

    const std::shared_ptr<ui::TextField>& pwdText() const { return pwdText_; }
    const std::shared_ptr<ui::TextField>& surePwdText() const { return surePwdText_; }
    const std::shared_ptr<ui::Button>& pwdDeleteBtn() const { return pwdDeleteBtn_; }
    const std::shared_ptr<ui::Button>& sureDeleteBtn() const { return sureDeleteBtn_; }
    const std::shared_ptr<ui::Button>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<ui::Button>& ignoreBtn() const { return ignoreBtn_; }
    const std::shared_ptr<ui::Label>& detailLbl() const { return detailLbl_; }
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }

private:
    void showError(const std::string& message);

    std::string oldPwd_;
    std::shared_ptr<ui::TextField> pwdText_;
    std::shared_ptr<ui::TextField> surePwdText_;
    std::shared_ptr<ui::Button> pwdDeleteBtn_;
    std::shared_ptr<ui::Button> sureDeleteBtn_;
    std::shared_ptr<ui::Button> nextBtn_;
    std::shared_ptr<ui::Button> ignoreBtn_;
    std::shared_ptr<ui::Label> detailLbl_;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
    foundation::NotificationCenter::Token changeToken_ {};
    bool observing_ = false;
};
