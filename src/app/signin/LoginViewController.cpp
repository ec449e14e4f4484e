/*
 * Shows the sign-in form and carries a sign-in from the typed account to the engine call.
 * viewDidLoad fills the form from the configuration and the stored LoginInfo row, and may start a
 * sign-in by itself. doLogin picks a server, checks the input, asks the server for its
 * capabilities, encodes the password and passes everything to the engine; the outcome returns
 * through didLoginWithAccount. GlobalManager holds the server, account and password in use, and
 * the server screen writes to it too. HUD_ and currentIsLogining_ tie the steps together: the
 * first shows progress and errors, the second tells whether a failure still concerns this screen.
 */
#include "app/signin/LoginViewController.h"

#include "app/AppDelegate.h"
#include "app/RootNavigationViewController.h"
#include "app/settings/LoginSettingVC.h"
#include "app/signin/LoginSetServerVC.h"
#include "app/signin/LoginVisitorsVC.h"
#include "app/signin/SignInForm.h"
#include "components/AccountPassword.h"
#include "components/ColorHex.h"
#include "components/DBManager.h"
#include "components/GetConfig.h"
#include "components/ItemModel.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "server/AES128Encrypt.h"
#include "server/CMError.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <atomic>

namespace {

// Set by the first load of the screen with a stored account: the automatic sign-in is
// considered then, and never again in this process.
std::atomic<bool> gAutomaticSignInConsidered { false };

const ui::Color kFieldTint = ui::Color::rgb255(21, 125, 251);
const ui::Color kAlertText = ui::Color::rgb255(0x31, 0x31, 0x31);
const ui::Color kAlertAction = ui::Color::rgb255(0x26, 0x83, 0xff);

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// A missing or non-string entry reads as empty text, so callers can treat it as not configured
// without handling JSON types.
std::string infoText(const char* key)
{
    const auto value = GetConfig::getInfoPlistString(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string configuredDefaultServer() { return LoginViewController::defaultServerText(infoText("Login_Server")); }

// showServer puts this text before the server and goServerAction cuts it off again, so both must
// take it from here.
std::string serverPrefix() { return text("login.server") + "\xef\xbc\x9a"; } // full-width colon

// Capitalisation and correction are turned off because either would silently change an account
// name or password as it is typed.
std::shared_ptr<ui::TextField> addField(ui::View& root, double y, double width, const std::string& placeholder, const char* id)
{
    auto field = SignInForm::addField(root, { 30, y, width - 60, 44 }, width - 60, placeholder, id);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setAutocapitalizationType(ui::AutocapitalizationType::None);
    field->setAutocorrectionType(ui::AutocorrectionType::No);
    return field;
}

} // namespace

LoginViewController::LoginViewController() = default;

LoginViewController::~LoginViewController()
{
    // The observer's callback holds a raw this, so it must be gone before the object is. The flag
    // covers a screen whose view never loaded and which therefore has no token to remove.
    if (observingServerFinish_)
        foundation::NotificationCenter::defaultCenter().removeObserver(serverFinishToken_);
}

void LoginViewController::resetAutomaticSignInForTesting() { gAutomaticSignInConsidered = false; }

std::shared_ptr<ui::ViewController> LoginViewController::newVisitorScreen() { return std::make_shared<LoginVisitorsVC>(); }

// Uses the aliasing form of shared_ptr: the result shares the controller's ownership but points at
// its CloudManagerDelegate base. Building a new shared_ptr from this instead would create a second
// owner count and delete the screen twice.
std::shared_ptr<CloudManagerDelegate> LoginViewController::asListener()
{
    return std::shared_ptr<CloudManagerDelegate>(sharedController(), static_cast<CloudManagerDelegate*>(this));
}

// The screen's layout, as its interface file holds it.
void LoginViewController::loadView()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.size.width, height = screen.size.height;
    auto root = SignInForm::newRootView();

    auto band = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { width, 200 } });
    band->setBackgroundColor(ui::Color::rgb255(49, 49, 49));
    root->addSubview(band);
    companyLb_ = std::make_shared<ui::Label>(ui::Rect { { 20, 90 }, { width - 40, 40 } });
    companyLb_->setFont(ui::Font::boldSystemFont(30));
    companyLb_->setTextColor(ui::Color::whiteColor());
    companyLb_->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(companyLb_);
    auto welcome = std::make_shared<ui::Label>(ui::Rect { { 20, 136 }, { width - 40, 22 } });
    welcome->setText(text("login.welcome"));
    welcome->setFont(ui::Font::systemFont(14));
    welcome->setTextColor(ui::Color::white(0.75));
    welcome->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(welcome);

    accountTF_ = addField(*root, 236, width, text("login.account.placeholder"), "account");
    pwdTF_ = addField(*root, 292, width, text("login.password.placeholder"), "password");
    pwdTF_->setSecureTextEntry(true);

    loginBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 366 }, { width - 60, 46 } });
    loginBtn_->setTitle(text("login.button"));
    loginBtn_->setTitleColor(ui::Color::whiteColor());
    loginBtn_->titleLabel().setFont(ui::Font::boldSystemFont(17));
    loginBtn_->setAccessibilityIdentifier("signIn");
    root->addSubview(loginBtn_);

    serverLbl_ = std::make_shared<ui::Label>(ui::Rect { { 60, 432 }, { width - kServerLabelMargins, 20 } });
    serverLbl_->setFont(ui::Font::systemFont(13));
    serverLbl_->setTextColor(ui::Color::rgb255(102, 102, 102));
    serverLbl_->setAccessibilityIdentifier("server");
    root->addSubview(serverLbl_);
    setServerBtn_ = std::make_shared<ui::Button>(ui::Rect { { width - 62, 427 }, { 56, 30 } });
    setServerBtn_->setTitleColor(kFieldTint);
    setServerBtn_->titleLabel().setFont(ui::Font::systemFont(13));
    setServerBtn_->setAccessibilityIdentifier("setServer");
    root->addSubview(setServerBtn_);

    settingBtn_ = std::make_shared<ui::Button>(ui::Rect { { 20, height - 56 }, { 120, 36 } });
    settingBtn_->setTitle(text("login.setting"));
    settingBtn_->setTitleColor(ui::Color::rgb255(102, 102, 102));
    settingBtn_->titleLabel().setFont(ui::Font::systemFont(14));
    settingBtn_->setAccessibilityIdentifier("settings");
    root->addSubview(settingBtn_);
    vistorBtn_ = std::make_shared<ui::Button>(ui::Rect { { width - 140, height - 56 }, { 120, 36 } });
    vistorBtn_->setTitle(text("login.visitor"));
    vistorBtn_->setTitleColor(ui::Color::rgb255(102, 102, 102));
    vistorBtn_->titleLabel().setFont(ui::Font::systemFont(14));
    vistorBtn_->setAccessibilityIdentifier("visitor");
    root->addSubview(vistorBtn_);

    loginBtn_->addTarget(this, &LoginViewController::doLogin, ui::ControlEvent::TouchUpInside);
    setServerBtn_->addTarget(this, &LoginViewController::goServerAction, ui::ControlEvent::TouchUpInside);
    settingBtn_->addTarget(this, &LoginViewController::goSettingAction, ui::ControlEvent::TouchUpInside);
    vistorBtn_->addTarget(this, &LoginViewController::goVistorAction, ui::ControlEvent::TouchUpInside);
    setView(root);
}

