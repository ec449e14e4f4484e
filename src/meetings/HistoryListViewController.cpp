/*
 * Runs the call history tab: a dial box above a table with one row per peer, and an action row
 * that opens under a tapped one. The log is grouped into dateMutablearray_, where an empty group
 * stands for the open action row; table methods and taps rely on that. Buttons and notifications
 * act on openPeer_, a number rather than a row index, so they still find their group after the log
 * was read again. Typed numbers go through a cellular warning when needed and then to the
 * dashboard or the global manager. Choosing a peer's details stores a target model, which
 * prepareForSegue hands to the next screen.
 */
#include "meetings/HistoryListViewController.h"

#include "app/DashBoardViewController.h"
#include "app/ViewControllerCustom.h"
#include "components/CallRecordModel.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/Helper.h"
#include "controls/KWAlertView.h"
#include "controls/NumberPad.h"
#include "engine/GlobalManager.h"
#include "meetings/CallDetailVC.h"
#include "meetings/HistoryDetailsViewController.h"
#include "server/CloudManager.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr const char* kDetailsIdentifier = "historyDetails";
constexpr const char* kListIdentifier = "historyList";
// The details screen checks for this same text before it accepts contact answers, so the two must
// stay equal.
constexpr const char* kClickKey = "click_btn_to_callinfo";
constexpr uint32_t kCellular = 1;

const ui::Color kAccentRed = ui::Color::rgb255(240, 72, 72);

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::mutex gSharedMutex;
// Left undestroyed at exit for callers that run late; the weak pointer leaves the list's lifetime
// to the navigation.
std::weak_ptr<HistoryListViewController>& gShared = *new std::weak_ptr<HistoryListViewController>;

bool onCellular() { return NetworkStatusMonitor::getInstance()->getNetworkStatus() == kCellular; }

} // namespace

HistoryListViewController::HistoryListViewController() = default;

HistoryListViewController::~HistoryListViewController()
{
    // The observers were registered with this as their owner, so a single call removes them all.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<HistoryListViewController> HistoryListViewController::sharedInstance()
{
    std::lock_guard lock(gSharedMutex);
    return gShared.lock();
}

void HistoryListViewController::registerInterfaceFile()
{
    auto& factory = ui::InterfaceFactory::shared();
    // A repeated call ends here, so nothing is registered twice.
    if (factory.hasStoryboard(kStoryboard))
        return;
    factory.registerController(kStoryboard, kListIdentifier, [] { return std::make_shared<HistoryListViewController>(); });
    // The tab: the list in a navigation controller.
    factory.registerInitialController(kStoryboard, [] {
        // Runs only when the tab is created, and goes through the factory so that the list comes
        // from the registration above.
        auto list = ui::InterfaceFactory::shared().instantiateViewController(kStoryboard, kListIdentifier);
        list->setTitle(text("tab.history"));
        auto tab = std::make_shared<ui::NavigationController>(list);
        tab->tabBarItem().setTitle(list->title());
        return tab;
    });
    factory.registerController(kStoryboard, kDetailsIdentifier, [] { return std::make_shared<HistoryDetailsViewController>(); });
    factory.registerSegue(kStoryboard, kDetailSegue, { {}, kDetailsIdentifier, ui::StoryboardSegue::Kind::Show, {} });
}

// ---- Lifecycle ----

void HistoryListViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    {
        std::lock_guard lock(gSharedMutex);
        // shared_from_this needs an owner, which the constructor doesn't have yet.
        gShared = std::static_pointer_cast<HistoryListViewController>(shared_from_this());
    }
    ViewControllerCustom::customNavItem(*this);
    if (alert_)
        alert_->dismiss();
    // -1 stands for no row, as 0 is already the first one.
    indexPathRow_ = -1;
    buildDialBar();
    // Posted on the pad's or the engine's thread: the work is the main queue's.
    observe(NumberPad::numVideoMeetingNotification, &HistoryListViewController::joinNumMeeting);
    observe(NumberPad::numAudioMeetingNotification, &HistoryListViewController::audioNumMeeting);
    observe("videoMeeting", &HistoryListViewController::joinMeeting);
    observe("audioMeeting", &HistoryListViewController::audioMeeting);
    observe("detailCell", &HistoryListViewController::detailCell);
    observe("deleteCell", &HistoryListViewController::deleteCell);
    observe(GlobalManager::kUpdateCallHistory, &HistoryListViewController::getHistoryCall);
    // Fetched before the log is shown, because each history cell passes its server and token on to
    // the lookup.
    loginInfo_ = CloudManager::sharedInstance()->currentLoginInfo();
    getHistoryCall();
    // Only the action row is registered; cellForRowAtIndexPath builds a history cell itself when
    // none can be reused.
    tableView()->registerClass<AttachedCell>(AttachedCell::kReuseIdentifier);
}

