/*
 * Runs the meetings screen, which shows one of two faces: a native list of meeting cards or the
 * server's own web page laid over everything. viewDidLoad builds the views for both, and
 * viewWillAppear picks the face from the server type in the stored login. For the native face the
 * screen registers with CloudManager, whose replies arrive in didFetchConferences. That method
 * refills confList_ and the sorted dataSource_, and the table reads dataSource_ by section. Page
 * messages reach didReceivePageMessage, while opening a card goes through prepareForSegue, which
 * hands the form a private copy. Version offers and cancel failures share lastAlert_, so a new one
 * replaces the last.
 */
#include "meetings/SessionViewController.h"

#include "app/settings/MineVC.h"

#include "meetings/ConfCell.h"
#include "meetings/MeetingInvitation.h"
#include "meetings/ScheduleMeetingController.h"

#include "app/HiddenOrShowTabBar.h"
#include "app/RootNavigationViewController.h"
#include "app/ViewControllerCustom.h"
#include "app/settings/AboutFenwaVC.h"
#include "components/AppVersionInfo.h"
#include "components/ColorHex.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/ZRUtils.h"
#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "controls/KWAlertView.h"
#include "controls/PopTool.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/Timer.h"
#include "platform/services/WXApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <mutex>

namespace {

// Guards the slot below in sharedInstance, resetForTesting and viewDidLoad. It is not recursive,
// so code that holds it must not call sharedInstance.
std::mutex gInstanceMutex;
std::shared_ptr<SessionViewController>& instanceSlot()
{
    // Made on first use and never deleted, so no static destructor releases the screen while the
    // process is shutting down.
    static auto* slot = new std::shared_ptr<SessionViewController>;
    return *slot;
}

// Rank of a meeting in the list, lowest first: 0 ongoing, 1 approved, 2 for every other status,
// unknown ones included.
int groupOf(const Conference& conference)
{
    if (conference.status() == "ONGOING")
        return 0;
    if (conference.status() == "APPROVED")
        return 1;
    return 2;
}

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// The list with copies of its invitee records: the form writes into them.
ModelList ownedInvitees(const ModelList& list)
{
    ModelList out;
    // An item that holds no model record, or a record of neither type, is passed on as it is,
    // still shared with the source list. Copies are made with the concrete type, so the fields of
    // ConfUser and ConfContact are kept.
    for (const auto& item : list.items()) {
        const auto* record = std::get_if<std::shared_ptr<BaseModel>>(&item);
        if (auto user = record ? std::dynamic_pointer_cast<ConfUser>(*record) : nullptr)
            out.append(std::make_shared<ConfUser>(*user));
        else if (auto contact = record ? std::dynamic_pointer_cast<ConfContact>(*record) : nullptr)
            out.append(std::make_shared<ConfContact>(*contact));
        else
            out.append(item);
    }
    return out;
}

} // namespace

std::shared_ptr<SessionViewController> SessionViewController::sharedInstance()
{
    std::lock_guard lock(gInstanceMutex);
    auto& slot = instanceSlot();
    // Makes a screen when none is registered yet. viewDidLoad later replaces the slot's content
    // with the screen whose view loads, so callers should ask again rather than hold on to an
    // early result.
    if (!slot)
        slot = std::make_shared<SessionViewController>();
    return slot;
}

void SessionViewController::resetForTesting()
{
    std::lock_guard lock(gInstanceMutex);
    // Drops the slot's reference alone; a screen still held elsewhere lives on.
    instanceSlot().reset();
}

SessionViewController::SessionViewController() = default;

