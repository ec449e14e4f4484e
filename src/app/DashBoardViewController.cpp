/*
 * Runs the signed-in main screen: four tabs, the missed-call dot, the terminal settings timer,
 * update offers and the answers to server failures. viewDidLoad records the dashboard for
 * getInstance, joins CloudManager's delegates and then builds the tabs; each appearance restarts
 * the timer and refreshes the dot. Blocking requests go to a background queue, and a result meant
 * for the dashboard returns to the main thread through a weak reference. The remembered tab,
 * timers and tick counts are file-level variables shared by successive dashboards, so the session
 * end has to clear the record and the tab for the next sign-in.
 */
#include "app/DashBoardViewController.h"

#include "app/AppDelegate.h"
#include "app/HiddenOrShowTabBar.h"
#include "app/RootNavigationViewController.h"
#include "app/TabPlaceholderViewController.h"
#include "app/UITabBarLittleRedDotBadge.h"
#include "app/settings/MineVC.h"
#include "app/settings/AboutFenwaVC.h"
#include "components/AccountPassword.h"
#include "components/AppVersionInfo.h"
#include "components/DBManager.h"
#include "components/GetConfig.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/StringHelpers.h"
#include "components/TextTools.h"
#include "contacts/ContactViewController.h"
#include "contacts/WebContactViewController.h"
#include "controls/KWAlertView.h"
#include "meetings/HistoryListViewController.h"
#include "meetings/MeetingsInterfaces.h"
#include "controls/UIViewLoading.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"

#include <atomic>
#include <mutex>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kServerKindWeb = "KSV";
constexpr const char* kWebDirectoryStoryboard = "WebContactViewController";
constexpr const char* kWebDirectoryIdentifier = "webcontactsegue";
constexpr int32_t kTokenFailure = 1010;
constexpr int32_t kRedirected = 302;
// Seconds between the dashboard's appearance and the dialling of a waiting callee.
constexpr double kPendingDialDelay = 0.5;

// One of each for all dashboards, kept (never destroyed) for the life of the process.
// Main thread, except the record and the re-sign-in flag, which are read from anywhere.
// The record keeps its dashboard until it signs out: then the dashboard, with its tabs
// and their lists, goes once the window no longer shows it.
std::mutex gInstanceMutex;
// A reference to a heap object has no destructor to run at exit, so the order in which statics are
// torn down cannot matter to it.
std::shared_ptr<DashBoardViewController>& gInstance = *new std::shared_ptr<DashBoardViewController>;
int32_t gRememberedTab = 0;
// Firings since beginRegister; 0 means the terminal settings have still to be sent.
int32_t gRegisterTicks = 0;
std::shared_ptr<foundation::Timer>& gRegisterTimer = *new std::shared_ptr<foundation::Timer>;
int32_t gUnregisterTicks = 0;
std::shared_ptr<foundation::Timer>& gUnregisterTimer = *new std::shared_ptr<foundation::Timer>;
// Atomic because the main thread sets it and the background sign-in clears it.
std::atomic<bool> gSigningInAgain { false };

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

struct TabLook {
    const char* normal;
    const char* selected;
};
// In tab order: loadTabView pairs these with the view controllers by index, so a reordered tab
// needs its row moved too.
constexpr TabLook kTabLooks[DashBoardViewController::kTabCount] = {
    { "icon_home_normal.png", "icon_home_pressed.png" },
    { "icon_dial_normal.png", "icon_dial_press.png" },
    { "icon_contacts_normal.png", "icon_contacts_pressed.png" },
    { "icon_me_normal.png", "icon_me_pressed.png" },
};

// A picture that cannot be found gives null, and the tab goes without an icon.
std::shared_ptr<ui::Image> tabImage(const char* name, ui::Image::RenderingMode mode)
{
    auto image = ui::Image::named(name);
    return image ? image->withRenderingMode(mode) : nullptr;
}

// A tab that no screen of its own fills yet: a navigation container over a placeholder.
std::shared_ptr<ui::ViewController> placeholderTab(const char* titleKey, int tab)
{
    auto screen = std::make_shared<TabPlaceholderViewController>(
        text(titleKey), tabImage(kTabLooks[tab].normal, ui::Image::RenderingMode::AlwaysOriginal));
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    navigation->tabBarItem().setTitle(screen->title());
    return navigation;
}

