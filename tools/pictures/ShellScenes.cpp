// The server, feedback, accessory and keypad screens of the shell in their main states.
#include "Scene.h"

#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "app/settings/BLEScanner.h"
#include "app/settings/FeedBackVC.h"
#include "app/settings/TarnellTimeSyncVC.h"
#include "app/signin/LoginSetServerVC.h"
#include "call/ReplyingViewController.h"
#include "platform/services/BluetoothRadio.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// The navigation controller is returned so that a scene can push further screens onto the same
// stack, as the server scene does. Other callers ignore it; the window keeps it as its root.
std::shared_ptr<ui::NavigationController> pushed(Stage& stage, const std::shared_ptr<ui::ViewController>& screen)
{
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    stage.window().setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    uitest::pump();
    return navigation;
}

// The filled screen is pushed over the empty one, so both pictures come from a single stack.
// Server and port are set before the push, while the view has not yet been shown.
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

// Text goes in through the typing helper, so the fields react as they would to a user, while the
// photos are set directly without a picker.
void sceneFeedback(Stage& stage)
{
    auto screen = std::make_shared<FeedBackVC>();
    pushed(stage, screen);
    stage.shoot("feedback-empty");
    uitest::type(*screen->textView(), "The picture froze when the second person joined the meeting.");
    // Two solid 60 by 60 images stand for photos. The second list holds one entry for each image,
    // in the same order, so the two lists must stay equal in length.
    screen->setSelectedPhotos({ ui::Image::withColor(ui::Color::rgb255(30, 120, 200), { 60, 60 }),
                                  ui::Image::withColor(ui::Color::rgb255(200, 120, 30), { 60, 60 }) },
        { { "a", {} }, { "b", {} } });
    uitest::type(*screen->contactFd(), "me@example.org");
    stage.shoot("feedback-filled");
}

// The simulated radio and the scanner are shared, so both are reset before the scene and again
// after it. The devices are added before the screen is made, so they are there to be found when it
// starts looking.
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
    pushed(stage, screen);
    uitest::pump();
    stage.shoot("accessory-list");
    // Selecting the first row through the table's own handler stands for a tap, and the pump lets
    // the connection show in the second picture.
    screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    stage.shoot("accessory-connected");
    BLEScanner::resetForTesting();
    services::BluetoothRadio::shared().reset();
}

// Calls the key handlers directly, with keys picked by index: 0 for a digit, 12 for the point and
// 3 for the letter handler. The picture then shows what the three presses echo.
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

// The dashboard on each of its tabs, missed calls dotting the history tab and a number on
// the contacts tab.
void sceneDashboard(Stage& stage)
{
    // The reset comes first and the missed-call flag after it, both before the dashboard exists,
    // so the flag is already up when the tabs are built.
    DashBoardViewController::resetForTesting();
    DashBoardViewController::retainMissingCallFlag();
    auto root = std::make_shared<RootNavigationViewController>();
    // The root's view is brought up before the dashboard is asked for.
    root->view();
    root->gotoDashboard();
    uitest::pump();
    auto dashboard = root->dashBoard();
    if (!stage.check(dashboard != nullptr, "a dashboard"))
        return;
    dashboard->didTabBadgeUpdate("3", DashBoardViewController::kContactsTab);
    // Indexed by tab number, so the names must stay in tab order and there must be at least as
    // many as kTabCount.
    const char* names[] = { "dashboard-meetings", "dashboard-history", "dashboard-contacts", "dashboard-me" };
    for (int tab = 0; tab < DashBoardViewController::kTabCount; ++tab) {
        dashboard->tabTapped(static_cast<size_t>(tab));
        stage.shoot(names[tab]);
    }
    // The flag and the shared dashboard outlive this scene's objects, so both are put back for the
    // next scene.
    DashBoardViewController::resetMissingCallFlag();
    DashBoardViewController::resetForTesting();
}

} // namespace

std::vector<Scene> shellScenes()
{
    return {
        { "server-setting", Stage::Backdrop::White, sceneServerSetting },
        { "feedback", Stage::Backdrop::White, sceneFeedback },
        { "accessory", Stage::Backdrop::White, sceneAccessory },
        { "keypad", Stage::Backdrop::White, sceneKeypad },
        { "dashboard", Stage::Backdrop::White, sceneDashboard },
    };
}

} // namespace pictures