void LoginViewController::applyServerLabelLines()
{
    // A line count of 0 lets a long server wrap. The preferred width uses the same margin constant
    // as the label's frame in loadView, so the two must change together.
    serverLbl_->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    serverLbl_->setNumberOfLines(0);
    serverLbl_->setPreferredMaxLayoutWidth(ui::Screen::main().bounds().size.width - kServerLabelMargins);
}

void LoginViewController::showServer(const std::string& server)
{
    // Trimming the joined text drops blanks or a newline at the end of the server, which would
    // otherwise add an empty line to a label that may wrap.
    serverLbl_->setText(texttools::trimWhitespaceAndNewlines(serverPrefix() + server));
}

void LoginViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // 1-2: keyboard, button, company and fields.
    ui::KeyboardManager::shared().setEnabled(true);
    loginBtn_->layer().setCornerRadius(4);
    loginBtn_->setClipsToBounds(true);
    companyLb_->setText(infoText("CompanyName"));
    for (auto* field : { accountTF_.get(), pwdTF_.get() }) {
        field->setDelegate(static_cast<ui::TextFieldDelegate*>(this));
        field->setTintColor(kFieldTint);
    }

    // 3: what the configuration shows.
    vistorBtn_->setHidden(infoText("Show_Guest") != "YES");
    applyServerLabelLines();
    loginBtn_->setBackgroundColor(ColorHex::colorWithHexString(infoText("ButtonDefalutColor")));
    if (infoText("Show_setServer") == "NO") {
        serverLbl_->setHidden(true);
        setServerBtn_->setHidden(true);
    }

    // 4: the server shown.
    const std::string defaultServer = configuredDefaultServer();
    // The result is null when no account has been stored, so every use of it below is guarded.
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    const std::string storedServer = stored ? stored->server() : std::string();
    // The configured default reaches the server client only when no server is stored. With the
    // default "a.lan" and the stored server "b.lan", the label shows "b.lan" and this block is
    // skipped.
    if (!defaultServer.empty() && storedServer.empty()) {
        showServer(defaultServer);
        CloudManager::sharedInstance()->setServerAddress(defaultServer);
    }
    if (!storedServer.empty()) {
        showServer(storedServer);
        setServerBtn_->setTitle(text("login.go.change"));
    } else if (defaultServer.empty()) {
        // This text doubles as a marker: goServerAction compares the label with it to tell that no
        // server is set.
        serverLbl_->setText(text("login.set.server"));
        setServerBtn_->setTitle(text("login.go.set"));
    } else {
        setServerBtn_->setTitle(text("login.go.change"));
    }

    // 7 (attached first, so that the automatic sign-in below sees the button's state).
    accountTF_->addTarget(this, &LoginViewController::textContentChanged, ui::ControlEvent::EditingChanged);
    pwdTF_->addTarget(this, &LoginViewController::textContentChanged, ui::ControlEvent::EditingChanged);
    serverFinishToken_ = foundation::NotificationCenter::defaultCenter().addObserver(
        "setServerFinish", nullptr, [this](const foundation::Notification&) { setServerFinish(); });
    observingServerFinish_ = true;

    // 5-6: the stored account, and once per process the automatic sign-in.
    const std::string storedAccount = stored ? stored->account() : std::string();
    // Only remembered here, since the view has no window yet; viewDidAppear acts on it once and
    // clears it.
    focusAccountOnAppear_ = storedAccount.empty();
    if (stored) {
        accountTF_->setText(storedAccount);
        pwdTF_->setText(AccountPassword::load(stored->accountId()).value_or(""));
        textContentChanged();
        // exchange returns the previous value, so only the first load with a stored row sees false
        // and gets true here. The chance is used up even when isLogOff then prevents the sign-in.
        const bool first = !gAutomaticSignInConsidered.exchange(true);
        if (first && GlobalManager::shareManager()->isLogOff())
            doLogin();
    } else {
        accountTF_->setText("");
        pwdTF_->setText("");
    }
    // A sign-in started above has disabled the button, and recomputing its state from the filled
    // fields would enable it again. If doLogin stopped before that point, the flag is still false
    // and the button follows the text.
    if (!currentIsLogining_)
        textContentChanged();
}

void LoginViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void LoginViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // The field can take the focus once the screen is in its window.
    if (focusAccountOnAppear_) {
        focusAccountOnAppear_ = false;
        accountTF_->becomeFirstResponder();
    }
}

void LoginViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    // A covered screen stops listening for sign-in answers; doLogin registers it again for the
    // next attempt.
    CloudManager::sharedInstance()->removeDelegate(this);
}

void LoginViewController::touchesBegan(const ui::TouchList&, const ui::Event&)
{
    if (isViewLoaded())
        view()->endEditing(true);
}

bool LoginViewController::shouldReturn(ui::TextField& field)
{
    // Return moves from the account to the password field. In the password field it starts no
    // sign-in.
    if (&field == accountTF_.get())
        pwdTF_->becomeFirstResponder();
    return true;
}

// Both fields must hold something besides whitespace. This only sets the button; doLogin makes its
// own check, because it can also be called without a tap.
void LoginViewController::textContentChanged()
{
    const bool filled = !texttools::trimWhitespaceAndNewlines(accountTF_->text()).empty()
        && !texttools::trimWhitespaceAndNewlines(pwdTF_->text()).empty();
    loginBtn_->setEnabled(filled);
    loginBtn_->setAlpha(filled ? 1.0 : 0.5);
}