// The four "."-separated parts of a version, or none.
std::optional<std::vector<std::string>> fourParts(const std::string& version)
{
    if (version.find('.') == std::string::npos)
        return std::nullopt;
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(version);
    while (std::getline(in, part, '.'))
        parts.push_back(part);
    // getline yields no empty part after a final dot, so it is added by hand: "1.2.3." becomes
    // "1", "2", "3" and "", which counts as four.
    if (!version.empty() && version.back() == '.')
        parts.emplace_back();
    if (parts.size() != 4)
        return std::nullopt;
    return parts;
}

} // namespace

DashBoardViewController::DashBoardViewController() = default;

DashBoardViewController::~DashBoardViewController()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

// Returns a copy taken under the lock, so the caller's dashboard stays alive even if a sign-out
// clears the record a moment later.
std::shared_ptr<DashBoardViewController> DashBoardViewController::getInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance;
}

void DashBoardViewController::resetForTesting()
{
    {
        // The reset may destroy the dashboard while the mutex is held. The destructor must
        // therefore not call getInstance, which would lock the same non-recursive mutex again.
        std::lock_guard lock(gInstanceMutex);
        gInstance.reset();
    }
    for (auto* timer : { &gRegisterTimer, &gUnregisterTimer }) {
        // Stopped before it is released, because dropping this pointer need not be what ends the
        // ticks.
        if (*timer)
            (*timer)->invalidate();
        timer->reset();
    }
    gRememberedTab = gRegisterTicks = gUnregisterTicks = 0;
    gSigningInAgain = false;
}

std::shared_ptr<DashBoardViewController> DashBoardViewController::self()
{
    // An unchecked cast: it relies on sharedController() returning this very object, which must
    // already be owned by a shared_ptr.
    return std::static_pointer_cast<DashBoardViewController>(sharedController());
}

int32_t DashBoardViewController::rememberedTab() { return gRememberedTab; }

bool DashBoardViewController::isSigningInAgain() { return gSigningInAgain.load(); }

// --- Set-up and appearance ---

void DashBoardViewController::registerInterfaces()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The real screens register first, and the hasStoryboard checks below then fill just the names
    // still free. In the other order a placeholder would claim a name before its real screen. The
    // checks also keep a later dashboard from registering those entries again.
    HistoryListViewController::registerInterfaceFile();
    MeetingsInterfaces::registerInterfaceFiles();
    if (!factory.hasStoryboard(kMeetingsStoryboard))
        factory.registerInitialController(kMeetingsStoryboard, [] { return placeholderTab("tab.meetings", kMeetingsTab); });
    if (!factory.hasStoryboard(kHistoryStoryboard))
        factory.registerInitialController(kHistoryStoryboard, [] { return placeholderTab("tab.history", kHistoryTab); });
    if (!factory.hasStoryboard(kContactsStoryboard))
        factory.registerInitialController(kContactsStoryboard,
            [] {
                auto contacts = std::make_shared<ContactViewController>();
                contacts->setTitle(text("contact.title"));
                return std::make_shared<ui::NavigationController>(contacts);
            });
    // The server's web directory, which the contacts tab pushes on a "KSV" server.
    if (!factory.hasStoryboard(kWebDirectoryStoryboard))
        factory.registerController(kWebDirectoryStoryboard, kWebDirectoryIdentifier,
            [] { return std::make_shared<WebContactViewController>(); });
}

void DashBoardViewController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    {
        std::lock_guard lock(gInstanceMutex);
        // The first dashboard keeps the record; another one loaded while it is there does not
        // replace it.
        if (!gInstance)
            gInstance = self();
    }
    setDelegate(static_cast<ui::TabBarControllerDelegate*>(this));
    // Comes before the version request below, so that this dashboard is already listening when the
    // answer arrives.
    addDelegate();
    // Must precede loadTabView, which ends by selecting the remembered tab; otherwise an earlier
    // dashboard's tab would come to the front.
    gRememberedTab = 0;
    loadTabView();
    CloudManager::sharedInstance()->asyncGetAppVersionInfo();
    observeCallNotifications();
    CloudManager::sharedInstance()->updateCallSpeed();
    initVideoView();
    RootNavigationViewController::sharedInstance()->setLastModifiedTime(0);
}