SessionViewController::~SessionViewController()
{
    // listening_ is set when setDRB registers the screen. The raw pointer is passed because
    // shared_from_this no longer works inside a destructor.
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

// ---- rules ----

int SessionViewController::compareConferences(const Conference& a, const Conference& b)
{
    // The status group decides first and the start time matters only inside a group. The result is
    // negative when a goes above b, and 0 for equal group and start.
    const int ga = groupOf(a), gb = groupOf(b);
    if (ga != gb)
        return ga < gb ? -1 : 1;
    if (a.startTime() == b.startTime())
        return 0;
    // Approved meetings soonest first; the others latest first.
    const bool earlierFirst = ga == 1;
    // Two approved meetings starting at 1000 and 2000: a is earlier and earlier goes first, so -1
    // and 1000 leads. The same pair ongoing: a is earlier but later goes first, so 1 and 2000
    // leads.
    const bool aEarlier = a.startTime() < b.startTime();
    return aEarlier == earlierFirst ? -1 : 1;
}

std::vector<std::shared_ptr<Conference>> SessionViewController::shownConferences(
    const std::vector<std::shared_ptr<Conference>>& stored)
{
    // Returns a new sorted list and leaves the stored one in its own order. Null entries are
    // dropped here, which lets the sort dereference without checking.
    std::vector<std::shared_ptr<Conference>> shown;
    for (const auto& conference : stored)
        if (conference && conference->status() != "FINISHED")
            shown.push_back(conference);
    // Meetings that compare equal keep their stored order, so the cards do not swap places between
    // two readings of the same data.
    std::stable_sort(shown.begin(), shown.end(),
        [](const auto& a, const auto& b) { return compareConferences(*a, *b) < 0; });
    return shown;
}

bool SessionViewController::supportWeChat(const std::optional<std::string>& version)
{
    // A missing version, or one without a dot, counts as not supported.
    if (!version || version->find('.') == std::string::npos)
        return false;
    const std::string first = version->substr(0, version->find('.'));
    std::string rest = version->substr(version->find('.') + 1);
    // Keeps just the second number: "2.3.1" gives first "2" and rest "3", which passes as 3 > 2,
    // while "2.2.9" gives "2" and fails. With no second dot the whole rest is kept.
    rest = rest.substr(0, rest.find('.'));
    if (first == "1")
        return false;
    if (first == "2")
        return std::atoi(rest.c_str()) > 2;
    // Compared as a number, so "10.0" passes; text that is not a number reads as 0 and fails.
    return std::atoi(first.c_str()) > 2;
}

bool SessionViewController::isPinned(const Conference& conference)
{
    // Looks for the prefix at position 0 alone: 8201234 is pinned, 1820555 is not.
    return std::to_string(conference.numericId()).rfind("820", 0) == 0;
}

// ---- life cycle ----

void SessionViewController::buildViews()
{
    // Later subviews cover earlier ones, so the order of the addSubview calls matters: the guide
    // and the loading cover must follow the table they hide, and the page's view comes last.
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.size.width;
    auto& root = *view();
    // The view lies under the navigation bar; the content starts below it.
    const double y0 = navigationController() ? ui::Screen::main().statusBarHeight() + 44 : 0;
    root.setBackgroundColor(ui::Color::rgb255(238, 238, 238));

    // At a width of 375 each card is 172.5 wide: the left one spans 10 to 182.5 and the right one
    // 192.5 to 365, leaving 10 at both edges and between them.
    roomView_ = std::make_shared<ui::View>(ui::Rect { { 10, y0 + 10 }, { width / 2 - 15, 70 } });
    scheduleView_ = std::make_shared<ui::View>(ui::Rect { { width / 2 + 5, y0 + 10 }, { width / 2 - 15, 70 } });
    for (auto& entry : { roomView_, scheduleView_ }) {
        entry->setBackgroundColor(ui::Color::whiteColor());
        root.addSubview(entry);
    }
    // The label is the card's width less 8 on each side: width / 2 - 15 - 16.
    roomNumberLabel_ = std::make_shared<ui::Label>(ui::Rect { { 8, 40 }, { width / 2 - 31, 20 } });
    roomNumberLabel_->setFont(ui::Font::systemFont(12));
    roomView_->addSubview(roomNumberLabel_);
    auto roomTitle = std::make_shared<ui::Label>(ui::Rect { { 8, 12 }, { width / 2 - 31, 22 } });
    roomTitle->setText(text("conf.room.myRoom"));
    roomView_->addSubview(roomTitle);
    auto scheduleTitle = std::make_shared<ui::Label>(ui::Rect { { 8, 24 }, { width / 2 - 31, 22 } });
    scheduleTitle->setText(text("conf.addConference"));
    scheduleView_->addSubview(scheduleTitle);

    // The button leaves 10 at the right edge and 10 after the number field: at a width of 375 the
    // field spans 10 to 275 and the button 285 to 365.
    btn_enterRoom_ = std::make_shared<ui::Button>(ui::Rect { { width - 90, y0 + 90 }, { 80, 36 } });
    btn_enterRoom_->setTitle(text("conf.room.enter"));
    confnumtxtBG_ = std::make_shared<ui::ImageView>(ui::Rect { { 10, y0 + 90 }, { width - 110, 36 } });
    root.addSubview(confnumtxtBG_);
    root.addSubview(btn_enterRoom_);
    btn_enterRoom_->addTarget(this, &SessionViewController::forwardRoom, ui::ControlEvent::TouchUpInside);

    // The join row ends at y0 + 126; the table starts 10 below it and takes the rest of the
    // height.
    const double top = y0 + 136;
    tableView_ = std::make_shared<ui::TableView>(ui::Rect { { 0, top }, { width, bounds.size.height - top } });
    tableView_->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    tableView_->registerClass<ConfCell>(kCardIdentifier);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    root.addSubview(tableView_);

    // Has the table's exact frame, so it replaces the empty list on screen. didFetchConferences
    // shows or hides it after each reading.
    guideImageView_ = std::make_shared<ui::View>(tableView_->frame());
    guideImageView_->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    defaultConfBG_ = std::make_shared<ui::ImageView>(ui::Rect { { width / 2 - 60, 40 }, { 120, 120 } });
    defaultConfBG_->setImage(ui::Image::named("bg_default_conf.png"));
    guideImageView_->addSubview(defaultConfBG_);
    roomGuideView_ = std::make_shared<ui::View>(ui::Rect { { 30, 190 }, { width / 2 - 45, 44 } });
    scheduleGuideView_ = std::make_shared<ui::View>(ui::Rect { { width / 2 + 15, 190 }, { width / 2 - 45, 44 } });
    const char* guideKeys[] = { "conf.room.myRoom", "conf.addConference" };
    // Steps through guideKeys together with the loop, so the keys must stay in the order of the
    // entries: room first, then schedule.
    int k = 0;
    for (auto& entry : { roomGuideView_, scheduleGuideView_ }) {
        entry->setBackgroundColor(ui::Color::whiteColor());
        auto caption = std::make_shared<ui::Label>(entry->bounds());
        caption->setText(text(guideKeys[k++]));
        caption->setTextAlignment(ui::TextAlignment::Center);
        entry->addSubview(caption);
        guideImageView_->addSubview(entry);
    }
    guideImageView_->setHidden(true);
    root.addSubview(guideImageView_);

    alertView_ = std::make_shared<ui::View>(ui::Rect { { 0, y0 }, { width, 30 } });
    alertView_->setBackgroundColor(ColorHex::colorWithHexString("FFE4E1"));
    alertLabel_ = std::make_shared<ui::Label>(ui::Rect { { 10, 0 }, { width - 20, 30 } });
    alertLabel_->setTextColor(ColorHex::colorWithHexString("F04848"));
    alertView_->addSubview(alertLabel_);
    alertView_->setHidden(true);
    root.addSubview(alertView_);

    // Covers the table and the guide from setDRB until didFetchConferences has a list to show.
    loadingView_ = std::make_shared<ui::View>(tableView_->frame());
    loadingView_->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    loadingView_->setHidden(true);
    root.addSubview(loadingView_);

    // The server page's face: below the status bar, over everything else.
    const double bar = ui::Screen::main().statusBarHeight();
    ksvWebView_ = std::make_shared<ui::View>(ui::Rect { { 0, bar }, { width, bounds.size.height - bar } });
    ksvWebView_->setBackgroundColor(ui::Color::whiteColor());
    ksvWebView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    ksvWebView_->setHidden(true);
    root.addSubview(ksvWebView_);
}

void SessionViewController::viewDidLoad()
{
    {
        // The screen whose view loads becomes the shared one, whatever the slot held before. The
        // block ends the lock before the views are built, so code called from there may use
        // sharedInstance.
        std::lock_guard lock(gInstanceMutex);
        instanceSlot() = std::static_pointer_cast<SessionViewController>(shared_from_this());
    }
    buildViews();
    ViewControllerCustom::customNavItem(*this);
    checkVersion();
}

void SessionViewController::viewWillAppear(bool animated)
{
    auto cloud = CloudManager::sharedInstance();
    cloud->asyncGetDrbVersion();
    auto account = cloud->currentLoginInfo();
    // The room number is "800" followed by the account's SIP user name: "1234" shows as 8001234.
    // With no account just the prefix is shown.
    roomNumberLabel_->setText(text("conf.room.roomId") + "800" + (account ? account->sipUserName() : std::string()));
    // The tab bar comes back only when this screen is alone on its navigation stack.
    if (auto* navigation = navigationController(); navigation && navigation->viewControllers().size() == 1)
        if (auto* tabs = tabBarController())
            tabs->tabBar().setHidden(false);
    ui::ViewController::viewWillAppear(animated);
    startFetchTimer();
    if (auto selected = tableView_->indexPathForSelectedRow())
        tableView_->deselectRowAtIndexPath(*selected, false);
    // The local store is asked before the server, so the known meetings can show without waiting
    // for the network.
    refreshData();
    cloud->asyncFetchConferences();
    // The stored login decides the face at every appearance, so a change of server type takes
    // effect on the next one. With no stored login the native list is used.
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    if (stored && stored->appServerType() == "KSV")
        setKSV();
    else
        setDRB();
}

void SessionViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    auto cloud = CloudManager::sharedInstance();
    if (auto timer = cloud->sendFetchConferencesTimer())
        timer->invalidate();
    // Must be cleared as well as invalidated: startFetchTimer returns early while a timer is set,
    // so a stale one would stop polling for good.
    cloud->setSendFetchConferencesTimer(nullptr);
}