// Sets the flag and the button together so that they agree. Ending a sign-in enables the button
// without looking at the fields; the next edit brings textContentChanged back in charge.
void LoginViewController::refreshLoginControls(bool logining)
{
    currentIsLogining_ = logining;
    if (logining) {
        loginBtn_->setEnabled(false);
        loginBtn_->setImage(nullptr, ui::ControlState::Normal);
        loginBtn_->setAlpha(0.5);
    } else {
        loginBtn_->setEnabled(true);
        loginBtn_->setAlpha(1.0);
    }
}

void LoginViewController::refreshLoginState() { refreshLoginControls(false); }

// Turns the overlay of the current sign-in into an icon with a message, then hides it after
// kErrorShown seconds. It relies on doLogin having created HUD_ and does nothing without it.
void LoginViewController::showError(const std::string& message)
{
    if (!HUD_)
        return;
    HUD_->setMode(ui::ProgressOverlayMode::CustomView);
    HUD_->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    HUD_->setDetailsLabelText(message);
    HUD_->show(true);
    HUD_->hide(true, kErrorShown);
}

void LoginViewController::showNoServerAlert()
{
    serverAlert_ = std::make_shared<ui::AlertView>(
        std::string(), text("login.alter"), nullptr, text("login.cancel"), std::vector { text("login.go.set") });
    // serverAlert_ keeps the alert and the alert keeps this callback, so a strong pointer here
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    serverAlert_->setCompletion([weak](int index) {
        auto self = std::static_pointer_cast<LoginViewController>(weak.lock());
        // Index 0 is the cancel button and 1 the single other title, the one that opens the server
        // form.
        if (!self || index != 1)
            return;
        self->accountTF_->resignFirstResponder();
        self->pwdTF_->resignFirstResponder();
        self->pushServerScreen(std::nullopt, std::nullopt);
    });
    serverAlert_->setMessageFont(ui::Font::systemFont(15));
    serverAlert_->setMessageColor(kAlertText);
    serverAlert_->setButtonTitleColor(0, kAlertText);
    serverAlert_->setButtonTitleColor(1, kAlertAction);
    serverAlert_->show();
}