void DashBoardViewController::loadTabView()
{
    initTabViewControllers();
    const auto& tabs = viewControllers();
    for (size_t i = 0; i < tabs.size() && i < kTabCount; ++i) {
        auto& item = tabs[i]->tabBarItem();
        // The normal icon keeps its own colours, while the selected one is a template that takes
        // the bar's tint, the 240, 72, 72 set in initTabViewControllers.
        item.setImage(tabImage(kTabLooks[i].normal, ui::Image::RenderingMode::AlwaysOriginal));
        item.setSelectedImage(tabImage(kTabLooks[i].selected, ui::Image::RenderingMode::AlwaysTemplate));
    }
}

void DashBoardViewController::initTabViewControllers()
{
    registerInterfaces();
    auto& factory = ui::InterfaceFactory::shared();
    auto meetings = factory.instantiateInitialViewController(kMeetingsStoryboard);
    auto history = factory.instantiateInitialViewController(kHistoryStoryboard);
    auto contacts = factory.instantiateInitialViewController(kContactsStoryboard);
    if (contacts)
        contacts->tabBarItem().setTitle(text("contact.title"));
    // The one "me" tab of the dashboard.
    auto mine = std::make_shared<MineVC>();
    mine->setTitle(text("set.me"));
    auto me = std::make_shared<RootNavigationViewController>(mine);
    me->tabBarItem().setTitle(text("set.me"));
    // The order here has to agree with the tab constants and kTabLooks, since badges, selection
    // and icons all go by index.
    setViewControllers({ meetings, history, contacts, me });

    ui::TabBar::appearance().tintColor = ui::Color::rgb255(240, 72, 72);
    // The bar already exists when the shared appearance changes, so it is asked to take up the new
    // tint.
    tabBar().refresh();
    auto& app = ui::Application::shared();
    app.setStatusBarStyle(ui::StatusBarStyle::Default);
    app.setStatusBarHidden(false, false);
    // Goes through the me, contacts and history tabs, and the last call decides which one stays in
    // front. From viewDidLoad the remembered index is 0, so that is the meetings tab.
    setSelectedIndex(kMeTab);
    setSelectedIndex(kContactsTab);
    setSelectedIndex(kHistoryTab);
    setSelectedIndex(static_cast<size_t>(gRememberedTab));
}

void DashBoardViewController::viewWillAppear(bool animated)
{
    TabBarController::viewWillAppear(animated);
    // A short detour through contacts before the remembered tab; the second selection is the one
    // that stays.
    setSelectedIndex(kContactsTab);
    setSelectedIndex(static_cast<size_t>(gRememberedTab));
    // Each appearance starts the count again, so the terminal settings are sent once more on the
    // timer's first tick.
    beginRegister();
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
}

void DashBoardViewController::viewDidAppear(bool animated)
{
    TabBarController::viewDidAppear(animated);
    // Only a callee that names someone is dialled: nothing sets one today, and an empty
    // dial would still hand the call screen a nameless conference.
    if (auto* app = AppDelegate::shared(); app && !app->pendingDialoutCallee().empty()) {
        // Held weakly, so a dashboard that goes away within the half second is not kept alive and
        // nothing is dialled.
        std::weak_ptr<DashBoardViewController> weak = self();
        foundation::dispatchMainAfter(kPendingDialDelay, [weak] {
            if (auto dashboard = weak.lock())
                dashboard->performPendingDialoutCall();
        });
    }
    showBadge();
}

void DashBoardViewController::performPendingDialoutCall()
{
    auto* app = AppDelegate::shared();
    if (!app)
        return;
    // A copy, because the pending callee is cleared after the dial. Without that clearing, the
    // next appearance would dial the same person again.
    const std::string callee = app->pendingDialoutCallee();
    dialCall(callee, false, nullptr);
    app->setPendingDialoutCallee({});
}

void DashBoardViewController::addDelegate()
{
    auto cloud = CloudManager::sharedInstance();
    // Removing first keeps the dashboard listed once however often this runs; listed twice, it
    // could get each answer twice.
    cloud->removeDelegate(this);
    cloud->addDelegate(self());
}

// Refuses a tap on the tab already in front while its stack holds two or more screens, so the
// pushed screen is left as it is. At a depth of one, or coming from another tab, the selection
// goes ahead.
bool DashBoardViewController::shouldSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller)
{
    auto* navigation = dynamic_cast<ui::NavigationController*>(&controller);
    if (navigation && navigation->viewControllers().size() >= 2 && tabs.selectedViewController() == &controller)
        return false;
    return true;
}

