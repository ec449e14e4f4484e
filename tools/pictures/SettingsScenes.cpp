// The "me" tab and its settings screens: the tab, the settings list in both forms, the
// pre-sign-in list, the SIP account and network screens and the quality-of-service screen.
#include "Scene.h"

#include "app/settings/LoginSettingVC.h"
#include "app/settings/MineVC.h"
#include "app/settings/NetInformationVC.h"
#include "app/settings/QosViewController.h"
#include "app/settings/SIPSettingVC.h"
#include "app/settings/SettingVC.h"
#include "components/LoginInfo.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "zrsdk/ZRRegisterInfo.h"

namespace pictures {

namespace {

// Puts the screen above an empty first screen so that it has something to go back to. Each call
// replaces the window's root, so screens from an earlier call are not underneath.
std::shared_ptr<ui::NavigationController> pushed(Stage& stage, const std::shared_ptr<ui::ViewController>& screen)
{
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    stage.window().setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    uitest::pump();
    return navigation;
}

// Sets the current login in memory and stores nothing in the database. A screen should be built
// after this call; the scenes make a new one for each login.
void signedInAs(const std::string& account, const std::string& displayName)
{
    auto info = std::make_shared<LoginInfo>();
    info->setAccountId(1002);
    info->setAccount(account);
    info->setDisplayName(displayName);
    CloudManager::sharedInstance()->setCurrentLoginInfo(info);
}

// Takes three forms of the tab. The switches are set before each MineVC is made, and a fresh one
// is made for each picture, so no form relies on a live screen noticing a change.
void sceneMeTab(Stage& stage)
{
    signedInAs("lena.berg", "Lena Berg");
    foundation::UserDefaults::standard().setBool("enableChangePassword", true);
    pushed(stage, std::make_shared<MineVC>());
    stage.shoot("me-tab");
    // Three things change together for this picture: the password switch goes off, the invite
    // override goes on and the display name is empty.
    foundation::UserDefaults::standard().setBool("enableChangePassword", false);
    foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", "YES" } });
    signedInAs("lena.berg", "");
    pushed(stage, std::make_shared<MineVC>());
    stage.shoot("me-tab-invite-no-password");
    // An empty object drops the invite override before the root picture. The password switch is
    // not turned back on, so it is still off there.
    foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
    // A tab's own root: nothing to go back to.
    signedInAs("lena.berg", "Lena Berg");
    stage.window().setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<MineVC>()));
    uitest::pump();
    stage.shoot("me-tab-root");
}

// The stored values are written before any screen is made and stay in force for all three
// pictures.
void sceneSettings(Stage& stage)
{
    foundation::UserDefaults::standard().setString("set_Band_Wifi", "1024");
    foundation::UserDefaults::standard().setBool("set_HD", true);
    pushed(stage, std::make_shared<SettingVC>());
    stage.shoot("settings");
    auto before = std::make_shared<SettingVC>();
    // Set before the push, because pushing brings the view up and the form has to be chosen by
    // then.
    before->setIsLoginSet(true);
    pushed(stage, before);
    stage.shoot("settings-before-sign-in");
    pushed(stage, std::make_shared<LoginSettingVC>());
    stage.shoot("settings-list-before-sign-in");
}

// The register info is handed over before the network screen is made, so it has values to show.
// The scene sets no login, which is what the second picture relies on.
void sceneSipAndNetwork(Stage& stage)
{
    GlobalManager::shareManager()->setRegisterInfo(ZRRegisterInfo::make(1, 2, true, "10.0.0.5", "sip.fenwa.example"));
    pushed(stage, std::make_shared<NetInformationVC>());
    stage.shoot("network-information");
    pushed(stage, std::make_shared<SIPSettingVC>());
    stage.shoot("sip-account-signed-out");
}

// The texts for these keys are supplied as bundle overrides before the screen is made, so its
// labels and hints read as words.
void sceneQos(Stage& stage)
{
    foundation::Bundle::main().setInfoOverrides({ { "Setting.delaynormal", "Normal" }, { "Setting.lowdelay", "Low delay" },
        { "Setting.input0-7", "0-7" }, { "Setting.input0-63", "0-63" } });
    auto screen = QosViewController::fromStoryboard();
    pushed(stage, screen);
    stage.shoot("qos");
    // Calls the button's handler directly with the button as sender, in place of a tap; the pump
    // then lets the result appear before the picture.
    screen->buttonMethod(screen->pvideoBtn().get());
    uitest::pump();
    stage.shoot("qos-value");
    // The main bundle is shared by the whole process, so the overrides are dropped here to keep
    // them out of later scenes.
    foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
}

} // namespace

std::vector<Scene> settingsScenes()
{
    return {
        { "me-tab", Stage::Backdrop::White, sceneMeTab },
        { "settings", Stage::Backdrop::White, sceneSettings },
        { "sip-network", Stage::Backdrop::White, sceneSipAndNetwork },
        { "qos", Stage::Backdrop::White, sceneQos },
    };
}

} // namespace pictures
