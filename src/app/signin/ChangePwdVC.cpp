/*
 * Lets the user replace the password or skip to the dashboard. loadView builds the controls, and
 * viewDidLoad fills in their texts and watches for typing. Each edit runs textFieldTextDidChange,
 * which alone decides whether Next can be pressed. Next compares the two entries, has the engine
 * validate them and then asks it for the change, stopping with a message at the first failure.
 * oldPwd_ must hold the present password by then, because the engine is given both.
 */
#include "app/signin/ChangePwdVC.h"

#include "app/RootNavigationViewController.h"
#include "app/signin/SignInForm.h"
#include "app/signin/UpdatePasswordViewController.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "engine/GlobalManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZRPasswordPolicy.h"

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::shared_ptr<ui::Button> clearButton(ui::Rect frame, const char* id)
{
    auto button = std::make_shared<ui::Button>(frame);
    button->setImage(ui::Image::named("icon_delete"));
    button->setAccessibilityIdentifier(id);
    return button;
}

} // namespace

ChangePwdVC::ChangePwdVC() = default;

// The observer's block holds a plain this, so it must be removed before the object goes. The flag
// is needed because the view, and with it the observer, may never have been loaded.
ChangePwdVC::~ChangePwdVC()
{
    if (observing_)
        foundation::NotificationCenter::defaultCenter().removeObserver(changeToken_);
}

// A single point of colour is enough, since the navigation bar stretches it to fill its
// background.
std::shared_ptr<ui::Image> ChangePwdVC::imageWithColor(ui::Color color) { return ui::Image::withColor(color, { 1, 1 }); }

// The layout of the screen's interface file.
void ChangePwdVC::loadView()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.size.width;
    auto root = SignInForm::newRootView();

    // Both fields share this shape and differ in height and texts. At a width of 375 a field runs
    // from 30 to 315, where its clear button begins.
    auto field = [&](double y, const char* placeholder, const char* id) {
        return SignInForm::addField(*root, { 30, y, width - 90, 44 }, width - 60, text(placeholder), id);
    };
    pwdText_ = field(100, "set.pwd.new.placeholder", "newPassword");
    // Centred on the field: (44 - 30) / 2 = 7 points below its top at 100. The second button
    // follows the same rule, 156 + 7 = 163.
    pwdDeleteBtn_ = clearButton({ { width - 60, 107 }, { 30, 30 } }, "clearNew");
    root->addSubview(pwdDeleteBtn_);
    surePwdText_ = field(156, "set.pwd.repeat.placeholder", "repeatPassword");
    sureDeleteBtn_ = clearButton({ { width - 60, 163 }, { 30, 30 } }, "clearRepeat");
    root->addSubview(sureDeleteBtn_);

    detailLbl_ = std::make_shared<ui::Label>(ui::Rect { { 30, 212 }, { width - 60, 40 } });
    detailLbl_->setFont(ui::Font::systemFont(13));
    detailLbl_->setTextColor(ui::Color::rgb255(153, 153, 153));
    // Zero lifts the line limit, so a long policy text can wrap.
    detailLbl_->setNumberOfLines(0);
    root->addSubview(detailLbl_);

    nextBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 272 }, { width - 60, 46 } });
    nextBtn_->setTitleColor(ui::Color::whiteColor());
    nextBtn_->titleLabel().setFont(ui::Font::boldSystemFont(17));
    nextBtn_->layer().setCornerRadius(4);
    nextBtn_->setAccessibilityIdentifier("next");
    root->addSubview(nextBtn_);
    ignoreBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 330 }, { width - 60, 40 } });
    ignoreBtn_->setTitleColor(ui::Color::rgb255(102, 102, 102));
    ignoreBtn_->titleLabel().setFont(ui::Font::systemFont(15));
    ignoreBtn_->setAccessibilityIdentifier("skip");
    root->addSubview(ignoreBtn_);

    pwdDeleteBtn_->addTarget(this, &ChangePwdVC::deleteContent, ui::ControlEvent::TouchUpInside);
    sureDeleteBtn_->addTarget(this, &ChangePwdVC::deleteContent, ui::ControlEvent::TouchUpInside);
    nextBtn_->addTarget(this, &ChangePwdVC::nextBtnAction, ui::ControlEvent::TouchUpInside);
    ignoreBtn_->addTarget(this, &ChangePwdVC::ignoreBtnAction, ui::ControlEvent::TouchUpInside);
    setView(root);
}

void ChangePwdVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // With no back button, Next and Skip are the choices the screen offers.
    navigationItem().setHidesBackButton(true);
    setTitle(text("set.pwd.change"));
    if (auto* nav = navigationController()) {
        nav->navigationBar().setTitleTextAttributes(
            { ui::Font::named("Helvetica-Bold", 17), ui::Color::rgb255(35, 35, 35) });
        nav->setNavigationBarHidden(false);
    }
    surePwdText_->setDelegate(static_cast<ui::TextFieldDelegate*>(this));
    pwdText_->setSecureTextEntry(true);
    surePwdText_->setSecureTextEntry(true);
    // No sender is given, so edits in other text fields also arrive here. That does no harm, as
    // the handler reads both of its own fields afresh each time.
    changeToken_ = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::TextField::textDidChangeNotification, nullptr,
        [this](const foundation::Notification&) { textFieldTextDidChange(); });
    observing_ = true;

    // One overlay is built here and reused by showError for every message. It is added after the
    // controls, so it lies above them.
    HUD_ = std::make_shared<ui::ProgressOverlay>(view()->bounds());
    HUD_->setMode(ui::ProgressOverlayMode::CustomView);
    HUD_->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    view()->addSubview(HUD_);

    pwdDeleteBtn_->setHidden(true);
    sureDeleteBtn_->setHidden(true);
    auto policy = GlobalManager::shareManager()->zrengiObj()->getPasswordPolicy();
    // Without a policy the hint label simply stays empty.
    if (policy) {
        QNLogWrapper::logInfo("PasswordPolicyInfo ---- min " + std::to_string(policy->minLength()) + " max "
            + std::to_string(policy->maxLength()) + " kinds " + std::to_string(policy->typeCount()));
        // The last argument is true when the policy asks for at least one kind of character, that
        // is, when its type count is not zero.
        detailLbl_->setText(UpdatePasswordViewController::policyText(
            policy->minLength(), policy->maxLength(), policy->typeCount(), policy->typeCount() != 0));
    }
    nextBtn_->setTitle(text("login.personal.button.next"));
    ignoreBtn_->setTitle(text("login.personal.button.skip"));
    // Puts Next into its inert state for the empty fields before the user types anything.
    textFieldTextDidChange();
}

// The bar belongs to the navigation controller and is shared with its other screens, so its look
// is set on each appearance. The white shadow image hides the thin line under the bar.
void ChangePwdVC::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        auto& bar = nav->navigationBar();
        bar.setBackgroundImage(imageWithColor(ui::Color::whiteColor()));
        bar.setBackgroundColor(ui::Color::whiteColor());
        bar.setShadowImage(imageWithColor(ui::Color::whiteColor()));
        nav->setNavigationBarHidden(false, animated);
    }
}

// Brings the clear buttons and Next in line with the fields. Text is judged after trimming, so a
// field with only spaces counts as empty: its clear button stays hidden and Next stays inert.
void ChangePwdVC::textFieldTextDidChange()
{
    const bool hasNew = !texttools::trimWhitespaceAndNewlines(pwdText_->text()).empty();
    const bool hasRepeat = !texttools::trimWhitespaceAndNewlines(surePwdText_->text()).empty();
    pwdDeleteBtn_->setHidden(!hasNew);
    sureDeleteBtn_->setHidden(!hasRepeat);
    const bool ready = hasNew && hasRepeat;
    nextBtn_->setBackgroundColor(ready ? kNextActive : kNextInert);
    // The colour alone would not stop a press, so touches are switched off too.
    nextBtn_->setUserInteractionEnabled(ready);
}

// Serves both clear buttons; any sender other than the first one clears the repeated entry.
void ChangePwdVC::deleteContent(ui::Button* sender)
{
    if (sender == pwdDeleteBtn_.get()) {
        pwdText_->setText("");
        pwdDeleteBtn_->setHidden(true);
    } else {
        surePwdText_->setText("");
        sureDeleteBtn_->setHidden(true);
    }
    // Setting text from code does not count as typing, so the state of Next is updated by hand.
    textFieldTextDidChange();
}

void ChangePwdVC::showError(const std::string& message)
{
    HUD_->setDetailsLabelText(message);
    HUD_->show(true);
    HUD_->hide(true, kErrorShown);
}

// The checks run from cheap to strict: equality first, then the engine's own validation.
void ChangePwdVC::nextBtnAction()
{
    // Trimmed in the same way as in textFieldTextDidChange, so "abc " and "abc" match, and it is
    // the trimmed form that is validated and sent.
    const std::string password = texttools::trimWhitespaceAndNewlines(pwdText_->text());
    const std::string repeat = texttools::trimWhitespaceAndNewlines(surePwdText_->text());
    if (password != repeat) {
        showError(text("error.password"));
        return;
    }
    auto manager = GlobalManager::shareManager();
    auto engine = manager->zrengiObj();
    // Zero means accepted; any other result gives the same message, with the number kept in the
    // log.
    const int32_t result = engine->validatePassword(repeat);
    QNLogWrapper::logInfo("PasswordValidationResult ---- " + std::to_string(result));
    if (result != 0) {
        showError(text("error.valiedpassword"));
        return;
    }
    // The entries are equal here, so repeat stands for both. The manager receives the new password
    // as text, the engine both passwords in encrypted form.
    manager->setPwd(repeat);
    engine->changePassword(engine->encryptPassword(oldPwd_), engine->encryptPassword(repeat));
}

void ChangePwdVC::ignoreBtnAction() { RootNavigationViewController::sharedInstance()->gotoDashboard(); }