void DashBoardViewController::didSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller)
{
    gRememberedTab = static_cast<int32_t>(tabs.selectedIndex());
    if (gRememberedTab == kContactsTab) {
        // Read from the database at each visit to contacts, so a sign-in to another kind of server
        // shows without rebuilding the tabs.
        auto account = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
        if (account && account->appServerType() == kServerKindWeb) {
            if (auto contacts = ContactViewController::sharedInstance())
                contacts->gotoWeb();
        } else if (auto web = WebContactViewController::sharedInstance()) {
            // Reached for another server kind and also when no account is stored: a web directory
            // left from an earlier server is taken off again.
            web->pop();
        }
    } else if (gRememberedTab == kMeTab) {
        // The me tab reopens at its first screen, without animation because the tab change is
        // already under way.
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(&controller))
            navigation->popToRootViewController(false);
    }
    // Switched on again at every tab change, whatever state the screen just left had put it in.
    ui::KeyboardManager::shared().setEnabled(true);
}

// Switches the tab before it looks for the navigation stack, because the push goes to whichever
// tab is selected. With a null screen, or a tab that is no navigation controller, the switch still
// stands but nothing is pushed.
void DashBoardViewController::pushViewController(const std::shared_ptr<ui::ViewController>& screen, int32_t tabIndex)
{
    setSelectedIndex(static_cast<size_t>(tabIndex));
    auto* navigation = dynamic_cast<ui::NavigationController*>(selectedViewController());
    if (!navigation || !screen)
        return;
    auto& bar = navigation->navigationBar();
    bar.setBackgroundImage(ui::Image::named("nav_bar.jpg"));
    bar.setTitleTextAttributes({ ui::Font::named("Helvetica-Bold", 17), ui::Color::whiteColor() });
    navigation->pushViewController(screen, true);
}

// --- Missed calls and badges ---

bool DashBoardViewController::hasMissedCall() { return foundation::UserDefaults::standard().integer(kMissedCallsKey) > 0; }

// The count lives in the user defaults and so outlasts the process. This method and the two after
// it change just the number; the red dot follows at the next showBadge.
void DashBoardViewController::retainMissingCallFlag()
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setInteger(kMissedCallsKey, defaults.integer(kMissedCallsKey) + 1);
    defaults.synchronize();
}

void DashBoardViewController::releaseMissingCallFlag()
{
    auto& defaults = foundation::UserDefaults::standard();
    const int64_t count = defaults.integer(kMissedCallsKey);
    // Stops at zero, so one release too many cannot cancel out a later missed call.
    if (count > 0)
        defaults.setInteger(kMissedCallsKey, count - 1);
    defaults.synchronize();
}

void DashBoardViewController::resetMissingCallFlag()
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setInteger(kMissedCallsKey, 0);
    defaults.synchronize();
}

void DashBoardViewController::showBadge()
{
    // The dot says whether there are missed calls, not how many: 1 and 12 look the same.
    if (hasMissedCall())
        UITabBarLittleRedDotBadge::showBadgeOnItemIndex(tabBar(), kHistoryTab);
    else
        UITabBarLittleRedDotBadge::removeBadgeOnItemIndex(tabBar(), kHistoryTab);
}

void DashBoardViewController::didTabBadgeUpdate(const std::string& badge, int32_t tabIndex)
{
    // Empty text and "0" both clear the badge; other text is shown as it comes.
    if (badge.empty() || badge == "0")
        removeBadgeForTabIndex(tabIndex);
    else
        addBadge(badge, tabIndex);
}

void DashBoardViewController::addBadge(const std::string& badge, int32_t tabIndex)
{
    const auto& tabs = viewControllers();
    // An index outside the tabs is ignored: with four tabs, 0 to 3 pass and -1 or 4 change
    // nothing.
    if (tabIndex < 0 || static_cast<size_t>(tabIndex) >= tabs.size())
        return;
    tabs[tabIndex]->tabBarItem().setBadgeValue(badge);
    resetAppBadge();
}

void DashBoardViewController::removeBadgeForTabIndex(int32_t tabIndex)
{
    const auto& tabs = viewControllers();
    if (tabIndex < 0 || static_cast<size_t>(tabIndex) >= tabs.size())
        return;
    tabs[tabIndex]->tabBarItem().setBadgeValue(std::nullopt);
    resetAppBadge();
}

