/*
 * Shows the calls with one peer as a table: section 0 is a single head row with avatar, name and
 * call buttons, and each later section holds the calls of one day. A refresh reads the log, picks
 * the peer's group, starts a lookup for name and picture, and splits the entries by day. The table
 * callbacks read only that stored state, so a change to it is followed by a reload once the table
 * exists. The head cell does not know the screen: its call buttons go to GlobalManager, and its
 * delete button posts a notification that makes the screen leave.
 */
#include "meetings/CallDetailVC.h"

#include "app/ViewControllerCustom.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "components/ZRUtils.h"
#include "contacts/ContactAvatar.h"
#include "engine/GlobalManager.h"
#include "meetings/PeerLookup.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace {

// The head cell posts this name and the screen observes it, so both must use the same constant.
constexpr const char* kDeleteCell = "deleteCell";
const ui::Color kDarkGrey = ui::Color::rgb255(102, 102, 102);
const ui::Color kMissedRed = ui::Color::rgb255(240, 72, 72);

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::shared_ptr<ui::Label> smallLabel(double size, ui::TextAlignment alignment = ui::TextAlignment::Left)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(kDarkGrey);
    label->setTextAlignment(alignment);
    return label;
}

std::shared_ptr<ui::Button> roundButton(const char* image)
{
    auto button = std::make_shared<ui::Button>();
    button->setImage(ui::Image::named(image));
    return button;
}

} // namespace

// ---- Head ----

CallDetailHeadCell::CallDetailHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , avatarImg_(std::make_shared<ui::ImageView>(ui::Rect(0, 30, 90, 90)))
    , userName_(std::make_shared<ui::Label>())
    , videoBtn_(roundButton("icon_call_video"))
    , audioBtn_(roundButton("icon_call_audio"))
    , addContactBtn_(roundButton("icon_add_contact"))
    , deleteBtn_(roundButton("icon_call_delete"))
    , videoLbl_(smallLabel(13, ui::TextAlignment::Center))
    , audioLbl_(smallLabel(13, ui::TextAlignment::Center))
    , deleteLbl_(smallLabel(13, ui::TextAlignment::Center))
{
    userName_->setFont(ui::Font::systemFont(20));
    userName_->setTextAlignment(ui::TextAlignment::Center);
    videoLbl_->setText(text("call.list.video"));
    audioLbl_->setText(text("call.list.audio"));
    deleteLbl_->setText(text("call.list.delete"));
    addContactBtn_->setHidden(true); // no action of its own
    videoBtn_->addTarget(this, &CallDetailHeadCell::joinVideoMeeting, ui::ControlEvent::TouchUpInside);
    audioBtn_->addTarget(this, &CallDetailHeadCell::joinAudioMeeting, ui::ControlEvent::TouchUpInside);
    deleteBtn_->addTarget(this, &CallDetailHeadCell::deleteHistory, ui::ControlEvent::TouchUpInside);
    // The element type is spelled out because image views, labels and buttons share only a base
    // class, so a bare braced list could not deduce one.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { avatarImg_, userName_, videoBtn_,
             audioBtn_, addContactBtn_, deleteBtn_, videoLbl_, audioLbl_, deleteLbl_ })
        contentView().addSubview(view);
}

void CallDetailHeadCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width();
    // The avatar keeps the 90 x 90 size from the constructor and only its x is worked out: in a
    // content width of 390 it is (390 - 90) / 2 = 150.
    auto avatar = avatarImg_->frame();
    avatarImg_->setFrame({ (width - avatar.width()) / 2, 30, avatar.width(), avatar.height() });
    userName_->setFrame({ 15, 130, width - 30, 30 });
    // Three equal slots, each with a 50-point button centred over its label. At a width of 390 a
    // slot is 130, so the buttons start at 40, 170 and 300. The hidden contact button gets no
    // slot.
    const double slot = width / 3;
    int i = 0;
    for (const auto& pair : { std::make_pair(videoBtn_, videoLbl_), std::make_pair(audioBtn_, audioLbl_),
             std::make_pair(deleteBtn_, deleteLbl_) }) {
        pair.first->setFrame({ slot * i + (slot - 50) / 2, 180, 50, 50 });
        pair.second->setFrame({ slot * i, 235, slot, 20 });
        ++i;
    }
}

void CallDetailHeadCell::joinVideoMeeting()
{
    // The last argument is the only difference from the audio call: true here, false there.
    // sipUserName_ is filled in by cellForRowAtIndexPath, so the buttons call the peer the row was
    // last set up for.
    GlobalManager::shareManager()->joinMeetingWithUserName(sipUserName_, sipUserName_, true);
}

void CallDetailHeadCell::joinAudioMeeting()
{
    GlobalManager::shareManager()->joinMeetingWithUserName(sipUserName_, sipUserName_, false);
}

// The cell removes nothing itself; CallDetailVC answers the notification by popping itself off the
// navigation stack.
void CallDetailHeadCell::deleteHistory() { foundation::NotificationCenter::defaultCenter().post(kDeleteCell); }

