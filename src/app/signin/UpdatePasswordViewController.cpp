/*
 * Takes a new password typed twice, checks it and has the engine change it. followFields() keeps
 * the save button in step with the two fields, and updatePassword() runs passwordRefusal() and
 * then either shows one alert or sends the old and new passwords encrypted. The answer comes back
 * separately through didUpdatePassword(), as this screen is registered as a CloudManager delegate.
 * The old password must be set before saving, because nothing here asks the user for it.
 */
#include "app/signin/UpdatePasswordViewController.h"

#include "app/ViewControllerCustom.h"
#include "app/signin/PersonalInfoController.h"
#include "app/signin/SignInForm.h"
#include "components/Helper.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "controls/KWAlertView.h"
#include "controls/TotastView.h"
#include "engine/GlobalManager.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZRPasswordPolicy.h"

// Returns the first failed check, or nothing when the password may be sent. It takes all its input
// as arguments, the engine's validation included, so the rules can be run without a screen or an
// engine.
std::optional<UpdatePasswordViewController::Refusal> UpdatePasswordViewController::passwordRefusal(
    const std::string& appServerType, const std::string& newPassword, const std::string& repeat,
    const std::function<int32_t(const std::string&)>& validate)
{
    // Tested first because two empty fields would otherwise pass as a matching pair.
    if (newPassword.empty())
        return Refusal { "set.pass.note.writeNew" };
    if (appServerType == "KSV") {
        // The texts are compared as typed and only the validation sees the trimmed form. "abc1 "
        // with "abc1" is therefore a mismatch, although both trim to the same password.
        if (repeat != newPassword)
            return Refusal { "set.pass.note.notMatch" };
        // The empty key makes policyText() true, which tells updatePassword() to build the message
        // from the engine's policy.
        if (validate(texttools::trimWhitespaceAndNewlines(newPassword)) != 0)
            return Refusal {};
        return std::nullopt;
    }
    // The format comes before the repeat here, so "abc" with "abd" is refused for its length and
    // not for the mismatch.
    if (!Helper::CheckString(newPassword, 4, 16, "", " "))
        return Refusal { "set.pass.note.format" };
    if (repeat != newPassword)
        return Refusal { "set.pass.note.notMatch" };
    return std::nullopt;
}

// With limits 8 and 20 and a type count of 3, the long form is "8-20", the length text, a comma,
// the detail text, "3" and the combinations text. The short form puts the password label before
// "8-20" and ignores typeCount.
std::string UpdatePasswordViewController::policyText(
    int32_t minLength, int32_t maxLength, int32_t typeCount, bool withKinds)
{
    const std::string range = std::to_string(minLength) + "-" + std::to_string(maxLength);
    if (withKinds)
        return range + PublicUtil::multiLanguageString("set.pwd.changeLength") + ","
            + PublicUtil::multiLanguageString("set.pwd.changeDetail") + std::to_string(typeCount)
            + PublicUtil::multiLanguageString("set.pwd.changeDetailCombinations");
    return PublicUtil::multiLanguageString("me.pwd") + " " + range
        + PublicUtil::multiLanguageString("set.pwd.changeLength");
}

UpdatePasswordViewController::UpdatePasswordViewController()
    : ui::TableViewController(ui::TableViewStyle::Grouped)
{
}

UpdatePasswordViewController::~UpdatePasswordViewController() = default;

void UpdatePasswordViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setTitle(PublicUtil::multiLanguageString("set.pwd.change"));
    ViewControllerCustom::createBackItem(*this);
    // The pointer shares ownership with the controller but points at its CloudManagerDelegate
    // base. Building a separate shared_ptr from this would create a second owner and destroy the
    // screen twice.
    CloudManager::sharedInstance()->addDelegate(
        std::shared_ptr<CloudManagerDelegate>(sharedController(), static_cast<CloudManagerDelegate*>(this)));

    // The static table's views.
    const double width = ui::Screen::main().bounds().size.width;
    // The label starts right of the 90-point title and ends 15 points before the screen's edge: on
    // a width of 375 it is 250 wide and runs from 110 to 360.
    userNameLabel_ = std::make_shared<ui::Label>(ui::Rect { { 110, 0 }, { width - 125, 45 } });
    userNameLabel_->setFont(ui::Font::systemFont(16));
    userNameLabel_->setTextColor(ui::Color::rgb255(102, 102, 102));
    auto field = [&](const char* placeholder, const char* id) {
        auto f = std::make_shared<ui::TextField>(ui::Rect { { 15, 0 }, { width - 30, 45 } });
        f->setPlaceholder(PublicUtil::multiLanguageString(placeholder));
        f->setFont(ui::Font::systemFont(16));
        f->setAccessibilityIdentifier(id);
        return f;
    };
    passwordLabel_ = field("set.pwd.new.placeholder", "newPassword");
    rePasswordLabel_ = field("set.pwd.repeat.placeholder", "repeatPassword");
    btn_save_ = std::make_shared<ui::Button>(ui::Rect { { 0, 0 }, { 50, 30 } });
    btn_save_->setTitle(PublicUtil::multiLanguageString("set.save"));
    btn_save_->setAccessibilityIdentifier("save");
    btn_save_->addTarget(this, &UpdatePasswordViewController::updatePassword, ui::ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(btn_save_));

    // Without login information the label just stays empty.
    if (auto info = CloudManager::sharedInstance()->currentLoginInfo())
        userNameLabel_->setText(info->account());
    // Both fields start empty, so saving starts disabled. The bar item and the button inside it
    // have separate states and are always changed together, here and in followFields().
    navigationItem().rightBarButtonItem()->setEnabled(false);
    btn_save_->setEnabled(false);
    btn_save_->setTitleColor(kSaveInert);
    for (auto* f : { passwordLabel_.get(), rePasswordLabel_.get() }) {
        f->setDelegate(static_cast<ui::TextFieldDelegate*>(this));
        f->setSecureTextEntry(true);
        // The save button follows the fields as they change, too, so that it is ready
        // before the focus leaves the repeat field.
        f->addTarget(this, &UpdatePasswordViewController::followFields, ui::ControlEvent::EditingChanged);
    }
    tableView()->setScrollEnabled(false);
    // The keyboard manager is shared by the whole application, so switching it off here has to be
    // undone when the screen goes; viewWillDisappear() does that.
    ui::KeyboardManager::shared().setEnabled(false);
}