void SessionViewController::startFetchTimer()
{
    auto cloud = CloudManager::sharedInstance();
    // Repeated appearances keep the running timer instead of adding a second one.
    if (cloud->sendFetchConferencesTimer())
        return;
    // The timer is kept by CloudManager and not by this screen, so it holds a weak reference; a
    // strong one would keep the screen alive for as long as the timer runs.
    std::weak_ptr<SessionViewController> weak = std::static_pointer_cast<SessionViewController>(shared_from_this());
    cloud->setSendFetchConferencesTimer(foundation::Timer::scheduled(kFetchInterval, true, [weak](foundation::Timer&) {
        if (auto self = weak.lock())
            self->doFetchConfs();
    }));
}

void SessionViewController::setDRB()
{
    // Undoes what setKSV did, in case the page was the face shown before.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    ksvWebView_->setHidden(true);
    refreshData();
    // This method runs at each native appearance, so the flag keeps the registration to one and
    // tells the destructor to undo it.
    if (!listening_) {
        CloudManager::sharedInstance()->addDelegate(std::static_pointer_cast<SessionViewController>(shared_from_this()));
        listening_ = true;
    }
    // Empties the lists without reloading the table; the loading cover set below hides it until
    // the next reading arrives.
    dataSource_.clear();
    confList_.clear();
    if (!refreshControl_) {
        refreshControl_ = std::make_shared<ui::RefreshControl>();
        refreshControl_->addTarget(this, &SessionViewController::headerRereshing, ui::ControlEvent::ValueChanged);
        tableView_->addSubview(refreshControl_);
    }
    const auto displayName = foundation::Bundle::main().infoValue("CFBundleDisplayName");
    setTitle(displayName.is_string() ? displayName.get<std::string>() : std::string());
    tabBarItem().setTitle(text("conf.tabbar"));
    if (lastAlert_) {
        lastAlert_->dismiss();
        lastAlert_.reset();
    }
    // If the image is missing, the plain colour and rounded corners set below still give the
    // button a face.
    if (auto green = ui::Image::named("btn_green_all.png"))
        btn_enterRoom_->setBackgroundImage(green->resizable({ 10, 10, 10, 10 }, ui::Image::ResizingMode::Stretch));
    btn_enterRoom_->setBackgroundColor(ColorHex::colorWithHexString("F04848"));
    btn_enterRoom_->layer().setCornerRadius(4);
    if (auto field = ui::Image::named("input_confnumber")) {
        // The caps reach the middle of the image, so its corners keep their shape at any field
        // size: an image 40 wide and 20 high gets caps of 10 above and below and 20 at the sides.
        const ui::Size size = field->size();
        confnumtxtBG_->setImage(field->resizable({ size.height / 2, size.width / 2, size.height / 2, size.width / 2 }));
    }
    loadingView_->setHidden(false);
    // One recogniser per entry, added once.
    if (roomView_->gestureRecognizers().empty()) {
        // The test on roomView_ stands for all four entries, as their recognisers are added
        // together here. A second one on the same entry would run its action twice per tap.
        auto tap = [this](const std::shared_ptr<ui::View>& entry, void (SessionViewController::*action)()) {
            auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
            recognizer->addTarget(this, action);
            entry->addGestureRecognizer(recognizer);
            entry->layer().setCornerRadius(5);
        };
        tap(roomView_, &SessionViewController::joinRoom);
        tap(roomGuideView_, &SessionViewController::joinRoom);
        tap(scheduleView_, &SessionViewController::scheduleConf);
        tap(scheduleGuideView_, &SessionViewController::scheduleConf);
    }
    if (ui::Screen::main().bounds().size.height == 812)
        defaultConfBG_->setImage(ui::Image::named("bg_default_conf_x.png"));
}

