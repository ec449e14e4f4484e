/*
 * Shows the visitor join form and turns its fields into a call address for the engine. viewDidLoad
 * builds the fields, the button and one overlay that starts hidden and is reused for messages.
 * Each edit of server, number or name goes through textContentChanged, which enables the button by
 * the rule in canJoin. joinMeeting trims the fields, checks them again, completes the server, and
 * then registers with the engine before placing the call. The static helpers keep these rules
 * apart from the views, so they work on plain strings.
 */
#include "app/signin/LoginVisitorsVC.h"

#include "app/signin/LoginSetServerVC.h"
#include "components/ColorHex.h"
#include "components/GetConfig.h"
#include "components/PublicUtil.h"
#include "components/TextTools.h"
#include "components/Utils.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextField.h"
#include "zrsdk/ZREngineObj.h"

namespace {

std::string trimmed(const std::string& text) { return texttools::trimWhitespaceAndNewlines(text); }

} // namespace

LoginVisitorsVC::LoginVisitorsVC() = default;

std::string LoginVisitorsVC::conferenceAddress(
    const std::string& number, const std::string& password, const std::string& server)
{
    std::string address = number;
    if (!password.empty())
        address += "*" + password;
    return address + "@" + server;
}

std::optional<std::string> LoginVisitorsVC::missingFieldMessage(
    const std::string& server, const std::string& number, const std::string& name)
{
    // Only the first gap is reported, so a form with neither number nor name asks for the number.
    // The result is a string-table key, which the caller still has to translate.
    if (server.empty())
        return "login.note.writeServerAddress";
    if (number.empty())
        return "login.note.writeConfNum";
    if (name.empty())
        return "login.note.writeName";
    return std::nullopt;
}

bool LoginVisitorsVC::canJoin(const std::string& server, const std::string& number, const std::string& name)
{
    // Trims for itself because textContentChanged passes the raw text: a name of spaces only
    // leaves the button disabled. The fields required here must stay the same as in
    // missingFieldMessage, or an enabled button would lead to a refusal.
    return !trimmed(server).empty() && !trimmed(number).empty() && !trimmed(name).empty();
}

std::string LoginVisitorsVC::defaultServer()
{
    return GetConfig::getInfoPlistAddress("Register_Server");
}

std::shared_ptr<ui::TextField> LoginVisitorsVC::field(double y, const std::string& placeholderKey)
{
    // The row keeps 30 points free on each side, so a view 375 wide gives a field of 315. The view
    // must already have its final width, as the frame is computed once here.
    const double width = view()->bounds().size.width;
    auto text = std::make_shared<ui::TextField>(ui::Rect { { 30, y }, { width - 60, 44 } });
    text->setBackgroundColor(ui::Color::white(0.95));
    text->setFont(ui::Font::systemFont(16));
    text->setPlaceholder(PublicUtil::multiLanguageString(placeholderKey));
    view()->addSubview(text);
    return text;
}

void LoginVisitorsVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    auto& root = *view();
    const double width = root.bounds().size.width;

    // The bar is hidden on this screen: the heading band carries the title and the back button.
    LoginSetServerVC::addHeading(root, PublicUtil::multiLanguageString("login.visitor.title"))
        ->addTarget(this, &LoginVisitorsVC::backVC, ui::ControlEvent::TouchUpInside);

    // The rows start 56 points apart, which leaves a gap of 12 between fields 44 high.
    serverTF_ = field(150, "login.server.placeholder");
    serverTF_->setKeyboardType(ui::KeyboardType::URL);
    confNumTF_ = field(206, "login.visitor.number");
    confNumTF_->setKeyboardType(ui::KeyboardType::NumberPad);
    confNameTF_ = field(262, "login.visitor.name");
    confPwdTF_ = field(318, "login.visitor.password");
    confPwdTF_->setKeyboardType(ui::KeyboardType::NumberPad);
    confPwdTF_->setSecureTextEntry(true);

    joinBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 392 }, { width - 60, 44 } });
    joinBtn_->setTitle(PublicUtil::multiLanguageString("login.visitor.join"));
    joinBtn_->addTarget(this, &LoginVisitorsVC::joinMeeting, ui::ControlEvent::TouchUpInside);
    root.addSubview(joinBtn_);

    // Added after the fields and the button so that it lies above them. joinMeeting only changes
    // its text and shows it again.
    HUD_ = std::make_shared<ui::ProgressOverlay>(root.bounds());
    HUD_->setMode(ui::ProgressOverlayMode::CustomView);
    HUD_->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    root.addSubview(HUD_);

    confNameTF_->setText(Utils::judgeString(foundation::Device::current().name()));
    const std::string server = defaultServer();
    if (!server.empty())
        serverTF_->setText(server);

    root.setBackgroundColor(ui::Color::white(1));
    // The configured value is JSON and may be missing or of another type. Asking it for a string
    // without this check would throw, so anything else becomes an empty colour text.
    const auto color = GetConfig::getInfoPlistString("ButtonDefalutColor");
    joinBtn_->setBackgroundColor(ColorHex::colorWithHexString(color.is_string() ? color.get<std::string>() : ""));

    // Run once by hand, after the device name and default server are filled in, so the button's
    // first state matches the prefilled text. The password field is not followed because it is
    // optional and canJoin ignores it.
    textContentChanged();
    for (const auto& text : { serverTF_, confNumTF_, confNameTF_ })
        text->addTarget(this, &LoginVisitorsVC::textContentChanged, ui::ControlEvent::EditingChanged);
}

void LoginVisitorsVC::viewWillAppear(bool animated)
{
    MineSuperVC::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(true, animated);
        nav->navigationBar().setTintColor(ui::Color::white(1));
        nav->navigationBar().setTitleTextAttributes({ ui::Font::boldSystemFont(17), ui::Color::white(1) });
        // The bar is hidden, so the swipe from the edge is the way back besides the button.
        if (auto* swipe = nav->interactivePopGestureRecognizer()) {
            swipe->setEnabled(true);
            swipe->setDelegate(this);
        }
    }
}

void LoginVisitorsVC::textContentChanged()
{
    LoginSetServerVC::setButtonEnabled(
        *joinBtn_, canJoin(serverTF_->text(), confNumTF_->text(), confNameTF_->text()));
}

void LoginVisitorsVC::joinMeeting()
{
    const std::string server = trimmed(serverTF_->text());
    const std::string number = trimmed(confNumTF_->text());
    const std::string name = trimmed(confNameTF_->text());
    // A password of blanks only becomes empty here, and so adds no "*" part to the address.
    const std::string password = trimmed(confPwdTF_->text());
    // The check is repeated because joinMeeting is public and can be called without the button. It
    // comes before the server is completed, so an empty server is still seen as empty.
    if (auto missing = missingFieldMessage(server, number, name)) {
        HUD_->setDetailsLabelText(PublicUtil::multiLanguageString(*missing));
        HUD_->show(true);
        HUD_->hide(true, 3);
        return;
    }
    const std::string address = conferenceAddress(number, password, LoginSetServerVC::completedServer(server));
    auto manager = GlobalManager::shareManager();
    // A fresh user name for every join; the call does not wait for the registration.
    manager->zrengiObj()->registerSIPServer("", name, Utils::uuid(), "", "tls");
    manager->anonymouseCallWithUserName(name, address, true);
}

void LoginVisitorsVC::backVC()
{
    // There is nothing to pop when the screen is shown outside a navigation controller.
    if (auto* nav = navigationController())
        nav->popViewController(true);
}
