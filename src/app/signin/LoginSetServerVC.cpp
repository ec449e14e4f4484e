/*
 * Edits the host and port of the sign-in server and hands them to the shared GlobalManager as one
 * text. Values given through the setters must arrive before the view loads, because viewDidLoad
 * copies them into the fields once. Typing runs textContentChanged, which decides whether
 * finishAction can be tapped. finishAction trims both texts, completes the host, stores the
 * result, posts "setServerFinish" and pops the screen, while backVC pops without storing. The
 * static helpers keep no state and need no instance.
 */
#include "app/signin/LoginSetServerVC.h"

#include "components/ColorHex.h"
#include "components/GetConfig.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

LoginSetServerVC::LoginSetServerVC() = default;

// Takes the span from the first to the last character that is neither a space nor a tab, so inner
// blanks and newlines stay. " meet\t" has its first such character at 1 and its last at 4, which
// gives substr(1, 4), "meet".
std::string LoginSetServerVC::trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    // Text of blanks alone has no such character; without this exit, substr would start at npos
    // and throw.
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// With the suffix "corp.lan", "meet" becomes "meet.corp.lan", while "meet.lan" already has a dot
// and is returned unchanged.
std::string LoginSetServerVC::completedServer(const std::string& server)
{
    if (server.empty() || server.find('.') != std::string::npos)
        return server;
    const auto suffix = GetConfig::getInfoPlistString(kDomainSuffixKey);
    // The configuration value is JSON, and reading a non-string as std::string would throw, so the
    // type is checked before the content.
    if (!suffix.is_string() || suffix.get<std::string>().empty())
        return server;
    return server + "." + suffix.get<std::string>();
}

void LoginSetServerVC::setButtonEnabled(ui::Button& button, bool enabled)
{
    button.setEnabled(enabled);
    button.setAlpha(enabled ? 1.0 : 0.5);
}

std::shared_ptr<ui::Button> LoginSetServerVC::addHeading(ui::View& root, const std::string& title)
{
    const double width = root.bounds().size.width;
    auto band = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { width, 130 } });
    band->setBackgroundColor(ui::Color::rgb255(49, 49, 49));
    root.addSubview(band);
    auto heading = std::make_shared<ui::Label>(ui::Rect { { 30, 80 }, { width - 60, 30 } });
    heading->setText(title);
    heading->setFont(ui::Font::boldSystemFont(22));
    heading->setTextColor(ui::Color::white(1));
    root.addSubview(heading);
    auto back = std::make_shared<ui::Button>(ui::Rect { { 10, 30 }, { 42, 40 } });
    back->setImage(ui::Image::named("icon_back"));
    back->setAccessibilityLabel("back");
    root.addSubview(back);
    return back;
}

void LoginSetServerVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(ui::Color::white(1));
    const double width = root.bounds().size.width;

    addHeading(root, PublicUtil::multiLanguageString("login.set.server"))
        ->addTarget(this, &LoginSetServerVC::backVC, ui::ControlEvent::TouchUpInside);

    serverText_ = std::make_shared<ui::TextField>(ui::Rect { { 30, 150 }, { width - 60, 44 } });
    serverText_->setKeyboardType(ui::KeyboardType::URL);
    serverText_->setBackgroundColor(ui::Color::white(0.95));
    serverText_->setPlaceholder(PublicUtil::multiLanguageString("login.server.placeholder"));
    serverText_->addTarget(this, &LoginSetServerVC::textContentChanged, ui::ControlEvent::EditingChanged);
    root.addSubview(serverText_);

    portText_ = std::make_shared<ui::TextField>(ui::Rect { { 30, 210 }, { width - 60, 44 } });
    portText_->setKeyboardType(ui::KeyboardType::NumberPad);
    portText_->setBackgroundColor(ui::Color::white(0.95));
    portText_->setPlaceholder(PublicUtil::multiLanguageString("login.port.placeholder"));
    root.addSubview(portText_);

    finishBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 290 }, { width - 60, 44 } });
    finishBtn_->setTitle(PublicUtil::multiLanguageString("login.set.finish"));
    const auto color = GetConfig::getInfoPlistString("ButtonDefalutColor");
    finishBtn_->setBackgroundColor(ColorHex::colorWithHexString(color.is_string() ? color.get<std::string>() : ""));
    finishBtn_->addTarget(this, &LoginSetServerVC::finishAction, ui::ControlEvent::TouchUpInside);
    root.addSubview(finishBtn_);

    // A missing value shows as an empty field. The button's first state comes from whether a
    // server was handed over; after that it follows the typed text.
    serverText_->setText(serverStr_.value_or(""));
    portText_->setText(portStr_.value_or(""));
    setButtonEnabled(*finishBtn_, serverStr_.has_value());
}

void LoginSetServerVC::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(true, animated);
        nav->navigationBar().setTintColor(ui::Color::white(1));
    }
}

void LoginSetServerVC::textContentChanged()
{
    // Judges the trimmed text, the same form finishAction uses, so blanks alone leave the button
    // disabled. The port is optional and has no say here.
    setButtonEnabled(*finishBtn_, !trimmed(serverText_->text()).empty());
}

void LoginSetServerVC::finishAction()
{
    // The suffix is added before the port is joined: "meet" and "8443" with the suffix "corp.lan"
    // give "meet.corp.lan:8443". An empty port adds no colon.
    const std::string server = completedServer(trimmed(serverText_->text()));
    const std::string port = trimmed(portText_->text());
    auto manager = GlobalManager::shareManager();
    manager->setServer(port.empty() ? server : server + ":" + port);
    // The port always travels inside the server text.
    manager->setPort("");
    // Posted only after the manager holds the new server, because the sign-in screen's observer
    // reads it back from there.
    foundation::NotificationCenter::defaultCenter().post("setServerFinish");
    if (auto* nav = navigationController())
        nav->popViewController(true);
}

void LoginSetServerVC::backVC()
{
    if (auto* nav = navigationController())
        nav->popViewController(true);
}