// Ties a notification to a member function. The block holds only a reference to the list, which is
// locked after the hop to the main queue, since the list may go away in between. The last argument
// names the owner by which the destructor removes the observer.
void HistoryListViewController::observe(const char* name, void (HistoryListViewController::*action)())
{
    ui::DelegateRef<HistoryListViewController> self(this);
    foundation::NotificationCenter::defaultCenter().addObserver(name, nullptr, [self, action](const auto&) {
        foundation::dispatchMain([self, action] {
            if (auto list = self.lock())
                (list.get()->*action)();
        });
    }, this);
}

void HistoryListViewController::viewWillAppear(bool animated)
{
    ViewControllerCustom::customNavItem(*this);
    ui::TableViewController::viewWillAppear(animated);
}

void HistoryListViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    // The manager is shared between screens, so it is switched off again each time the list
    // appears.
    ui::KeyboardManager::shared().setEnabled(false);
}

void HistoryListViewController::buildDialBar()
{
    const double width = ui::Screen::main().bounds().width();
    auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, width, kDialBarHeight));
    bar->setBackgroundColor(ui::Color::whiteColor());
    // On a width of 375 the field runs from 15 to 260, the clear button covers its last 30 from
    // 230, and the enter button takes 270 to 360.
    confNumberText_ = std::make_shared<ui::TextField>(ui::Rect(15, 10, width - 130, 40));
    confNumberText_->setPlaceholder(kEmptyNumberMessage);
    confNumberText_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    confNumberText_->setDelegate(this);
    // The number pad takes the place of the system keyboard for this field.
    confNumberText_->setInputView(NumberPad::instance(false));
    bar->addSubview(confNumberText_);

    backSpaceView_ = std::make_shared<ui::View>(ui::Rect(width - 145, 10, 30, 40));
    auto clear = std::make_shared<ui::Button>(ui::Rect(0, 0, 30, 40));
    clear->setImage(ui::Image::named("icon_backspace"));
    clear->setTitle("⌫");
    clear->setTitleColor(ui::Color::rgb255(153, 153, 153));
    // One tap empties the whole field, not just the last character.
    clear->addTarget(this, &HistoryListViewController::onBackspace, ui::ControlEvent::TouchUpInside);
    backSpaceView_->addSubview(clear);
    backSpaceView_->setHidden(true);
    bar->addSubview(backSpaceView_);

    btnEnterRoom_ = std::make_shared<ui::Button>(ui::Rect(width - 105, 10, 90, 40));
    btnEnterRoom_->setBackgroundColor(kAccentRed);
    btnEnterRoom_->setTitle(text("call.list.enter"));
    btnEnterRoom_->setTitleColor(ui::Color::whiteColor());
    btnEnterRoom_->layer().setCornerRadius(4);
    btnEnterRoom_->addTarget(this, &HistoryListViewController::enterRoom, ui::ControlEvent::TouchUpInside);
    bar->addSubview(btnEnterRoom_);
    tableView()->setTableHeaderView(bar);
}

// ---- The log ----

void HistoryListViewController::getHistoryCall()
{
    // The groups are replaced as a whole, including the empty one that stands for an open action
    // row, so every refresh closes that row.
    callArray_ = CallLogGroups::readLog();
    dateMutablearray_ = CallLogGroups::group(callArray_);
    // A refresh may come while there is no table; the data is then kept for the next load.
    if (auto* table = tableView())
        table->reloadData();
}

// Finds the peer of the open action row by number, because rows shift when the log is grouped
// again. The result is a copy, so it stays valid when dateMutablearray_ is replaced; nothing is
// returned if the peer's entries are gone.
std::optional<CallLogGroups::Group> HistoryListViewController::openGroup() const
{
    if (openPeer_.empty())
        return std::nullopt;
    for (const auto& group : dateMutablearray_)
        if (!group.empty() && CallLogGroups::peerNumber(group.front()->peer()) == openPeer_)
            return group;
    return std::nullopt;
}

void HistoryListViewController::callOpenPeer(bool video)
{
    auto group = openGroup();
    if (!group)
        return;
    // Name and number come from the group's first entry; openGroup returns no empty group, so
    // there is one.
    const auto& first = group->front();
    GlobalManager::shareManager()->joinMeetingWithUserName(
        first->displayName(), CallLogGroups::peerNumber(first->peer()), video);
}

