// The server's meetings page and web directory ("KSV" servers) while they load and after
// a load failed. The pages themselves are the server's; the stand-in draws none.
#include "Scene.h"

#include "contacts/WebContactViewController.h"
#include "meetings/MeetingsInterfaces.h"
#include "meetings/SessionViewController.h"

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace pictures {

namespace {

// The table is emptied before the save, which leaves this account as its one login record. The
// helpers below call it before they build their screens, so the server type is already stored when
// a screen looks for it.
void storeKsvAccount()
{
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1001);
    account->setServer("conf.fenwa.example");
    account->setAppServerType("KSV");
    account->setUrlSuffixForMobile("/mobile/#/");
    auto db = DBManager::sharedInstance();
    db->cleanTableData<LoginInfo>();
    db->saveData(*account);
}

// The screen as the first tab of a tab container in the window.
template <class Screen> void showInTab(Stage& stage, const std::shared_ptr<Screen>& screen, const char* title)
{
    // The title is set on the navigation controller because that is the tab's direct child. Layout
    // comes before settling, so that work started by the first layout is also waited for.
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    navigation->tabBarItem().setTitle(title);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({ navigation });
    stage.window().setRootViewController(tabs);
    stage.window().layoutIfNeeded();
    Stage::settle();
}

// Fails the load through the simulated content behind the web view, then settles so the page can
// react. The web view is dereferenced at once, so callers check it for null first. Without
// simulated content nothing fails, and the page is pictured as it stands.
void failLoad(const ServerPage& page)
{
    if (auto* content = ui::SimulatedWebContent::of(*page.wbWebView()))
        content->failProvisionalLoad("The Internet connection appears to be offline.");
    Stage::settle();
}

// The prefix goes in front of each picture name, so "meetings-page-loading" is saved as
// "server-meetings-page-loading". Interface files are registered and the account stored before the
// screen is made.
std::shared_ptr<SessionViewController> showMeetingsPage(Stage& stage)
{
    stage.setPrefix("server-");
    MeetingsInterfaces::registerInterfaceFiles();
    storeKsvAccount();
    auto screen = std::make_shared<SessionViewController>();
    showInTab(stage, screen, "Meetings");
    return screen;
}

// The page is pushed over a plain root instead of being the root itself, so it appears with a way
// back. The root has a navigation controller only once showInTab has run, which fixes the order
// here.
std::shared_ptr<WebContactViewController> showDirectory(Stage& stage)
{
    stage.setPrefix("server-");
    storeKsvAccount();
    auto root = std::make_shared<ui::ViewController>();
    showInTab(stage, root, "Contacts");
    auto page = std::make_shared<WebContactViewController>();
    root->navigationController()->pushViewController(page, false);
    stage.window().layoutIfNeeded();
    Stage::settle();
    return page;
}

// Nothing answers or fails the load here, so the picture shows the page still waiting. A missing
// web view is counted as a failure and no picture is taken.
void sceneMeetingsLoading(Stage& stage)
{
    auto screen = showMeetingsPage(stage);
    if (stage.check(screen->wbWebView() != nullptr, "meetings page"))
        stage.shoot("meetings-page-loading");
}

// Starts from the same loading state and fails it afterwards. The early return keeps failLoad from
// being handed a page without a web view.
void sceneMeetingsFailed(Stage& stage)
{
    auto screen = showMeetingsPage(stage);
    if (!stage.check(screen->wbWebView() != nullptr, "meetings page"))
        return;
    failLoad(*screen);
    stage.shoot("meetings-page-failed");
}

void sceneDirectoryLoading(Stage& stage)
{
    auto page = showDirectory(stage);
    if (stage.check(page->wbWebView() != nullptr, "directory page"))
        stage.shoot("directory-page-loading");
}

// Same steps as the failed meetings page, but on the pushed directory.
void sceneDirectoryFailed(Stage& stage)
{
    auto page = showDirectory(stage);
    if (!stage.check(page->wbWebView() != nullptr, "directory page"))
        return;
    failLoad(*page);
    stage.shoot("directory-page-failed");
}

} // namespace

// Loading and failed are separate scenes, each bringing up its page anew, so a failure never
// colours a loading picture.
std::vector<Scene> serverPageScenes()
{
    return {
        { "meetings-page-loading", Stage::Backdrop::White, sceneMeetingsLoading },
        { "meetings-page-failed", Stage::Backdrop::White, sceneMeetingsFailed },
        { "directory-page-loading", Stage::Backdrop::White, sceneDirectoryLoading },
        { "directory-page-failed", Stage::Backdrop::White, sceneDirectoryFailed },
    };
}

} // namespace pictures