// Runs on the caller's thread and needs a loaded view, which the overlay is added to. The order
// matters: the inputs go to the manager before the capability query, and the password is encoded
// only once the answer says how. Once the password has been stored, each early return clears it
// from the manager.
void LoginViewController::doLogin()
{
    // 1: a new spinner for this sign-in.
    if (HUD_)
        HUD_->hide(false);
    HUD_ = ui::ProgressOverlay::showAddedTo(*view(), true);
    HUD_->setDelegate(static_cast<ui::ProgressOverlayDelegate*>(this));
    HUD_->setRemoveFromSuperViewOnHide(true);
    HUD_->setMode(ui::ProgressOverlayMode::Indeterminate);
    HUD_->setLabelText(text("login.note.loginIn"));
    // Limits the spinner's life, so it goes away even if no answer ever arrives.
    HUD_->hide(true, kSpinnerLimit);

    auto manager = GlobalManager::shareManager();
    auto cloud = CloudManager::sharedInstance();
    const std::string defaultServer = configuredDefaultServer();
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    // Gathers what the checks need in one value, so that signInRefusal stays a plain function of
    // its input. networkUp is filled in later, after the alert case has been ruled out.
    SignInInput input;
    input.defaultServer = defaultServer;
    input.storedServer = stored ? stored->server() : std::string();
    input.managerServer = manager->server();
    input.account = accountTF_->text();
    input.password = pwdTF_->text();

    // 2: nowhere to sign in to; the alert offers the server setting.
    if (input.defaultServer.empty() && input.storedServer.empty() && input.managerServer.empty()) {
        HUD_->hide(false);
        showNoServerAlert();
        return;
    }
    // 3: editing ends; nothing goes out without a network.
    view()->endEditing(true);
    input.networkUp = NetworkStatusMonitor::getInstance()->getNetworkStatus() != 0;
    // Only a missing network stops the sign-in here. With an empty password this call already
    // returns NoAccountOrPassword, but it is passed over so that the server and account still
    // reach the manager; the second call below then reports it.
    if (auto refusal = signInRefusal(input); refusal == Refusal::NoNetwork) {
        showError(text(refusalKey(*refusal)));
        return;
    }
    // 4-5: the sign-in's inputs, kept by the call manager.
    const std::string account = withoutSpaces(input.account);
    const std::string password = withoutSpaces(input.password);
    // The manager's server comes first, so a choice just made on the server screen wins over the
    // stored one. It is written back, and later attempts start from the same value.
    const std::string server = loginServer(input.managerServer, input.storedServer, input.defaultServer);
    manager->setServer(server);
    manager->setAccount(account);
    manager->setPwd(password);
    manager->setChangeMinePwdVC(false);
    // 6: a refused sign-in holds no password.
    if (auto refusal = signInRefusal(input)) {
        manager->setPwd("");
        showError(text(refusalKey(*refusal)));
        return;
    }
    // 7: the button rests for 3 s whatever the outcome.
    refreshLoginControls(true);
    // The timer may outlive the screen. The weak pointer neither keeps the screen alive for the
    // pause nor lets the callback touch a destroyed one.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    foundation::dispatchMainAfter(kButtonPause, [weak] {
        if (auto self = std::static_pointer_cast<LoginViewController>(weak.lock()))
            self->refreshLoginState();
    });
    // 8: the engine takes host and port apart; the server client keeps them together.
    std::string host, port;
    // "meet.lan:8443" gives the host "meet.lan" and the engine port 8443. Without a port the text
    // stays empty and the engine gets 0.
    splitServer(server, host, port);
    const int32_t enginePort = portNumber(port);
    // The silent re-sign-in of the server client reads the port here.
    manager->setPort(port);
    // 9: the capability query (blocking, within the transport's limit).
    cloud->addDelegate(asListener());
    const nlohmann::json answer = cloud->asyncNeedAES(server);
    // Anything but a JSON object counts as an unreachable server. The button isn't restored here;
    // the timer started above does that.
    if (!answer.is_object()) {
        manager->setPwd("");
        showError(text("error.unConnectedServer"));
        return;
    }
    // 10-11: the server kind, the switches and the password's form.
    const Capabilities capabilities = readCapabilities(answer);
    manager->setAppServerType(capabilities.appServerType);
    // The switches outlast this screen and are written at each sign-in that gets an answer. A
    // feature the server doesn't mention is stored as false, replacing a true left by another
    // server.
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setBool("encryption", capabilities.encryption);
    defaults.setBool("enableChangePassword", capabilities.enableChangePassword);
    defaults.setBool("enableConfCtrlInCall", capabilities.enableConfCtrlInCall);
    auto engine = manager->zrengiObj();
    // The server's switch picks the encoding: AES128Encrypt, which may yield nothing, or the
    // engine's own method. The second result is wrapped so that both branches have the same
    // optional type.
    std::optional<std::string> encoded
        = capabilities.encryption ? AES128Encrypt::AES128Encrypt(password) : std::optional(engine->encryptPassword(password));
    if (!encoded) {
        manager->setPwd("");
        showError(text("error.requestFailed"));
        return;
    }
    // 12: the engine's sign-in; its answer goes to the call manager.
    QNLogWrapper::logInfo("login:dologin");
    // Everything is captured by value because the block may run after doLogin has returned and its
    // locals are gone. The encoded text can be moved, since nothing below uses it.
    foundation::dispatchMain([engine, host, enginePort, account, encoded = std::move(*encoded)] {
        engine->avlogin(host, enginePort, account, encoded);
    });
}