// ---- the server's meetings page ----

void SessionViewController::setKSV()
{
    ksvWebView_->setHidden(false);
    // Raises the page above the banner, the guide and the loading cover, whatever was added or
    // moved since.
    view()->bringSubviewToFront(ksvWebView_.get());
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    creatWebview();
}

void SessionViewController::creatWebview()
{
    // Must be read before makeWebView, which makes the web view the first time; afterwards a new
    // one could not be told from an old one.
    const bool made = wbWebView() != nullptr;
    makeWebView(*ksvWebView_);
    // A blank cover on this page: no animation, no prompt while loading.
    if (!made && logingView())
        if (auto gif = logingView()->gifView())
            gif->setHidden(true);
    // Runs on every call, so the page is loaded anew each time the screen appears with this face.
    setConferenceManagerUrl();
}

// The result is dropped: when no address can be formed, nothing is loaded and no message is shown.
void SessionViewController::setConferenceManagerUrl() { loadPage(); }

void SessionViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    // Layout can run before the web view exists, or on a screen that never shows the page, hence
    // the checks.
    if (wbWebView() && ksvWebView_)
        wbWebView()->setFrame(ksvWebView_->bounds());
}

std::vector<std::string> SessionViewController::messageNames() const
{
    // A body is matched against this list, so "webLog" and "tokenExpired" must be in it although
    // the base class handles them. A new message needs both its name here and a branch in
    // didReceivePageMessage.
    return { "webLog", "joinConf", "tokenExpired", "shareWechat", "isShowNav" };
}