void DashBoardViewController::resetAppBadge()
{
    // The tabs' numbers are read, as the application badge once was; nothing is set.
    int64_t total = 0;
    for (const auto& tab : viewControllers())
        total += texttools::integerValue(tab->tabBarItem().badgeValue().value_or(std::string()));
    (void)total;
}

// --- SIP terminal settings ---

void DashBoardViewController::beginRegister()
{
    // A timer still running from an earlier start would tick on for ever: it is stopped.
    if (gRegisterTimer)
        gRegisterTimer->invalidate();
    // Back to zero so that didRegister treats the next tick as the first and sends the settings.
    gRegisterTicks = 0;
    std::weak_ptr<DashBoardViewController> weak = self();
    // The timer holds the dashboard weakly and stops itself at the first tick after the dashboard
    // has gone.
    gRegisterTimer = foundation::Timer::scheduled(kRegisterInterval, true, [weak](foundation::Timer& timer) {
        if (auto dashboard = weak.lock())
            dashboard->didRegister();
        else
            timer.invalidate();
    });
}

void DashBoardViewController::beginUnRegister() { }

void DashBoardViewController::didRegister()
{
    if (gRegisterTicks > kMostRegisterTicks)
        return;
    // On the first tick the count is 0, so the settings go out and it becomes 1. On the second it
    // is 1, and the timer is stopped and dropped. One start thus sends one request, one interval
    // after beginRegister.
    if (gRegisterTicks++ <= 0) {
        CloudManager::sharedInstance()->asyncUpdateTerminalSettings();
    } else if (gRegisterTimer && gRegisterTimer->isValid()) {
        gRegisterTimer->invalidate();
        gRegisterTimer.reset();
    }
}

// Counts the tick and stops the timer at once; unlike didRegister, it sends nothing to the server.
void DashBoardViewController::didUnRegister()
{
    if (gUnregisterTicks > kMostRegisterTicks)
        return;
    ++gUnregisterTicks;
    if (gUnregisterTimer && gUnregisterTimer->isValid()) {
        gUnregisterTimer->invalidate();
        gUnregisterTimer.reset();
    }
}

// --- Version offer ---

bool DashBoardViewController::offersUpdate(const std::string& packageName, const std::string& localVersion)
{
    auto server = fourParts(packageName);
    auto local = fourParts(localVersion);
    if (!server || !local)
        return false;
    return texttools::integerValue((*local)[3]) < texttools::integerValue((*server)[3]);
}

bool DashBoardViewController::isOfferableDownloadUrl(const std::string& url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size())
        return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    const char first = url[scheme.size()];
    return first != '/' && first != '?' && first != '#' && first != '@';
}

void DashBoardViewController::didGetAppVersionInfo(const std::shared_ptr<AppVersionInfo>& info)
{
    if (!info || StringHelpers::isEmpty(info->packageName()))
        return;
    // The package name is what carries the server's version here, so it is compared with the
    // bundle's version.
    if (!offersUpdate(info->packageName(), getLocalAppVersion()))
        return;
    if (!isOfferableDownloadUrl(info->downloadUrl())) {
        QNLogWrapper::logInfo("version " + info->packageName() + " offered without an https download address");
        return;
    }
    // An offer still on screen gives way to the new one, so repeated answers do not pile up
    // alerts.
    if (updateAlert_)
        updateAlert_->dismiss();
    const std::string url = info->downloadUrl();
    // Index 1 is the second button, the one that accepts; another answer closes the offer and
    // opens nothing.
    auto open = [url](bool, int64_t index) {
        if (index == 1)
            ui::Application::shared().openURL(url);
    };
    if (info->urgentUpgrade()) {
        // An urgent update has no button for staying, and its handler ignores the arguments:
        // whichever way the alert reports back, the download page opens.
        updateAlert_ = KWAlertView::showAlertWithTitleStyle(
            text("appversion.title"), info->desc(), [url](bool, int64_t) { ui::Application::shared().openURL(url); });
    } else {
        updateAlert_ = KWAlertView::showAlertWithTitleUpdateStyle(text("appversion.title"), info->desc(),
            text("appversion.btn.stayInCurrentVersion"), text("appversion.btn.experienceNow"), nullptr, open);
        if (updateAlert_)
            updateAlert_->setTapToDismissEnabled(false);
    }
}

void DashBoardViewController::checkVersionAction()
{
    // didCompleteVersionCheck appends to this buffer, so text left from an earlier check would
    // spoil the JSON.
    responseData_.clear();
    checktheVersion();
}