void UpdatePasswordViewController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    ui::KeyboardManager::shared().setEnabled(true);
}

std::shared_ptr<ui::TableViewCell> UpdatePasswordViewController::cellForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    // A new cell is made for each request, while the label and fields are members that move into
    // it. Text already typed therefore survives a reload of the table.
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (indexPath.section == 0) {
        auto title = std::make_shared<ui::Label>(ui::Rect { { 15, 0 }, { 90, 45 } });
        title->setText(PublicUtil::multiLanguageString("me.account"));
        title->setFont(ui::Font::systemFont(16));
        cell->contentView().addSubview(title);
        cell->contentView().addSubview(userNameLabel_);
    } else {
        cell->contentView().addSubview(indexPath.row == 0 ? passwordLabel_ : rePasswordLabel_);
    }
    return cell;
}

std::optional<double> UpdatePasswordViewController::heightForHeaderInSection(ui::TableView&, int section)
{
    // No value leaves the header height of the second section to the table.
    if (section == 0)
        return 1.0;
    return std::nullopt;
}

std::optional<double> UpdatePasswordViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The comparison is exact: only a height of 736 gives 50-point rows. The label and fields keep
    // their 45-point frames either way.
    return ui::Screen::main().bounds().size.height == 736 ? 50.0 : 45.0;
}

// Looks only at whether both fields hold something; length, format and match wait until saving, so
// the button can be active for a password that is then refused.
void UpdatePasswordViewController::followFields()
{
    const bool filled = !passwordLabel_->text().empty() && !rePasswordLabel_->text().empty();
    if (auto item = navigationItem().rightBarButtonItem())
        item->setEnabled(filled);
    btn_save_->setEnabled(filled);
    btn_save_->setTitleColor(filled ? kSaveActive : kSaveInert);
}

void UpdatePasswordViewController::didEndEditing(ui::TextField&) { followFields(); }

// Return in the first field moves on to the second, and in the second it submits. That path does
// not go through the save button, so it can submit while the button is disabled, and
// passwordRefusal() has to handle empty text itself.
bool UpdatePasswordViewController::shouldReturn(ui::TextField& field)
{
    if (&field == passwordLabel_.get())
        rePasswordLabel_->becomeFirstResponder();
    else if (&field == rePasswordLabel_.get())
        updatePassword();
    return true;
}

void UpdatePasswordViewController::showAlert(const std::string& message) { SignInForm::showAlert(lastAlert_, message); }

void UpdatePasswordViewController::updatePassword()
{
    // Tested before anything else, so that without a network neither the engine nor the call
    // manager's stored password is touched.
    if (PublicUtil::isNetNotLink()) {
        TotastView::showToastErrorImg(PublicUtil::multiLanguageString("error.webDisconnected"), *view());
        return;
    }
    auto manager = GlobalManager::shareManager();
    auto engine = manager->zrengiObj();
    const std::string password = passwordLabel_->text();
    // The engine's validation is called only for "KSV" servers, and only once the earlier checks
    // have passed. The log gets the result code, not the password.
    auto refusal = passwordRefusal(manager->appServerType(), password, rePasswordLabel_->text(),
        [&](const std::string& candidate) {
            const int32_t result = engine->validatePassword(candidate);
            QNLogWrapper::logInfo("PasswordValidationResult ---- " + std::to_string(result));
            return result;
        });
    if (refusal) {
        if (refusal->policyText()) {
            auto policy = engine->getPasswordPolicy();
            showAlert(policy ? policyText(policy->minLength(), policy->maxLength(), policy->typeCount(), true) : "");
        } else {
            showAlert(PublicUtil::multiLanguageString(refusal->key));
        }
        return;
    }
    // The engine gets the same trimmed form that was validated on "KSV" servers: " abc1 " is sent
    // as "abc1".
    const std::string trimmed = texttools::trimWhitespaceAndNewlines(password);
    // The call manager gets the new password and the flag before the request goes out, because the
    // sign-in that follows the change relies on both.
    manager->setPwd(trimmed);
    manager->setChangeMinePwdVC(true);
    // The old password is sent exactly as it was set, without trimming.
    engine->changePassword(engine->encryptPassword(oldPassword_), engine->encryptPassword(trimmed));
}

void UpdatePasswordViewController::didUpdatePassword(const std::optional<std::string>& message, int32_t status)
{
    // PersonalInfoController sorts the answers, so both screens read a message and status in the
    // same way. Only a refusal shows an alert; an ignored answer leaves the screen as it is.
    switch (PersonalInfoController::passwordAnswer(message, status)) {
    case PersonalInfoController::PasswordAnswer::Changed:
        // The controller may no longer be in a navigation stack when the answer comes, and then
        // there is nothing to pop.
        if (auto* nav = navigationController())
            nav->popViewController(true);
        break;
    case PersonalInfoController::PasswordAnswer::Ignored:
        break;
    case PersonalInfoController::PasswordAnswer::Refused:
        showAlert(PersonalInfoController::refusalText(message));
        break;
    }
}
