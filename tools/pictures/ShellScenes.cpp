// The shell's screens in their main states: server setting, visitor join, personal
// information, the choosers, about, agreement and invitation, feedback, accessory and keypad.
#include "Scene.h"

#include "app/MineSuperVC.h"
#include "app/settings/AboutFenwaVC.h"
#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "app/settings/BLEScanner.h"
#include "app/settings/InviteFriendVC.h"
#include "app/settings/QosSettingViewController.h"
#include "app/settings/ServiceWebVC.h"
#include "app/settings/SpeedSettingVC.h"
#include "app/settings/UserVC.h"
#include "app/signin/LoginVisitorsVC.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ActionSheet.h"
#include "server/CloudManager.h"
#include "app/settings/FeedBackVC.h"
#include "app/settings/TarnellTimeSyncVC.h"
#include "app/signin/LoginSetServerVC.h"
#include "app/signin/LoginViewController.h"
#include "app/signin/PersonalInfoController.h"
#include "app/signin/PersonalInfoNextController.h"
#include "app/signin/UpdatePasswordViewController.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "call/ReplyingViewController.h"
#include "platform/services/BluetoothRadio.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

std::shared_ptr<ui::NavigationController> pushed(Stage& stage, const std::shared_ptr<ui::ViewController>& screen)
{
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    stage.window().setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    uitest::pump();
    return navigation;
}

// Under a first screen of the "me" tab, whose bar look the pushed screen keeps.
std::shared_ptr<ui::NavigationController> pushedInMeTab(Stage& stage, const std::shared_ptr<ui::ViewController>& screen)
{
    auto first = std::make_shared<MineSuperVC>();
    auto navigation = std::make_shared<ui::NavigationController>(first);
    stage.window().setRootViewController(navigation);
    uitest::pump();
    first->setMineNav();
    navigation->pushViewController(screen, false);
    uitest::pump();
    return navigation;
}

void sceneServerSetting(Stage& stage)
{
    auto empty = std::make_shared<LoginSetServerVC>();
    auto navigation = pushed(stage, empty);
    stage.shoot("server-setting-empty");
    auto filled = std::make_shared<LoginSetServerVC>();
    filled->setServerStr(std::string("meet.example.org"));
    filled->setPortStr(std::string("8443"));
    navigation->pushViewController(filled, false);
    uitest::pump();
    stage.shoot("server-setting-filled");
}

void sceneVisitor(Stage& stage)
{
    foundation::Device::current().setName("Lena's phone");
    auto screen = std::make_shared<LoginVisitorsVC>();
    pushed(stage, screen);
    stage.shoot("visitor-join");
    screen->serverTF()->setText("meet");
    screen->confNumTF()->setText("8001");
    screen->textContentChanged();
    screen->confNameTF()->setText("");
    screen->joinMeeting();
    uitest::pump();
    stage.shootNow("visitor-join-missing-name");
}

void scenePersonal(Stage& stage)
{
    auto info = std::make_shared<LoginInfo>();
    info->setAccountId(1002);
    info->setAccount("lena.berg");
    info->setName("Lena Berg");
    info->setDisplayName("Lena Berg");
    info->setCellphone("+49 151 0000 1002");
    info->setTelephone("5002");
    info->setEmail("lena.berg@fenwa.example");
    CloudManager::sharedInstance()->setCurrentLoginInfo(info);
    auto screen = std::make_shared<UserVC>();
    pushedInMeTab(stage, screen);
    uitest::pump();
    stage.shoot("personal-info");
    screen->showNameDialog();
    stage.shoot("personal-info-name");
    screen->nameAlert()->dismiss(0, false);
    uitest::pump();
    screen->showAvatarMenu();
    stage.shoot("personal-info-avatar-menu");
    screen->actionSheet()->dismiss(2, false);
    uitest::pump();
    screen->showLogoutMenu();
    stage.shoot("personal-info-logout-menu");
    screen->actionSheet()->dismiss(1, false);
    CloudManager::sharedInstance()->setCurrentLoginInfo(nullptr);
}