// An absent server opens the form empty with its finish button disabled; a given one opens it
// filled in and enabled. The values are set before the push, since the form reads them while
// loading.
void LoginViewController::pushServerScreen(std::optional<std::string> server, std::optional<std::string> port)
{
    auto screen = std::make_shared<LoginSetServerVC>();
    screen->setServerStr(std::move(server));
    screen->setPortStr(std::move(port));
    if (auto* nav = navigationController())
        nav->pushViewController(screen, true);
}

void LoginViewController::goServerAction()
{
    // The label is the source here, not the manager, so the form opens with what the user sees. A
    // label ending in "meet.lan:8443" fills the fields with "meet.lan" and "8443".
    const std::string shown = serverLbl_->text();
    if (shown == text("login.set.server")) {
        pushServerScreen(std::nullopt, std::nullopt);
        return;
    }
    const std::string prefix = serverPrefix();
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix. Text without it is taken whole.
    const std::string server = shown.rfind(prefix, 0) == 0 ? shown.substr(prefix.size()) : shown;
    std::string host, port;
    splitServer(server, host, port);
    pushServerScreen(host, port);
}

void LoginViewController::goSettingAction()
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<LoginSettingVC>(), true);
}

void LoginViewController::goVistorAction()
{
    auto screen = newVisitorScreen();
    if (!screen) {
        QNLogWrapper::logInfo("visitor join: no screen");
        return;
    }
    if (auto* nav = navigationController())
        nav->pushViewController(screen, true);
}

// Runs when the server screen posts its notification, by which time the manager already holds the
// new server.
void LoginViewController::setServerFinish()
{
    applyServerLabelLines();
    showServer(GlobalManager::shareManager()->server());
    // Must follow the text and line settings, because the size is worked out from both.
    serverLbl_->sizeToFit();
    setServerBtn_->setTitle(text("login.go.change"));
}

// Handles one answer per sign-in, so it stops listening first. An info that comes with an error
// counts as a failure.
void LoginViewController::didLoginWithAccount(const std::shared_ptr<LoginInfo>& info, const std::shared_ptr<CMError>& error)
{
    CloudManager::sharedInstance()->removeDelegate(this);
    if (info && !error) {
        auto db = DBManager::sharedInstance();
        // Cuts the table down to its first row, the one viewDidLoad and doLogin read. The row is
        // loaded before the table is cleared, and an empty table is left alone.
        if (auto stored = db->loadTableFirstData<LoginInfo>()) {
            db->cleanTableData<LoginInfo>();
            db->saveData(*stored);
        }
        foundation::dispatchGlobal([] { ItemModel::getContacts(); });
        foundation::dispatchGlobal([] { ItemModel::getUsers(); });
        if (AppDelegate* app = AppDelegate::shared())
            app->setIsLogined(true);
        RootNavigationViewController::sharedInstance()->setLastModifiedTime(0);
        return;
    }
    // A failure matters only while a sign-in is marked as running; otherwise the button and
    // overlay stay as they are.
    if (!currentIsLogining_)
        return;
    refreshLoginControls(false);
    // The server's own wording is preferred, with the general connection message standing in when
    // there is no error object or its text is empty.
    std::string message = error && !error->errorInfo().empty() ? error->errorInfo() : text("error.unConnectedServer");
    if (!HUD_)
        return;
    // showError fills only the details line, so the "signing in" title has to be cleared or it
    // would stand above the error.
    HUD_->setLabelText("");
    showError(message);
}

// Splits at the last colon. "[::1]:8443" has its bracket closing at 4 and its last colon at 5, so
// the port is "8443" and the host "[::1]". In "[::1]" alone the last colon is at 2, before the
// bracket, so the whole text is the host and the port is empty.
void LoginViewController::splitServer(const std::string& server, std::string& host, std::string& port)
{
    port.clear();
    // The colons inside a bracketed IPv6 literal are no port separator.
    size_t searchFrom = 0;
    if (!server.empty() && server.front() == '[') {
        const size_t close = server.find(']');
        if (close != std::string::npos)
            searchFrom = close;
    }
    const size_t colon = server.rfind(':');
    if (colon != std::string::npos && colon >= searchFrom)
        port = server.substr(colon + 1);
    host = port.empty() ? server : server.substr(0, colon);
}

