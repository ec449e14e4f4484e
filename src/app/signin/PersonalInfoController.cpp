/*
 * Offers the user a new password after sign-in, or lets them skip it. doUpdatePassword checks the
 * two fields and either opens the dashboard, shows an alert or sends the change through
 * CloudManager. The answer comes back later in didUpdatePassword, which works only while this
 * controller is registered as a CloudManager delegate, from viewDidLoad until it disappears or the
 * change succeeds. passwordAnswer sorts that answer, and a success leads by segue to the next
 * screen, whose storyboard entries registerInterfaces provides.
 */
#include "app/signin/PersonalInfoController.h"

#include "app/RootNavigationViewController.h"
#include "app/ViewControllerCustom.h"
#include "app/signin/PersonalInfoNextController.h"
#include "app/signin/SignInForm.h"
#include "components/AccountPassword.h"
#include "components/ColorHex.h"
#include "components/Helper.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/Utils.h"
#include "controls/KWAlertView.h"
#include "controls/TotastView.h"
#include "controls/WQNavView.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

} // namespace

PersonalInfoController::PasswordAnswer PersonalInfoController::passwordAnswer(
    const std::optional<std::string>& message, int32_t status)
{
    // The message "1010" is tested before the status, so it is ignored even with status 200.
    // Otherwise a change needs both a 2xx status and no message: 204 without text is Changed,
    // while 200 with some text, or status 0 without any, is Refused.
    if (message && *message == "1010")
        return PasswordAnswer::Ignored;
    if (status >= 200 && status < 300 && (!message || message->empty()))
        return PasswordAnswer::Changed;
    return PasswordAnswer::Refused;
}

std::string PersonalInfoController::refusalText(const std::optional<std::string>& message)
{
    // An absent and an empty message are treated alike, so the alert never comes up blank.
    if (message && !message->empty())
        return *message;
    return foundation::Bundle::main().localizedString("error.unConnectedServer");
}

void PersonalInfoController::registerInterfaces()
{
    auto& factory = ui::InterfaceFactory::shared();
    // Makes repeated calls harmless: once the storyboard is known, its controllers and segue are
    // not registered a second time.
    if (factory.hasStoryboard(kStoryboard))
        return;
    factory.registerInitialController(kStoryboard, [] { return std::make_shared<PersonalInfoController>(); });
    factory.registerController(
        kStoryboard, kNextIdentifier, [] { return std::make_shared<PersonalInfoNextController>(); });
    factory.registerSegue(kStoryboard, kNextSegue, { {}, kNextIdentifier, ui::StoryboardSegue::Kind::Show, {} });
}

PersonalInfoController::PersonalInfoController() = default;

PersonalInfoController::~PersonalInfoController() = default;

// The layout of the screen's storyboard scene.
void PersonalInfoController::loadView()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.size.width;
    auto root = SignInForm::newRootView();

    auto heading = std::make_shared<ui::Label>(ui::Rect { { 30, 88 }, { width - 60, 40 } });
    heading->setText(text("login.personal.password.note"));
    heading->setFont(ui::Font::systemFont(14));
    heading->setTextColor(ui::Color::rgb255(102, 102, 102));
    heading->setNumberOfLines(0);
    root->addSubview(heading);
    // Both fields share this helper, so they get the same size and both hide what is typed.
    auto field = [&](double y, const char* placeholder, const char* id) {
        auto f = SignInForm::addField(*root, { 30, y, width - 60, 44 }, width - 60, text(placeholder), id);
        f->setSecureTextEntry(true);
        return f;
    };
    passwordField_ = field(140, "set.pwd.new.placeholder", "newPassword");
    confirmPasswordField_ = field(196, "set.pwd.repeat.placeholder", "repeatPassword");
    updatePwdBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 272 }, { width - 60, 46 } });
    updatePwdBtn_->setTitleColor(ui::Color::whiteColor());
    // The fallback colour; viewDidLoad replaces it when one is configured. The button gets no
    // title here, since changedTextField sets it before the screen appears.
    updatePwdBtn_->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    updatePwdBtn_->titleLabel().setFont(ui::Font::boldSystemFont(17));
    updatePwdBtn_->setAccessibilityIdentifier("updatePassword");
    updatePwdBtn_->addTarget(this, &PersonalInfoController::doUpdatePassword, ui::ControlEvent::TouchUpInside);
    root->addSubview(updatePwdBtn_);
    setView(root);
}

void PersonalInfoController::createNav()
{
    // The cast picks the bar delegate base out of the several this class inherits, so that the
    // bar's left button reaches touchLeftButtonClick.
    navView_ = SignInForm::addPersonalBar(*this, static_cast<WQNavViewDelegate*>(this), navH_);
    navView_->rightBtn()->setHidden(true);
}