void sceneChoosers(Stage& stage)
{
    auto overview = std::make_shared<SpeedSettingVC>();
    auto navigation = pushed(stage, overview);
    stage.shoot("rate-overview");
    overview->didSelectRowAtIndexPath(*overview->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    stage.shoot("rate-list");
    navigation->pushViewController(QosSettingViewController::fromStoryboard(), false);
    uitest::pump();
    stage.shoot("qos-chooser");
}

void sceneAbout(Stage& stage)
{
    foundation::Bundle::main().setInfoOverrides({ { "HideUserLicense", "NO" } });
    CloudManager::sharedInstance()->setServerAddress("meet.example.org");
    auto about = std::make_shared<AboutFenwaVC>();
    auto navigation = pushed(stage, about);
    stage.shoot("about");
    auto page = std::make_shared<ServiceWebVC>();
    navigation->pushViewController(page, false);
    uitest::pump();
    page->progressChanged(0.6);
    stage.shootNow("agreement-loading");
    auto invite = std::make_shared<InviteFriendVC>();
    navigation->pushViewController(invite, false);
    uitest::pump();
    stage.shoot("invite");
    CloudManager::sharedInstance()->setServerAddress("");
    foundation::Bundle::main().setInfoOverrides(nlohmann::json::object());
}

void sceneFeedback(Stage& stage)
{
    auto screen = std::make_shared<FeedBackVC>();
    pushedInMeTab(stage, screen);
    stage.shoot("feedback-empty");
    uitest::type(*screen->textView(), "The picture froze when the second person joined the meeting.");
    screen->setSelectedPhotos({ ui::Image::withColor(ui::Color::rgb255(30, 120, 200), { 60, 60 }),
                                  ui::Image::withColor(ui::Color::rgb255(200, 120, 30), { 60, 60 }) },
        { { "a", {} }, { "b", {} } });
    uitest::type(*screen->contactFd(), "me@example.org");
    stage.shoot("feedback-filled");
}

void sceneAccessory(Stage& stage)
{
    services::BluetoothRadio::shared().reset();
    BLEScanner::resetForTesting();
    services::BluetoothRadio::Device spec;
    spec.name = "Tarnell-01";
    services::BluetoothRadio::shared().addDevice(spec);
    spec.name = "Tarnell-Kitchen";
    services::BluetoothRadio::shared().addDevice(spec);
    auto screen = std::make_shared<TarnellTimeSyncVC>();
    pushedInMeTab(stage, screen);
    uitest::pump();
    stage.shoot("accessory-list");
    screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    stage.shoot("accessory-connected");
    BLEScanner::resetForTesting();
    services::BluetoothRadio::shared().reset();
}

void sceneKeypad(Stage& stage)
{
    auto keypad = std::make_shared<ReplyingViewController>();
    stage.window().setRootViewController(keypad);
    uitest::pump();
    keypad->appendNumOne(*keypad->key(0));
    keypad->appendPoint(*keypad->key(12));
    keypad->appendA(*keypad->key(3));
    stage.shoot("keypad-echo");
}

// The account of a first sign-in, as the server client holds it.
void storeAccount()
{
    LoginInfo info;
    info.setAccountId(1002);
    info.setAccount("lena.berg");
    info.setDisplayName("Lena Berg");
    info.setCellphone("+4915100001002");
    info.setEmail("lena.berg@fenwa.example");
    DBManager::sharedInstance()->saveData(info);
    foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWiFi);
    NetworkStatusMonitor::getInstance()->updateNetworkStatus();
}