void DashBoardViewController::checktheVersion()
{
    auto cloud = CloudManager::sharedInstance();
    auto account = cloud->currentLoginInfo();
    // Without a signed-in account the check ends silently: no request, no notice and no change to
    // the stored flags.
    if (!account || !account->isLogined())
        return;
    const std::string url = cloud->urlBaseV2() + "latestAppVersion?appType=iphone";
    std::weak_ptr<DashBoardViewController> weak = self();
    // Off the main thread: the request may take the transport's whole wait.
    foundation::dispatchGlobal([url, weak] {
        int32_t status = 0;
        const nlohmann::json reply = HttpUtil::httpsGet(url, {}, nullptr, status);
        // A null reply becomes empty text instead of the word "null".
        std::string body = reply.is_null() ? std::string() : reply.dump();
        // Back to the main thread, because the completion touches the response buffer and shows
        // alerts. If the dashboard has gone by then, the result is dropped.
        foundation::dispatchMain([weak, body = std::move(body), status] {
            if (auto dashboard = weak.lock())
                dashboard->didCompleteVersionCheck(body, status);
        });
    });
}

void DashBoardViewController::didCompleteVersionCheck(const std::string& body, int32_t status)
{
    auto& defaults = foundation::UserDefaults::standard();
    // Anything outside 200 to 299 is a failure, including the initial 0 that stays when no status
    // was received.
    const bool failed = status < 200 || status > 299;
    QNLogWrapper::logInfo("didCompleteWithError--" + std::string(failed ? std::to_string(status) : "(null)"));
    // Ends a check that found nothing to offer. The notice appears just when the show-alert flag
    // was set beforehand, and the flag is cleared first, so one request for it brings one notice.
    auto notNeeded = [&defaults] {
        defaults.setBool(kNeedUpdateKey, false);
        if (defaults.boolean(kShowAlertKey)) {
            defaults.setBool(kShowAlertKey, false);
            const auto title = GetConfig::getInfoPlistString("alert.dontneedupload");
            AboutFenwaVC::showNotice(title.is_string() ? title.get<std::string>() : std::string());
        }
    };
    if (failed) {
        notNeeded();
        return;
    }
    responseData_ += body;
    // Parsing without exceptions turns a malformed body into a discarded value. That is not an
    // object, so textOf finds no version and the check ends as not needed.
    const auto reply = nlohmann::json::parse(responseData_, nullptr, false);
    // A missing or null field gives no value, and a field that is not a string gives its JSON
    // text: a version sent as the number 3 is read as "3".
    auto textOf = [&reply](const char* key) {
        if (!reply.is_object() || !reply.contains(key) || reply[key].is_null())
            return std::optional<std::string>();
        const auto& value = reply[key];
        return std::optional<std::string>(value.is_string() ? value.get<std::string>() : value.dump());
    };
    const auto version = textOf("version");
    // Only a result of 1, the server being newer, goes on. Past this point a version was found, so
    // the reply is known to be an object and the contains call below is valid.
    if (!version || compareVersion(version, getLocalAppVersion()) != 1) {
        notNeeded();
        return;
    }
    auto info = std::make_shared<AppVersionInfo>();
    info->setDownloadUrl(textOf("downloadUrl").value_or(std::string()));
    info->setDesc(textOf("description").value_or(std::string()));
    if (reply.contains("publishTime") && reply["publishTime"].is_number())
        info->setPublishTime(reply["publishTime"].get<int64_t>());
    defaults.setString(kUpdateUrlKey, info->downloadUrl());
    defaults.setBool(kNeedUpdateKey, true);
    updateVersion(info, *version);
}

void DashBoardViewController::updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version)
{
    if (!isOfferableDownloadUrl(info->downloadUrl())) {
        QNLogWrapper::logInfo("下载连接地址错误");
        return;
    }
    // Copied so that the button's handler has the address without holding on to info.
    const std::string url = info->downloadUrl();
    KWAlertView::showAlertWithTitleUpdateStyle(text("appversion.title"),
        AboutFenwaVC::updateMessage(version, info->publishTime(), info->desc()),
        text("appversion.btn.stayInCurrentVersion"), text("appversion.btn.experienceNow"), nullptr,
        [url](bool, int64_t index) {
            if (index != 1)
                return;
            // Opening may fail after the user has accepted, and the outcome goes no further than
            // the log.
            ui::Application::shared().openURL(url, [](bool opened) {
                QNLogWrapper::logInfo(opened ? "打开升级下载页面" : "下载连接地址错误");
            });
        });
}