int32_t LoginViewController::portNumber(const std::string& text)
{
    // Five digits at most keep std::stol far from overflow, and the digit test rules out signs,
    // blanks and the exception it throws on other text.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long value = std::stol(text);
    // Five digits can still exceed the port range: "65535" is kept, "65536" becomes 0, the same
    // result as no port at all.
    return value > 65535 ? 0 : static_cast<int32_t>(value);
}

std::string LoginViewController::defaultServerText(const std::string& configured)
{
    std::string text;
    text.reserve(configured.size());
    for (size_t i = 0; i < configured.size(); ++i) {
        // Skips only the backslash of a "\/" pair; the next round copies the slash, so
        // "meet.lan\/conf" becomes "meet.lan/conf". A backslash before another character, or at
        // the very end, is kept.
        if (configured[i] == '\\' && i + 1 < configured.size() && configured[i + 1] == '/')
            continue;
        text += configured[i];
    }
    return text;
}

// Returns the first non-empty candidate in the order manager, stored, default; the result is empty
// only when all three are.
std::string LoginViewController::loginServer(
    const std::string& managerServer, const std::string& storedServer, const std::string& defaultServer)
{
    if (!managerServer.empty())
        return managerServer;
    if (!storedServer.empty())
        return storedServer;
    return defaultServer;
}

std::string LoginViewController::withoutSpaces(const std::string& text)
{
    std::string result = text;
    // remove shifts the kept characters forward and erase cuts off the leftover tail. Tabs and
    // newlines are not touched.
    result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
    return result;
}

// The order decides which message the user sees: with no network and an empty password, the
// network is reported. doLogin relies on this when it tests the first result for NoNetwork alone.
std::optional<LoginViewController::Refusal> LoginViewController::signInRefusal(const SignInInput& input)
{
    if (input.defaultServer.empty() && input.storedServer.empty() && input.managerServer.empty())
        return Refusal::NoServerAtAll;
    if (!input.networkUp)
        return Refusal::NoNetwork;
    if (loginServer(input.managerServer, input.storedServer, input.defaultServer).empty())
        return Refusal::NoServer;
    if (withoutSpaces(input.account).empty() || withoutSpaces(input.password).empty())
        return Refusal::NoAccountOrPassword;
    return std::nullopt;
}

const char* LoginViewController::refusalKey(Refusal refusal)
{
    switch (refusal) {
    case Refusal::NoServerAtAll:
        return "login.alter";
    case Refusal::NoNetwork:
        return "error.webDisconnected";
    case Refusal::NoServer:
        return "login.note.writeServerAddress";
    case Refusal::NoAccountOrPassword:
        return "login.note.writePassWord";
    }
    // Reached only by a value outside the enumeration; the cases above all return.
    return "";
}

LoginViewController::Capabilities LoginViewController::readCapabilities(const nlohmann::json& answer)
{
    Capabilities result;
    auto kind = answer.find("appServerType");
    // Only the exact string "KSV" selects that kind. A missing key, another type or any other text
    // gives "DRB".
    result.appServerType = kind != answer.end() && kind->is_string() && *kind == "KSV" ? "KSV" : "DRB";
    auto features = answer.find("featureControl");
    // Without a feature object the switches keep the initial values of Capabilities.
    if (features == answer.end() || !features->is_object())
        return result;
    auto flag = [&](const char* key) {
        auto it = features->find(key);
        // A feature is on only for a JSON true: the string "true" or the number 1 reads as false.
        // The type test comes first because get<bool> throws on other types.
        return it != features->end() && it->is_boolean() && it->get<bool>();
    };
    result.encryption = flag("passwordEncryptionWithAES");
    result.enableChangePassword = flag("enableChangePassword");
    result.enableConfCtrlInCall = flag("enableConfCtrlInCall");
    return result;
}
