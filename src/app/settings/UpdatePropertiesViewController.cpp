/*
 * Edits one contact value of the signed-in account: mobile number, email or telephone, chosen by
 * upType_. Three text fields share one place, and viewDidAppear shows the one that fits and fills
 * it. Saving sends a full User built from the account with the typed value laid over it. The
 * server's answer comes back through didUpdateUser, which copies the accepted values into the
 * local account and pops the screen, or shows the refusal.
 */
#include "app/settings/UpdatePropertiesViewController.h"

#include "app/ViewControllerCustom.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"

std::shared_ptr<UpdatePropertiesViewController> UpdatePropertiesViewController::fromStoryboard()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The storyboard name is registered on first use only; later calls reuse the registered maker.
    if (!factory.hasStoryboard(kStoryboard))
        factory.registerInitialController(kStoryboard, [] { return std::make_shared<UpdatePropertiesViewController>(); });
    return std::dynamic_pointer_cast<UpdatePropertiesViewController>(factory.instantiateInitialViewController(kStoryboard));
}

UpdatePropertiesViewController::UpdatePropertiesViewController() = default;

// Takes the screen off the server client's delegates, matching the addDelegate in viewDidLoad.
UpdatePropertiesViewController::~UpdatePropertiesViewController() { CloudManager::sharedInstance()->removeDelegate(this); }

void UpdatePropertiesViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto& root = *view();
    root.setBackgroundColor(ui::Color::rgb255(239, 239, 244));
    const double width = root.bounds().size.width;
    // All fields get the same frame, as only one is meant to be visible; they differ in keyboard.
    auto field = [&](ui::KeyboardType keyboard) {
        auto text = std::make_shared<ui::TextField>(ui::Rect { { 0, 20 }, { width, 45 } });
        text->setBackgroundColor(ui::Color::white(1));
        text->setFont(ui::Font::systemFont(16));
        text->setKeyboardType(keyboard);
        root.addSubview(text);
        return text;
    };
    mobileNumTF_ = field(ui::KeyboardType::PhonePad);
    emailTF_ = field(ui::KeyboardType::EmailAddress);
    cellPhoneTF_ = field(ui::KeyboardType::PhonePad);
    ViewControllerCustom::createRightItemWithTitle(
        *this, PublicUtil::multiLanguageString("set.user.save"), &UpdatePropertiesViewController::saveUserData);
    ViewControllerCustom::createBackItem(*this);
    // Held weakly by the server client, so it hears only while it lives.
    CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
}

void UpdatePropertiesViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Ties each type to its title, field and starting value, so the loops below treat the three
    // alike. The values are pointers to the members, not copies.
    const struct {
        const char* type;
        const char* titleKey;
        std::shared_ptr<ui::TextField> field;
        const std::string* value;
    } kinds[] = {
        { kMobile, "set.user.cellphone", mobileNumTF_, &mobileNumValue_ },
        { kEmail, "set.user.email", emailTF_, &emailValue_ },
        { kCell, "set.user.telephone", cellPhoneTF_, &cellPhoneValue_ },
    };
    bool known = false;
    for (const auto& kind : kinds)
        known = known || upType_ == kind.type;
    // An unknown type leaves the title, the texts and the visibility of the fields as they are.
    if (!known)
        return;
    for (const auto& kind : kinds) {
        const bool shown = upType_ == kind.type;
        kind.field->setHidden(!shown);
        if (shown) {
            setTitle(PublicUtil::multiLanguageString(kind.titleKey));
            // This runs on each appearance, so the field goes back to the starting value whenever
            // the screen comes up again.
            kind.field->setText(*kind.value);
        }
    }
}

// Copies the account's profile into a new User, so edits made before the server agrees don't touch
// the account itself.
std::shared_ptr<User> UpdatePropertiesViewController::userFromAccount(const LoginInfo& info)
{
    auto user = std::make_shared<User>();
    user->setUserId(info.accountId());
    user->setName(info.name());
    user->setDisplayName(info.displayName());
    user->setCellphone(info.cellphone());
    user->setEmail(info.email());
    user->setTelephone(info.telephone());
    user->setSipUserName(info.sipUserName());
    user->setSipAuthName(info.sipAuthName());
    user->setSipPassword(info.sipPassword());
    user->setVmr(info.vmr());
    user->setCompany(info.company());
    user->setSystemManager(info.systemmanager());
    return user;
}

void UpdatePropertiesViewController::saveUserData()
{
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    // Without a signed-in account there is nothing to build the update from, so nothing is sent.
    if (!info)
        return;
    // An empty field means "keep what the account has". When only the email is edited, the two
    // hidden fields hold no text and their numbers go out unchanged; emptying the visible field
    // likewise keeps the old value.
    auto orCurrent = [](const std::string& typed, const std::string& current) { return typed.empty() ? current : typed; };
    // The rest of the profile travels as the account has it, so the update keeps it.
    auto user = userFromAccount(*info);
    user->setCellphone(orCurrent(mobileNumTF_->text(), info->cellphone()));
    user->setEmail(orCurrent(emailTF_->text(), info->email()));
    user->setTelephone(orCurrent(cellPhoneTF_->text(), info->telephone()));
    CloudManager::sharedInstance()->asyncUpdateUser(user);
}

void UpdatePropertiesViewController::didUpdateUser(const nlohmann::json& reply, int32_t status)
{
    // Success takes both a 2xx status and a JSON object: a 204 with no body goes to the refusal
    // below.
    if (status >= 200 && status <= 299 && reply.is_object()) {
        auto user = User::createModelFromDic(reply);
        // The account is updated from the server's reply, not from the typed text, so it holds
        // what was really accepted. If the account is gone or the reply gives no user, the copy is
        // skipped but the screen still closes.
        if (auto record = CloudManager::sharedInstance()->currentLoginInfo(); record && user) {
            record->setName(user->name());
            record->setTelephone(user->telephone());
            record->setCellphone(user->cellphone());
            record->setEmail(user->email());
        }
        if (auto* nav = navigationController())
            nav->popViewController(true);
        return;
    }
    // Passing true raises an alert even when the reply carries no error text, so a failed save is
    // never silent.
    showRefusal(reply, true);
}

void UpdatePropertiesViewController::showRefusal(const nlohmann::json& reply, bool withoutText)
{
    // The object check comes first because the key lookup only makes sense on an object; an
    // errorInfo that isn't a string counts as missing.
    const bool hasInfo = reply.is_object() && reply.contains("errorInfo") && reply["errorInfo"].is_string();
    if (!hasInfo && !withoutText)
        return;
    auto alert = std::make_shared<ui::AlertView>("", hasInfo ? reply["errorInfo"].get<std::string>() : std::string(),
        nullptr, PublicUtil::multiLanguageString("alert.button.ok"));
    alert->show();
}