int DashBoardViewController::compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // The about screen's comparison is used, so both places agree on which version is newer.
    return AboutFenwaVC::compareVersion(a, b);
}

std::string DashBoardViewController::getLocalAppVersion()
{
    return foundation::Bundle::main().infoString("CFBundleVersion");
}

// --- Server failures and the session end ---

void DashBoardViewController::httpFailed(int32_t code)
{
    // Codes 0 and 302 put up a short notice and record the connection's state, 1010 leads to a
    // quiet new sign-in, and other codes are ignored.
    auto cloud = CloudManager::sharedInstance();
    if (code == 0 || code == kRedirected) {
        const std::string message = text(code == kRedirected ? "error.webDisconnected" : "error.unConnectedServer");
        // Tells a device without a network from a server that does not answer, and marks the one
        // that applies.
        if (PublicUtil::isNetNotLink())
            cloud->setNetworkType(0);
        else
            cloud->setServerStatus(0);
        auto& root = *view();
        // One overlay is made at the first failure and reused, so a run of failures changes the
        // text of a single notice.
        if (!HUD_)
            HUD_ = std::make_shared<ui::ProgressOverlay>(root.bounds());
        // Added again only when it is not already in this view, as after a removal from its
        // parent.
        if (HUD_->superview() != &root)
            root.addSubview(HUD_);
        HUD_->setMode(ui::ProgressOverlayMode::CustomView);
        HUD_->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
        HUD_->setDetailsLabelText(message);
        HUD_->show(true);
        HUD_->hide(true, kFailureNoticeSeconds);
        // The request that would have ended the loading view has failed, so it is taken away here.
        UIViewLoading::dismissLoadingView(root);
        cloud->closeAllTimer();
    } else if (code == kTokenFailure) {
        signInAgainSilently();
    }
}

void DashBoardViewController::signInAgainSilently()
{
    auto cloud = CloudManager::sharedInstance();
    auto account = cloud->currentLoginInfo();
    if (!account || !account->isLogined())
        return;
    // Every request that was in flight with the old token answers 1010: one sign-in
    // serves them all.
    if (gSigningInAgain.exchange(true))
        return;
    // With no stored password the sign-in is still tried, with an empty one.
    const std::string password = AccountPassword::load(account->accountId()).value_or(std::string());
    const bool encryption = foundation::UserDefaults::standard().boolean("encryption");
    const std::string name = account->account();
    const std::string server = account->server();
    // Off the main thread: the sign-in blocks for up to the transport's wait.
    foundation::dispatchGlobal([cloud, name, password, server, encryption] {
        // The block holds the cloud manager and copies of the account's values, not the dashboard,
        // so the sign-in runs to its end even if the dashboard goes.
        cloud->loginWithAccount(name, password, server, nullptr, encryption);
        // Cleared when the call returns, whatever its result, so that a later 1010 can start
        // another attempt. Left set, it would block every further one.
        gSigningInAgain = false;
    });
}

void DashBoardViewController::didLogoffWithSuccess()
{
    // Clearing the record, showing the login screen and leaving the delegates may each drop an
    // owner. This reference keeps the members valid until the method ends, and also keeps the
    // destructor from running under the lock below.
    auto keep = self(); // while this runs
    {
        // The next sign-in's dashboard is the one the screens reach, not this one.
        std::lock_guard lock(gInstanceMutex);
        // A record that already names a newer dashboard is left alone.
        if (gInstance.get() == this)
            gInstance.reset();
    }
    gRememberedTab = 0;
    // The database enters its signed-off state before the login screen appears, so that screen
    // does not start from the old session.
    DBManager::sharedInstance()->enterLogoffState();
    RootNavigationViewController::sharedInstance()->gotoLogin();
    // The last use of this object here; the local reference then lets go at the end of the method.
    CloudManager::sharedInstance()->removeDelegate(this);
    // Once this dashboard, no longer shown, has gone with its tabs, their memory goes back.
    foundation::dispatchMain([] { foundation::returnFreedMemory(); });
}

void DashBoardViewController::updateSpeaker(const foundation::Notification&) { QNLogWrapper::logInfo("updateSpeaker"); }