void SessionViewController::didReceivePageMessage(const Message& message)
{
    if (message.name == "joinConf") {
        if (!message.payload)
            return;
        // The fields are number, password and a flag that turns video off: "8001234&55&true" joins
        // without video. A missing flag is empty, so video stays on.
        const auto fields = message.fields(3);
        // Just the number is logged, as a single cleaned line; the password stays out of the log.
        QNLogWrapper::logInfo("KSV_joinConf:" + loggable(fields[0]));
        joinFromPage(fields[0], fields[1], fields[2] != "true");
    } else if (message.name == "shareWechat") {
        if (!message.payload)
            return;
        // The whole payload is the object: a "$" inside it is text.
        const auto page = dictionaryWithJsonString(message.payload);
        // An array or a bare value is valid JSON too, but meetingShareWechat looks up members by
        // key and needs an object.
        if (!page || !page->is_object())
            return;
        if (foundation::Bundle::main().infoString("WX_intigration") == "YES")
            meetingShareWechat(*page);
        else
            showBanner("alert.wx");
    } else if (message.name == "isShowNav") {
        if (!message.payload)
            return;
        // Exactly "false" hides the tab bar; any other payload, even an empty one, shows it.
        if (*message.payload == "false")
            HiddenOrShowTabBar::hiddenTabBar(*this);
        else
            HiddenOrShowTabBar::showTabBar(*this);
    }
}