void HistoryListViewController::detailCell()
{
    auto group = openGroup();
    // Without a navigation controller there is nothing to push onto.
    if (!group || !navigationController())
        return;
    auto detail = std::make_shared<CallDetailVC>();
    detail->setDisplayName(group->front()->displayName());
    // The peer goes over as the log holds it, not shortened by peerNumber as for a call.
    detail->setPeer(group->front()->peer());
    detail->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(detail, true);
}

void HistoryListViewController::deleteCell()
{
    auto group = openGroup();
    if (!group)
        return;
    // The entries leave the log before it is read again; the other way round the deleted peer
    // would still be listed.
    CallLogGroups::remove(*group);
    getHistoryCall();
}

// Called by the details screen just before it closes. The list of entries is ignored: the model's
// number alone decides what is removed, and without a model or a number nothing is.
void HistoryListViewController::removeCallLogForIndex(
    const std::shared_ptr<CallRecordModel>& model, const std::vector<std::shared_ptr<CallLogEntry>>&)
{
    loadData();
    if (!model || model->callNumber().empty())
        return;
    // The peer the details screen showed, as the log holds it now.
    if (auto group = CallLogGroups::groupOf(CallLogGroups::group(CallLogGroups::readLog()), model->callNumber())) {
        CallLogGroups::remove(*group);
        getHistoryCall();
    }
}

// ---- Dial box ----

void HistoryListViewController::onBackspace() { confNumberText_->setText(""); }

// Asks before using mobile data. The answer comes later, so both callbacks have to own copies of
// what they need; either may be empty.
void HistoryListViewController::confirmCellular(std::function<void()> onContinue, std::function<void()> onCancel)
{
    // A question still open is dismissed, so an old one can't start a second call.
    if (alert_)
        alert_->dismiss();
    alert_ = KWAlertView::showAlertWithTitle(text("call.list.note.warmPrompt"), text("call.list.note.warmPromptFlowMess"),
        text("alert.button.cancel"), text("alert.button.continue"),
        [onContinue = std::move(onContinue), onCancel = std::move(onCancel)](bool, int64_t buttonIndex) {
            // Index 1 is the continue button; any other index counts as a cancel.
            if (buttonIndex == 1) {
                if (onContinue)
                    onContinue();
            } else if (onCancel) {
                onCancel();
            }
        });
}

void HistoryListViewController::dialBoxJoin(bool video)
{
    // Having no field is treated like an empty one, and nothing is joined.
    const std::string typed = confNumberText_ ? confNumberText_->text() : std::string();
    if (typed.empty())
        return;
    // Takes its own copy of the number, since the field may change while the cellular question is
    // open.
    auto join = [typed, video] {
        // The name is the part before the first '*', while the full text is joined: "1234*99"
        // gives the name "1234". With no '*', find returns npos and substr keeps the whole text.
        GlobalManager::shareManager()->joinMeetingWithUserName(typed.substr(0, typed.find('*')), typed, video);
    };
    if (onCellular())
        confirmCellular(join);
    else
        join();
}

void HistoryListViewController::enterRoom()
{
    const std::string typed = confNumberText_->text();
    // An empty field gets a message here, unlike in dialBoxJoin, which returns silently.
    if (typed.empty()) {
        auto alert = std::make_shared<ui::AlertView>(std::string(), kEmptyNumberMessage, nullptr, text("alert.button.ok"));
        alert->show();
        return;
    }
    // Ends editing before the call starts, which closes the pad and takes the overlay away through
    // didEndEditing.
    view()->endEditing(true);
    if (!onCellular()) {
        joinConf(typed, true);
        return;
    }
    ui::DelegateRef<HistoryListViewController> self(this);
    confirmCellular([self, typed] {
        if (auto list = self.lock()) {
            // Disabled until joinConf is through, so a second tap can't start another dial
            // meanwhile.
            list->btnEnterRoom_->setEnabled(false);
            list->joinConf(typed, true);
        }
    });
}

void HistoryListViewController::joinConf(const std::string& typed, bool withVideoEnable)
{
    // Read once here and carried into the block by value, so the dial uses the address from the
    // moment of joining.
    const std::string sipServer = CloudManager::sharedInstance()->sipServerAddress();
    if (!PublicUtil::validateSipServer()) {
        // The button comes back on every way out, not only after a dial.
        btnEnterRoom_->setEnabled(true);
        return;
    }
    ui::DelegateRef<HistoryListViewController> self(this);
    foundation::dispatchMain([self, typed, withVideoEnable, sipServer] {
        // "8001" with the server "host" becomes "8001@host". Without a server the dial text is
        // empty, not a number with a bare "@".
        const std::string dial = sipServer.empty() ? std::string() : typed + "@" + sipServer;
        if (auto dashboard = DashBoardViewController::getInstance()) {
            // A room has no single peer; clearing this drops the person a redial may have left
            // there.
            dashboard->setP2pCalledPerson(nullptr);
            dashboard->dialCall(dial, withVideoEnable, nullptr);
        }
        // Enabled again even when there was no dashboard to dial with.
        if (auto list = self.lock())
            list->btnEnterRoom_->setEnabled(true);
    });
}