void sceneSignInWithoutServer(Stage& stage)
{
    GlobalManager::shareManager()->setServer("");
    auto screen = std::make_shared<LoginViewController>();
    stage.window().setRootViewController(std::make_shared<ui::NavigationController>(screen));
    uitest::pump();
    uitest::type(*screen->accountTF(), "lena.berg");
    uitest::type(*screen->pwdTF(), "Fenwa#2024");
    uitest::tap(*screen->loginBtn());
    stage.shoot("signin-no-server-alert");
    screen->serverAlert()->dismiss(0, false);
    uitest::pump();
}

void sceneVoluntaryPasswordChange(Stage& stage)
{
    storeAccount();
    GlobalManager::shareManager()->setAppServerType("DRB");
    auto screen = std::make_shared<UpdatePasswordViewController>();
    screen->setOldPassword("Fenwa#2024");
    pushed(stage, screen);
    stage.shoot("password-change-empty");
    uitest::type(*screen->passwordLabel(), "abc d");
    uitest::type(*screen->rePasswordLabel(), "abc d");
    screen->updatePassword();
    stage.shoot("password-change-format-alert");
}

void sceneFirstPassword(Stage& stage)
{
    storeAccount();
    auto screen = std::make_shared<PersonalInfoController>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    stage.window().setRootViewController(navigation);
    uitest::pump();
    stage.shoot("first-signin-password-empty");
    uitest::type(*screen->passwordField(), "abcd");
    uitest::type(*screen->confirmPasswordField(), "abce");
    stage.window().endEditing(true);
    stage.shoot("first-signin-password-filled");
    screen->doUpdatePassword();
    stage.shoot("first-signin-password-mismatch");
}

void sceneFirstProfile(Stage& stage)
{
    storeAccount();
    auto screen = std::make_shared<PersonalInfoNextController>();
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    stage.window().setRootViewController(navigation);
    uitest::pumpUntil([&] { return screen->portraitImageView()->image() != nullptr; });
    stage.shoot("first-signin-profile");
    screen->editPortrait();
    stage.shoot("first-signin-portrait-sheet");
}

// The dashboard on each of its tabs, missed calls dotting the history tab and a number on
// the contacts tab.
void sceneDashboard(Stage& stage)
{
    DashBoardViewController::resetForTesting();
    DashBoardViewController::retainMissingCallFlag();
    auto root = std::make_shared<RootNavigationViewController>();
    root->view();
    root->gotoDashboard();
    uitest::pump();
    auto dashboard = root->dashBoard();
    if (!stage.check(dashboard != nullptr, "a dashboard"))
        return;
    dashboard->didTabBadgeUpdate("3", DashBoardViewController::kContactsTab);
    const char* names[] = { "dashboard-meetings", "dashboard-history", "dashboard-contacts", "dashboard-me" };
    for (int tab = 0; tab < DashBoardViewController::kTabCount; ++tab) {
        dashboard->tabTapped(static_cast<size_t>(tab));
        stage.shoot(names[tab]);
    }
    DashBoardViewController::resetMissingCallFlag();
    DashBoardViewController::resetForTesting();
}

} // namespace

std::vector<Scene> shellScenes()
{
    return {
        { "server-setting", Stage::Backdrop::White, sceneServerSetting },
        { "visitor", Stage::Backdrop::White, sceneVisitor },
        { "personal", Stage::Backdrop::White, scenePersonal },
        { "choosers", Stage::Backdrop::White, sceneChoosers },
        { "about", Stage::Backdrop::White, sceneAbout },
        { "feedback", Stage::Backdrop::White, sceneFeedback },
        { "accessory", Stage::Backdrop::White, sceneAccessory },
        { "keypad", Stage::Backdrop::White, sceneKeypad },
        { "signin-no-server", Stage::Backdrop::White, sceneSignInWithoutServer },
        { "password-change", Stage::Backdrop::White, sceneVoluntaryPasswordChange },
        { "first-password", Stage::Backdrop::White, sceneFirstPassword },
        { "first-profile", Stage::Backdrop::White, sceneFirstProfile },
        { "dashboard", Stage::Backdrop::White, sceneDashboard },
    };
}

} // namespace pictures