std::optional<nlohmann::json> SessionViewController::dictionaryWithJsonString(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    // With exceptions turned off, bad input gives a discarded value instead of a throw, and that
    // becomes none. The text "null" still parses, so callers must check the type.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

void SessionViewController::meetingShareWechat(const nlohmann::json& page)
{
    // Reads a member as text whatever its JSON type: 8001234 and "8001234" give the same result.
    // Strings are taken directly because dump would keep their quotes. A missing or null member
    // gives none.
    auto textOf = [&page](const char* key) -> std::optional<std::string> {
        const auto it = page.find(key);
        if (it == page.end() || it->is_null())
            return std::nullopt;
        if (it->is_string())
            return it->get<std::string>();
        if (it->is_number_integer())
            return std::to_string(it->get<int64_t>());
        return it->dump();
    };
    std::string number = textOf("numericId").value_or(std::string());
    // Number and password are joined with "*": 8001234 and 55 become "8001234*55". An empty
    // password adds nothing.
    if (const auto password = textOf("confPassword"); password && !password->empty())
        number += "*" + *password;
    // A start that is no number counts as none.
    std::optional<std::pair<std::string, std::string>> times;
    if (const auto start = page.find("startTime"); start != page.end() && start->is_number()) {
        const auto duration = page.find("duration");
        // Both values are cut to whole seconds before they are added: a start of 1700000000999
        // with a duration of 3600000 gives 1700000000000 and 1700003600000. Without a numeric
        // duration the end equals the start.
        const int64_t startSeconds = start->get<int64_t>() / 1000;
        const int64_t lengthSeconds = duration != page.end() && duration->is_number() ? duration->get<int64_t>() / 1000 : 0;
        times.emplace(Helper::formaterDateByConf(startSeconds * 1000), Helper::formaterDateByConf((startSeconds + lengthSeconds) * 1000));
    }
    // A missing name or address goes into the request as empty text.
    WXApi::sendReq(MeetingInvitation::webpageRequest(textOf("name").value_or(std::string()),
        MeetingInvitation::description(number, times), textOf("url").value_or(std::string())));
}

// ---- version check ----

int SessionViewController::compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Turns the comparison into a plain int; checkVersion relies on 1 meaning that the first
    // version is the newer.
    return static_cast<int>(ZRUtils::compareVersion(a, b));
}

std::string SessionViewController::getLocalAppVersion() { return ZRUtils::getLocalAppVersion(); }

void SessionViewController::checkVersion()
{
    auto cloud = CloudManager::sharedInstance();
    // Without a server address there is nobody to ask. This and the later early returns are
    // silent: the user hears of the check only when there is an update to offer.
    if (cloud->serverAddress().empty())
        return;
    int32_t status = 0;
    const nlohmann::json reply = HttpUtil::httpsGet(cloud->urlBaseV2() + "latestAppVersion?appType=iphone", {}, nullptr, status);
    if (status < 200 || status > 299 || !reply.is_object())
        return;
    const auto found = reply.find("version");
    if (found == reply.end() || found->is_null())
        return;
    // A version sent as a number is accepted too: 2.5 becomes "2.5".
    const std::string version = found->is_string() ? found->get<std::string>() : found->dump();
    // The server's version is the first argument, so an equal or older one offers nothing.
    if (compareVersion(version, getLocalAppVersion()) != 1)
        return;
    // Hides the file's own text() within this method: it reads a member of the reply, and one that
    // is missing or not a string gives an empty string.
    auto text = [&reply](const char* key) {
        const auto it = reply.find(key);
        return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto info = std::make_shared<AppVersionInfo>();
    info->setPackageName(text("packageName"));
    info->setDownloadUrl(text("downloadUrl"));
    info->setDesc(text("description"));
    if (const auto published = reply.find("publishTime"); published != reply.end() && published->is_number())
        info->setPublishTime(published->get<int64_t>());
    updateVersion(info, version);
}

void SessionViewController::updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version)
{
    // Closes the alert still showing, so that offers do not stack up.
    if (lastAlert_)
        lastAlert_->dismiss();
    lastAlert_ = AboutFenwaVC::showUpdateOffer(info, version);
}

void SessionViewController::enterSetting()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<MineVC>(), true);
}

void SessionViewController::refreshData() { CloudManager::sharedInstance()->asyncFetchConferencesFromSqlite(); }

void SessionViewController::doFetchConfs() { CloudManager::sharedInstance()->asyncFetchConferences(); }