void HistoryListViewController::didBeginEditing(ui::TextField&)
{
    // The overlay lies inside the table and would move with its rows, so scrolling stops while it
    // is shown. didEndEditing undoes these three steps; keep the two in line.
    tableView()->setScrollEnabled(false);
    backSpaceView_->setHidden(false);
    showOverlay(true);
}

void HistoryListViewController::didEndEditing(ui::TextField& field)
{
    tableView()->setScrollEnabled(true);
    backSpaceView_->setHidden(true);
    showOverlay(false);
    // Asked first because the field may already have given up its focus, and resigning is itself
    // what ends editing.
    if (field.isFirstResponder())
        field.resignFirstResponder();
}

void HistoryListViewController::showOverlay(bool shown)
{
    // Created at the first showing and kept afterwards; hiding it before that does nothing.
    if (!overlay_) {
        if (!shown)
            return;
        auto* table = tableView();
        // A phone with a bottom inset on system version 11 or later; atoi reads only the leading
        // number, so "11.4" gives 11. There the overlay starts 20 above the dial bar's lower edge,
        // elsewhere 10 below it.
        const bool insetPhone = !Helper::getIsIpad() && ui::Screen::main().safeAreaInsets().bottom > 0
            && std::atoi(foundation::Device::current().systemVersion().c_str()) >= 11;
        const double y = kDialBarHeight + (insetPhone ? -20 : 10);
        // Reaches down to the screen's end and never gets a negative height.
        const double height = std::max(0.0, ui::Screen::main().bounds().height() - y);
        overlay_ = std::make_shared<ui::View>(ui::Rect(0, y, table->bounds().width(), height));
        overlay_->setTag(kOverlayTag);
        overlay_->setBackgroundColor(ui::Color::whiteColor());
        auto strip = std::make_shared<ui::View>(ui::Rect(0, 6, table->bounds().width(), 10));
        strip->setBackgroundColor(*ui::Color::fromHex("EEEEEE"));
        overlay_->addSubview(strip);
        table->addSubview(overlay_);
    }
    overlay_->setHidden(!shown);
}

// ---- Details ----

void HistoryListViewController::choseTerm(const std::string& term) { performSegue(kDetailSegue, term); }

void HistoryListViewController::choseTerm(const std::string& term, const std::string& callNumber)
{
    // Has to be set before the segue, as the details screen drops contact answers that arrive
    // without it.
    foundation::UserDefaults::standard().setString(kClickKey, "clickBtnToCallinfo");
    foundation::UserDefaults::standard().synchronize();
    // Another number gets a new model instead of a changed one, so a details screen still holding
    // the old model isn't switched to another peer.
    if (!targetModel_ || targetModel_->callNumber() != callNumber) {
        // The details screen names and redials the peer of the chosen row.
        targetModel_ = std::make_shared<CallRecordModel>();
        targetModel_->setCallNumber(callNumber);
    }
    performSegue(kDetailSegue, term);
}

void HistoryListViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender)
{
    // A segue to any other kind of screen passes through untouched.
    auto details = std::dynamic_pointer_cast<HistoryDetailsViewController>(segue.destination());
    if (!details)
        return;
    // The details screen reads these values while loading, so they have to be handed over here,
    // before it appears.
    details->setTargetModel(targetModel_);
    details->setDelegate(this);
    if (targetModel_)
        details->setPeer(targetModel_->callNumber());
    // The pointer form of any_cast gives null instead of throwing when the sender isn't a
    // std::string; the id is then left unset.
    if (const auto* id = std::any_cast<std::string>(&sender))
        details->setCallLogId(*id);
}

// ---- Table ----

int HistoryListViewController::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dateMutablearray_.size()); }