// ---- Call row ----

CallDetailCell::CallDetailCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , statusImg_(std::make_shared<ui::ImageView>())
    , durationLbl_(smallLabel(15))
    , statusLbl_(smallLabel(15))
    , timeLbl_(smallLabel(15, ui::TextAlignment::Right))
{
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { statusImg_, durationLbl_, statusLbl_, timeLbl_ })
        contentView().addSubview(view);
}

void CallDetailCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width();
    statusImg_->setFrame({ 20, 17, 16, 16 });
    durationLbl_->setFrame({ 50, 15, 70, 20 });
    statusLbl_->setFrame({ 125, 15, 100, 20 });
    // The right edge stays 20 points inside the row, as 135 - 115 = 20; the other views have fixed
    // places from the left.
    timeLbl_->setFrame({ width - 135, 15, 115, 20 });
}

// ---- Screen ----

CallDetailVC::CallDetailVC() = default;

// Both observers were added with this as their owner, so removing by the same pointer drops them
// together.
CallDetailVC::~CallDetailVC() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void CallDetailVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(text("call.detail.title"));
    ViewControllerCustom::createBackItem(*this);
    initTabview();
    getHistoryCall();
    // Posted on the engine's thread: the refresh is the main queue's.
    ui::DelegateRef<CallDetailVC> self(this);
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(GlobalManager::kUpdateCallHistory, nullptr, [self](const auto&) {
        // The closures hold a DelegateRef instead of this, so a block that reaches the main queue
        // after the screen is gone fails to lock and does nothing.
        foundation::dispatchMain([self] {
            if (auto screen = self.lock())
                screen->getHistoryCall();
        });
    }, this);
    center.addObserver(kDeleteCell, nullptr, [self](const auto&) {
        foundation::dispatchMain([self] {
            if (auto screen = self.lock())
                screen->backVC();
        });
    }, this);
}

void CallDetailVC::initTabview()
{
    tabview_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    tabview_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    tabview_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tabview_->setDataSource(this);
    tabview_->setDelegate(this);
    tabview_->registerClass<CallDetailHeadCell>(CallDetailHeadCell::kReuseIdentifier);
    tabview_->registerClass<CallDetailCell>(CallDetailCell::kReuseIdentifier);
    view()->addSubview(tabview_);
}

void CallDetailVC::getHistoryCall()
{
    // The whole log is read and grouped afresh on each call, so a refresh picks up whatever has
    // been written since the last one.
    auto group = CallLogGroups::groupOf(CallLogGroups::group(CallLogGroups::readLog()), peer_);
    if (peer_.empty() || !group)
        return; // the screen keeps what it shows
    dataArray_ = *group;
    // This puts the bare number in headName_, which the reload below shows until the lookup
    // answers and reloads again. imgUrl_ is left alone meanwhile, so an earlier picture stays.
    initHeadCell(CallLogGroups::peerNumber(peer_));
    detailInfo(dataArray_);
    if (tabview_)
        tabview_->reloadData();
}

void CallDetailVC::initHeadCell(const std::string& number)
{
    headName_ = number;
    ui::DelegateRef<CallDetailVC> self(this);
    // number is captured by value because it is also the fallback name when the result is not of
    // kind User. The picture is taken whatever the kind.
    PeerLookup::start(number, [self, number](const PeerLookup::Result& result) {
        auto screen = self.lock();
        if (!screen)
            return;
        screen->headName_ = result.kind == PeerLookup::Result::Kind::User ? result.name : number;
        screen->imgUrl_ = result.avatarUrl;
        if (screen->tabview_)
            screen->tabview_->reloadData();
    });
}

// Entries whose start times give the same day text share a section, even when they are not
// adjacent. Sections follow the first appearance of each day and entries keep their order: days A,
// B, A give {1st, 3rd} and {2nd}. A section is created only to receive an entry, so it has at
// least one, and viewForHeaderInSection relies on that.
std::vector<std::vector<std::shared_ptr<CallLogEntry>>> CallDetailVC::daySections(
    const std::vector<std::shared_ptr<CallLogEntry>>& entries)
{
    std::vector<std::vector<std::shared_ptr<CallLogEntry>>> sections;
    std::vector<std::string> days;
    for (const auto& entry : entries) {
        const std::string day = ZRUtils::computationTimeforMonth(static_cast<double>(entry->startTime()));
        auto at = std::find(days.begin(), days.end(), day);
        if (at == days.end()) {
            days.push_back(day);
            sections.emplace_back();
            // push_back may move the storage and invalidate the iterator, so it is set again. days
            // and sections grow together, which lets one index serve both.
            at = days.end() - 1;
        }
        sections[static_cast<size_t>(at - days.begin())].push_back(entry);
    }
    return sections;
}

void CallDetailVC::detailInfo(const std::vector<std::shared_ptr<CallLogEntry>>& entries) { sections_ = daySections(entries); }