void SessionViewController::headerRereshing()
{
    RootNavigationViewController::sharedInstance()->setLastModifiedTime(0);
    CloudManager::sharedInstance()->asyncFetchConferences();
    std::weak_ptr<SessionViewController> weak = std::static_pointer_cast<SessionViewController>(shared_from_this());
    // Ends the spinner after a fixed delay even if no reply comes; didFetchConferences may end it
    // sooner. The weak reference lets the screen go away in the meantime.
    foundation::dispatchMainAfter(kRefreshEndDelay, [weak] {
        if (auto self = weak.lock(); self && self->refreshControl_)
            self->refreshControl_->endRefreshing();
    });
}

void SessionViewController::joinRoom() { performSegue(supportWeChat() ? kRoomSegue : kLowVersionRoomSegue); }

void SessionViewController::scheduleConf()
{
    // The form is pushed directly rather than by a segue, so prepareForSegue does not run and no
    // meeting is set on it.
    auto form = ui::InterfaceFactory::shared().instantiateViewController(
        ScheduleMeetingController::kStoryboard, ScheduleMeetingController::kIdentifier);
    if (auto* navigation = navigationController(); navigation && form)
        navigation->pushViewController(form, true);
}

void SessionViewController::forwardRoom() { performSegue(kEnterConfSegue); }

void SessionViewController::reservation()
{
    // The block may run after this screen is gone; the reference then gives nothing and no segue
    // is performed.
    ui::DelegateRef<SessionViewController> ref(this);
    PopTool::sharedInstance()->closeWithBlcok([ref] {
        // The sender is text and not a meeting, so prepareForSegue leaves the form without one.
        if (auto self = ref.lock())
            self->performSegue(kOpenSegue, std::string("NO"));
    });
}

void SessionViewController::startConf()
{
    ui::DelegateRef<SessionViewController> ref(this);
    PopTool::sharedInstance()->closeWithBlcok([ref] {
        if (auto self = ref.lock())
            self->performSegue(kOpenSegue, std::string("YES"));
    });
}