std::optional<double> HistoryListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> HistoryListViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const auto& group = dateMutablearray_.at(static_cast<size_t>(indexPath.row));
    // An empty group is the open action row, not a peer without calls.
    if (group.empty()) {
        auto cell = std::dynamic_pointer_cast<AttachedCell>(tableView.dequeueReusableCell(AttachedCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<AttachedCell>();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // A reused cell still has its targets; without removing them one tap would run the action
        // twice.
        for (const auto& button : { cell->audioBtn(), cell->videoBtn(), cell->deleteBtn(), cell->detailBtn() })
            button->removeTarget(nullptr, ui::ControlEvent::TouchUpInside);
        cell->audioBtn()->addTarget(this, &HistoryListViewController::audioMeeting, ui::ControlEvent::TouchUpInside);
        cell->videoBtn()->addTarget(this, &HistoryListViewController::joinMeeting, ui::ControlEvent::TouchUpInside);
        cell->deleteBtn()->addTarget(this, &HistoryListViewController::deleteCell, ui::ControlEvent::TouchUpInside);
        cell->detailBtn()->addTarget(this, &HistoryListViewController::detailCell, ui::ControlEvent::TouchUpInside);
        return cell;
    }

    auto cell = std::dynamic_pointer_cast<HistoryCell>(tableView.dequeueReusableCell(HistoryCell::kReuseIdentifier));
    if (!cell)
        cell = HistoryCell::initWithIdentifier(HistoryCell::kReuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& first = group.front();
    const std::string number = CallLogGroups::peerNumber(first->peer());
    auto& avatar = *cell->avatarImage();
    // A reused cell shows the last peer's picture, so it is reset until the lookup delivers a new
    // one.
    avatar.setImage(ui::Image::named(HistoryCell::kPlaceholder));
    avatar.layer().setCornerRadius(avatar.frame().width() / 2);
    avatar.setClipsToBounds(true);
    // The number is shown until the name arrives. It must be set before the lookup starts, or it
    // could overwrite a quick answer.
    cell->userNameLabel()->setText(number);
    cell->outGoingLabel()->setText(number);
    cell->setUserImgServer(loginInfo_ ? loginInfo_->server() : std::string(),
        loginInfo_ ? loginInfo_->token() : std::string(), number);
    cell->callTimeTxt()->setText(
        Helper::formaterTimeByFormatter(static_cast<double>(first->startTime()), "MM/dd HH:mm"));

    // Counts over the whole group, while time and direction come from its first entry only.
    const auto missed = std::count_if(group.begin(), group.end(), [](const auto& e) { return e->status() == CallLogEntry::kMissed; });
    // With 5 entries of which 2 were missed the text says 2; with none missed it says 5 and ends
    // differently.
    cell->displayNameLabel()->setText(missed > 0
            ? text("call.note.missedLeft") + std::to_string(missed) + text("call.note.missedRight")
            : text("call.note.missedLeft") + std::to_string(group.size()) + text("call.note.Right"));
    // Incoming rows show name and count on two lines, outgoing ones just the single centred label.
    // For the icon, outgoing wins over missed.
    const bool incoming = first->dir() != CallLogEntry::kOutgoing;
    cell->displayNameLabel()->setHidden(!incoming);
    cell->userNameLabel()->setHidden(!incoming);
    cell->outGoingLabel()->setHidden(incoming);
    cell->stateImage()->setImage(ui::Image::named(
        !incoming ? "call_outgoing_new.png" : missed > 0 ? "call_incoming_miss.png" : "call_incoming_new.png"));
    return cell;
}

void HistoryListViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // At most one empty group exists, because one is inserted below only when this search finds
    // none.
    auto open = std::find_if(dateMutablearray_.begin(), dateMutablearray_.end(), [](const auto& g) { return g.empty(); });
    if (open != dateMutablearray_.end()) {
        // Any tap only closes the open action row.
        const int row = static_cast<int>(open - dateMutablearray_.begin());
        // The data changes before the table is told, since the row count it then asks for must
        // match the deletion.
        dateMutablearray_.erase(open);
        tableView.deleteRows({ ui::IndexPath::forRow(row, 0) }, ui::TableViewRowAnimation::Middle);
        return;
    }
    // Guards against a tap on a row that a refresh has since removed.
    const auto row = static_cast<size_t>(indexPath.row);
    if (row >= dateMutablearray_.size())
        return;
    // No empty group is left at this point, so front() is valid. The action buttons work on this
    // number, so it is stored before they appear.
    openPeer_ = CallLogGroups::peerNumber(dateMutablearray_[row].front()->peer());
    // A tap on row 2 puts the empty group at index 3 and inserts table row 3, while indexPathRow_
    // stays at the tapped 2.
    dateMutablearray_.insert(dateMutablearray_.begin() + static_cast<std::ptrdiff_t>(row) + 1, CallLogGroups::Group {});
    tableView.insertRows({ ui::IndexPath::forRow(static_cast<int>(row) + 1, 0) }, ui::TableViewRowAnimation::Middle);
    indexPathRow_ = static_cast<int64_t>(row);
}