void PersonalInfoController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    createNav();
    // This shared pointer points at the delegate base but shares ownership with the controller
    // itself. A separate shared pointer made from this would have its own count and delete the
    // controller twice.
    CloudManager::sharedInstance()->addDelegate(
        std::shared_ptr<CloudManagerDelegate>(sharedController(), static_cast<CloudManagerDelegate*>(this)));
    if (const std::string colour = Utils::getBtnColor(); !colour.empty())
        updatePwdBtn_->setBackgroundColor(ColorHex::colorWithHexString(colour));
    updatePwdBtn_->layer().setCornerRadius(4);
}

void PersonalInfoController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    for (auto* f : { passwordField_.get(), confirmPasswordField_.get() }) {
        f->setDelegate(static_cast<ui::TextFieldDelegate*>(this));
        f->setTintColor(ui::Color::rgb255(21, 125, 251));
    }
    // Sets the title for whatever the fields hold now, as no edit has happened yet on the first
    // appearance.
    changedTextField();
    // The screen can appear more than once, but the edit targets must be added only once, or each
    // keystroke would run changedTextField several times.
    if (!fieldsFollowed_) {
        fieldsFollowed_ = true;
        passwordField_->addTarget(this, &PersonalInfoController::changedTextField, ui::ControlEvent::EditingChanged);
        confirmPasswordField_->addTarget(
            this, &PersonalInfoController::changedTextField, ui::ControlEvent::EditingChanged);
    }
}

void PersonalInfoController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    CloudManager::sharedInstance()->removeDelegate(this);
}

void PersonalInfoController::touchesBegan(const ui::TouchList&, const ui::Event&) { view()->endEditing(true); }

void PersonalInfoController::changedTextField()
{
    // One filled field is enough to switch from skip to next. This mirrors doUpdatePassword, which
    // skips only when both fields are empty.
    const bool typed = !passwordField_->text().empty() || !confirmPasswordField_->text().empty();
    updatePwdBtn_->setTitle(text(typed ? "login.personal.button.next" : "login.personal.button.skip"));
}

bool PersonalInfoController::shouldReturn(ui::TextField& field)
{
    // The return key walks the form: from the new password to its repeat, and from the repeat
    // straight to the same action as the button.
    if (&field == passwordField_.get())
        confirmPasswordField_->becomeFirstResponder();
    else if (&field == confirmPasswordField_.get())
        doUpdatePassword();
    return true;
}

void PersonalInfoController::showAlert(const std::string& message) { SignInForm::showAlert(lastAlert_, message); }

void PersonalInfoController::doUpdatePassword()
{
    // The network check stands first, so it also applies to a skip.
    if (PublicUtil::isNetNotLink()) {
        TotastView::showToastErrorImg(text("error.webDisconnected"), *view());
        return;
    }
    view()->endEditing(true);
    const std::string password = passwordField_->text();
    const std::string repeat = confirmPasswordField_->text();
    // Two empty fields mean skip: the dashboard opens and no password request is sent.
    if (password.empty() && repeat.empty()) {
        RootNavigationViewController::sharedInstance()->gotoDashboard();
        return;
    }
    // Reached only when the repeat alone was typed, as both being empty was handled above.
    if (password.empty()) {
        showAlert(text("set.pass.note.writeNew"));
        return;
    }
    // Comes before the comparison, so a badly formed password gets the format note even when the
    // repeat differs too.
    if (!Helper::CheckString(password, 4, 16, "", " ")) {
        showAlert(text("set.pass.note.format"));
        return;
    }
    // Also catches an empty repeat: "abcd1" against "" is reported as not matching. The text is
    // compared and sent exactly as typed, without trimming.
    if (repeat != password) {
        showAlert(text("set.pass.note.notMatch"));
        return;
    }
    auto cloud = CloudManager::sharedInstance();
    auto info = cloud->currentLoginInfo();
    // The user is not asked for the old password; it is read from what is stored for the signed-in
    // account. Without login info or a stored password, an empty string is sent instead.
    const std::string old = info ? AccountPassword::load(info->accountId()).value_or("") : std::string();
    cloud->asyncUpdatePassowrd(password, old);
}

void PersonalInfoController::didUpdatePassword(const std::optional<std::string>& message, int32_t status)
{
    switch (passwordAnswer(message, status)) {
    case PasswordAnswer::Changed:
        // The server client has already kept the new password with the account.
        CloudManager::sharedInstance()->removeDelegate(this);
        // The segue must be registered before it is performed, and this is the step that
        // guarantees it.
        registerInterfaces();
        performSegue(kNextSegue);
        break;
    case PasswordAnswer::Ignored:
        break;
    case PasswordAnswer::Refused:
        // The screen stays open with its fields untouched and the controller still listening, so
        // the user can correct the password and try again.
        showAlert(refusalText(message));
        break;
    }
}

// Leaves without changing the password; viewWillDisappear then ends the listening.
void PersonalInfoController::touchLeftButtonClick() { dismissViewController(true); }