void SessionViewController::closeAndBack()
{
    ui::DelegateRef<SessionViewController> ref(this);
    // The navigation controller is looked up when the block runs, not when it is made, since the
    // screen may have left its stack by then.
    PopTool::sharedInstance()->closeWithBlcok([ref] {
        if (auto self = ref.lock(); self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
}

void SessionViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender)
{
    auto form = std::dynamic_pointer_cast<ScheduleMeetingController>(segue.destination());
    // The pointer form gives null on another type instead of throwing, which is how the "YES" and
    // "NO" senders are passed over. The match is exact: the sender must hold a
    // shared_ptr<Conference>.
    const auto* conference = std::any_cast<std::shared_ptr<Conference>>(&sender);
    if (!form || !conference || !*conference)
        return;
    // The form edits a copy of its own (unsaved remarks, its invitees' picture addresses):
    // the list's records, invitees too, are shared with later readings.
    auto copy = std::make_shared<Conference>(**conference);
    copy->setUsers(ownedInvitees(copy->users()));
    copy->setContacts(ownedInvitees(copy->contacts()));
    form->setConference(std::move(copy));
    form->setIsFuncConf(true);
}

// ---- server client ----

void SessionViewController::didFetchConferences(const ModelsOrNone<Conference>& conferences)
{
    // None means there is no list to take, so the stored one is read and the cards on screen stay.
    // An empty list is an answer of its own: it clears the cards and shows the guide.
    if (!conferences) {
        refreshData();
        return;
    }
    loadingView_->setHidden(false);
    // The old list is moved aside to be compared with the new one. The comparison is by pointer
    // and order, not by content, so equal meetings in new records count as a change.
    auto replaced = std::move(confList_);
    dataSource_.clear();
    confList_.clear();
    for (const auto& conference : *conferences)
        if (conference && conference->status() != "FINISHED")
            confList_.push_back(conference);
    // The same records again (the store unchanged) free nothing.
    const bool changed = replaced != confList_;
    // Taken before the clear below, because the size is still needed for the check at the end.
    const size_t replacedCount = replaced.size();
    replaced.clear();
    guideImageView_->setHidden(!confList_.empty());
    // confList_ keeps the order of the reading, which the next comparison depends on; the sorted
    // copy goes to the table. Both must be filled before reloadData asks for sections.
    dataSource_ = shownConferences(confList_);
    tableView_->reloadData();
    if (refreshControl_)
        refreshControl_->endRefreshing();
    loadingView_->setHidden(true);
    // A list of thousands, and the reading that made it, were just let go.
    if (changed && std::max(replacedCount, confList_.size()) >= CloudManager::kManyMeetings)
        foundation::returnFreedMemory();
}

void SessionViewController::didCancelConference(const std::optional<std::string>& message, int64_t confId, int32_t status)
{
    // Judged by the reply's status: a failure keeps the stored meeting and the form.
    const bool succeeded = status >= 200 && status < 300 && (!message || message->empty());
    // A reply of 200 that carries a message still counts as a failure, so the stored meeting is
    // kept.
    if (!succeeded) {
        // A token failure raises no alert here.
        if (CloudManager::isTokenFailureMessage(message))
            return;
        if (lastAlert_)
            lastAlert_->dismiss();
        // Without a message from the server the text says that it cannot be reached.
        const std::string shown = message && !message->empty() ? *message : text("error.unConnectedServer");
        lastAlert_ = KWAlertView::showAlertWithTitle(std::nullopt, shown);
        return;
    }
    // Comes after the failure branch has returned, so the stored meeting is removed only once the
    // server has confirmed.
    DBManager::sharedInstance()->cleanTableData(ConferenceModel::modelClass(), confId);
    // Only the form that shows the cancelled meeting closes.
    auto* navigation = navigationController();
    if (!navigation || navigation->viewControllers().empty())
        return;
    // The form on top may show another meeting by the time the reply comes, so its id is compared
    // before it is closed. The stack was checked above, as back() on an empty one is undefined.
    auto form = std::dynamic_pointer_cast<ScheduleMeetingController>(navigation->viewControllers().back());
    if (form && form->conference() && form->conference()->confId() == confId)
        navigation->popViewController(true);
}

void SessionViewController::didGetDrbVersion(const std::optional<std::string>& version) { drbVersion_ = version; }

void SessionViewController::showBanner(const std::string& key)
{
    // There is one banner strip for every notice, so a new text replaces the one showing. It has
    // no timer and stays until a status update hides it.
    alertLabel_->setText(text(key.c_str()));
    alertView_->setHidden(false);
}

void SessionViewController::didUpdateNetworkStatus()
{
    if (CloudManager::sharedInstance()->networkType() == 0)
        showBanner("error.note.internetLost");
    else
        alertView_->setHidden(true);
}

void SessionViewController::didUpdateServerStatus(int64_t status)
{
    if (status == 0)
        showBanner("error.unConnectedServer");
    else
        alertView_->setHidden(true);
}

// ---- table ----

int SessionViewController::numberOfSections(ui::TableView&) { return int(dataSource_.size()); }

std::shared_ptr<ui::TableViewCell> SessionViewController::cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Null when the table returns no cell or one of another class; a plain card is then made, so
    // the method never returns null.
    auto cell = std::dynamic_pointer_cast<ConfCell>(table.dequeueReusableCell(kCardIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<ConfCell>();
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->layer().setCornerRadius(4);
    cell->setClipsToBounds(true);
    // setDRB empties dataSource_ without a reload, so the table may ask for a section that is
    // gone; the card is then left unfilled.
    if (indexPath.section < int(dataSource_.size()))
        cell->configureModel(dataSource_[size_t(indexPath.section)]);
    return cell;
}

std::optional<double> SessionViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ConfCell::kCardHeight;
}

std::optional<double> SessionViewController::heightForHeaderInSection(ui::TableView&, int section)
{
    // Each meeting is a section of its own, so the headers make the gaps: 10 above the first card
    // and 1 before each later one.
    return section == 0 ? 10 : 1;
}

void SessionViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    if (&table != tableView_.get() || dataSource_.empty() || indexPath.section >= int(dataSource_.size()))
        return;
    // Sends the shared record itself as the sender; prepareForSegue makes the copy that the form
    // edits.
    performSegue(kOpenSegue, dataSource_[size_t(indexPath.section)]);
}