void CallDetailVC::backVC()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

double CallDetailVC::headHeight()
{
    if (!Helper::getIsIpad())
        return kPhoneHeadHeight;
    const auto size = ui::Screen::main().bounds().size;
    // The shorter side gives the same height in portrait and landscape: 768 points give 768 / 750
    // * 460, about 471.
    return std::min(size.width, size.height) / 750 * 460;
}

// The head counts as a section, so before any history is loaded the table has one.
int CallDetailVC::numberOfSections(ui::TableView&) { return 1 + static_cast<int>(sections_.size()); }

int CallDetailVC::numberOfRowsInSection(ui::TableView&, int section)
{
    if (section == 0)
        return 1;
    // Day sections start at 1, so section 1 reads sections_[0]. An index past the end makes at
    // throw.
    return static_cast<int>(sections_.at(static_cast<size_t>(section - 1)).size());
}

std::optional<double> CallDetailVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? headHeight() : kRowHeight;
}

// The 50 has to agree with the height of the view viewForHeaderInSection builds; the head section
// gets 0 and no view.
std::optional<double> CallDetailVC::heightForHeaderInSection(ui::TableView&, int section) { return section == 0 ? 0.0 : 50.0; }

std::shared_ptr<ui::View> CallDetailVC::viewForHeaderInSection(ui::TableView&, int section)
{
    if (section == 0)
        return nullptr;
    const double width = ui::Screen::main().bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 50));
    header->setBackgroundColor(ui::Color::whiteColor());
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 15, width - 40, 20));
    label->setFont(ui::Font::systemFont(16));
    label->setTextColor(ui::Color::black());
    label->setBackgroundColor(ui::Color::whiteColor());
    // The translated words go between the pattern letters: "-", "-" and "." would give
    // "yyyy-MM-dd.".
    const std::string format = "yyyy" + text("call.year") + "MM" + text("call.month") + "dd" + text("call.days");
    // The first entry can stand for the section, because all its entries share one day text.
    const auto& first = sections_.at(static_cast<size_t>(section - 1)).front();
    label->setText(Helper::formaterTimeByFormatter(static_cast<double>(first->startTime()), format));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> CallDetailVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        auto head = std::dynamic_pointer_cast<CallDetailHeadCell>(tableView.dequeueReusableCell(CallDetailHeadCell::kReuseIdentifier));
        // The cast gives null both when nothing was dequeued and when the cell is of another type;
        // either way a new one is made.
        if (!head)
            head = std::make_shared<CallDetailHeadCell>();
        head->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto& avatar = *head->avatarImg();
        const double width = avatar.frame().width();
        // A found picture is shown as a circle and the placeholder as a rounded square: at a width
        // of 90 the radius is 45 or 22.5. Both branches set radius and picture, since a reused
        // cell may carry those of the other case.
        if (imgUrl_) {
            avatar.layer().setCornerRadius(width / 2);
            ContactAvatar::load(avatar, imgUrl_, kPlaceholder);
        } else {
            avatar.layer().setCornerRadius(width / 4);
            ContactAvatar::load(avatar, std::nullopt, kPlaceholder);
        }
        // Without clipping the corner radius would not cut the picture itself.
        avatar.setClipsToBounds(true);
        head->userName()->setText(headName_);
        head->setSipUserName(CallLogGroups::peerNumber(peer_));
        return head;
    }
    auto cell = std::dynamic_pointer_cast<CallDetailCell>(tableView.dequeueReusableCell(CallDetailCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<CallDetailCell>();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& entry = *sections_.at(static_cast<size_t>(indexPath.section - 1)).at(static_cast<size_t>(indexPath.row));
    cell->statusImg()->setImage(ui::Image::named(entry.isAudioOnly() ? "icon_call_audio_gray" : "icon_call_video_gray"));
    // durationLbl shows when the call began, while timeLbl shows the text made from its duration.
    cell->durationLbl()->setText(Helper::formaterTimeByFormatter(static_cast<double>(entry.startTime()), "HH:mm"));
    cell->timeLbl()->setText(ZRUtils::compareCurrentTime(entry.duration()));
    // The colour is set back on each pass because a reused cell may still be red from a missed
    // call.
    cell->statusLbl()->setTextColor(kDarkGrey);
    if (entry.dir() != CallLogEntry::kOutgoing) {
        cell->statusLbl()->setText(text("call.comming"));
    } else {
        cell->statusLbl()->setText(text("call.dial"));
        // An outgoing call of zero duration shows the cancel text in place of a time.
        if (entry.duration() == 0)
            cell->timeLbl()->setText(text("call.cancel"));
    }
    // This must come last, as it overrides what the direction chose: a missed incoming call first
    // gets the "call.comming" text, then the missed text in red and an empty time.
    if (entry.status() == CallLogEntry::kMissed) {
        cell->statusLbl()->setText(text("call.missed"));
        cell->statusLbl()->setTextColor(kMissedRed);
        cell->timeLbl()->setText("");
    }
    return cell;
}
