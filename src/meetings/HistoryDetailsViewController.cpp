/*
 * Runs the screen for one peer of the call history, with a header built in code above the table.
 * The person's data comes by two routes: initTopView looks up the avatar as soon as the log holds
 * the peer, while didGetContacts marks the directory users on a background queue and then has
 * loadPersonInfo fill in name, avatar and add button. redial and addContact work with what
 * loadPersonInfo left in inconmingUser_ and addUserId_. Two keys in the user defaults steer this:
 * one lets contact answers through, the other asks for fresh caches after an add. The peer and the
 * target model have to be set before the view loads.
 */
#include "meetings/HistoryDetailsViewController.h"

#include "app/DashBoardViewController.h"
#include "app/ViewControllerCustom.h"
#include "components/CallRecordModel.h"
#include "components/Contact.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "contacts/ContactAvatar.h"
#include "contacts/SectionModel.h"
#include "controls/KWAlertView.h"
#include "controls/TotastView.h"
#include "meetings/HistoryListViewController.h"
#include "meetings/PeerLookup.h"
#include "server/CloudManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace {

// The list writes this key just before it opens the screen. didGetContacts ignores its answers
// without it, so both files must use the same text.
constexpr const char* kClickKey = "click_btn_to_callinfo";
// Set after a successful add and used up by the next loadPersonInfo.
constexpr const char* kAddedKey = "add_contact_from_dial_call";

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::mutex gSharedMutex;
// Allocated once and not destroyed at exit, so late callers still find a valid object. Being weak,
// it doesn't keep a closed screen alive.
std::weak_ptr<HistoryDetailsViewController>& gShared = *new std::weak_ptr<HistoryDetailsViewController>;

std::shared_ptr<ui::Button> imageButton(const char* image, const char* title)
{
    auto button = std::make_shared<ui::Button>();
    button->setImage(ui::Image::named(image));
    button->setTitle(PublicUtil::multiLanguageString(title));
    button->setTitleColor(ui::Color::rgb255(49, 49, 49));
    return button;
}

} // namespace

// The frames are fixed, not laid out by width: the last column ends at 360, so a narrower row cuts
// the duration off.
UIHistoryDetailCell::UIHistoryDetailCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
    , imgCallMode_(std::make_shared<ui::ImageView>(ui::Rect(15, 17, 16, 16)))
    , txtCallTime_(std::make_shared<ui::Label>(ui::Rect(40, 15, 120, 20)))
    , txtCallStatus_(std::make_shared<ui::Label>(ui::Rect(165, 15, 80, 20)))
    , txtDuration_(std::make_shared<ui::Label>(ui::Rect(250, 15, 110, 20)))
{
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { imgCallMode_, txtCallTime_, txtCallStatus_, txtDuration_ })
        contentView().addSubview(view);
}

HistoryDetailsViewController::HistoryDetailsViewController() = default;

std::shared_ptr<HistoryDetailsViewController> HistoryDetailsViewController::sharedInstance()
{
    std::lock_guard lock(gSharedMutex);
    // Null before a screen has loaded and again once the last loaded one is gone.
    return gShared.lock();
}

void HistoryDetailsViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    {
        std::lock_guard lock(gSharedMutex);
        // Done here and not in the constructor, because shared_from_this needs an owning
        // shared_ptr to exist already. A screen loaded later replaces this one.
        gShared = std::static_pointer_cast<HistoryDetailsViewController>(shared_from_this());
    }
    CloudManager::sharedInstance()->addDelegate(std::static_pointer_cast<HistoryDetailsViewController>(shared_from_this()));
    ViewControllerCustom::createBackItem(*this);
    // The header must exist before the log is read: getHistoryCall starts a lookup whose answer
    // dereferences avatarImage_.
    buildTopView();
    getHistoryCall();
}

void HistoryDetailsViewController::viewDidDisappear(bool animated)
{
    ui::TableViewController::viewDidDisappear(animated);
    // From here on contact answers no longer reload the person, until the list sets the key again.
    foundation::UserDefaults::standard().remove(kClickKey);
}

void HistoryDetailsViewController::buildTopView()
{
    const double width = ui::Screen::main().bounds().width();
    topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 260));
    topView_->setBackgroundColor(ui::Color::whiteColor());
    // Centred by its own size: on a width of 375 the avatar starts at 137.5.
    avatarImage_ = std::make_shared<ui::ImageView>(ui::Rect((width - 100) / 2, 20, 100, 100));
    avatarImage_->setImage(ui::Image::named(kPlaceholder));
    displayName_ = std::make_shared<ui::Label>(ui::Rect(15, 130, width - 30, 30));
    displayName_->setTextAlignment(ui::TextAlignment::Center);
    displayName_->setFont(ui::Font::systemFont(18));
    viewAddContact_ = std::make_shared<ui::View>(ui::Rect(width - 110, 20, 95, 32));
    // Stays hidden until loadPersonInfo finds a user who isn't among the contacts.
    viewAddContact_->setHidden(true);
    btnAddContact_ = imageButton("icon_add_contact", "contact.button.add");
    btnAddContact_->setFrame({ 0, 0, 95, 32 });
    btnAddContact_->addTarget(this, &HistoryDetailsViewController::addContact, ui::ControlEvent::TouchUpInside);
    viewAddContact_->addSubview(btnAddContact_);
    auto video = imageButton("icon_call_video_gray", "call.list.video");
    // The three actions share one line in thirds: at a width of 375 each is 125 wide, starting at
    // 0, 125 and 250.
    video->setFrame({ 0, 180, width / 3, 60 });
    video->addTarget(this, &HistoryDetailsViewController::callVideoEvent, ui::ControlEvent::TouchUpInside);
    auto audio = imageButton("icon_call_audio_gray", "call.list.audio");
    audio->setFrame({ width / 3, 180, width / 3, 60 });
    audio->addTarget(this, &HistoryDetailsViewController::callAudioEvent, ui::ControlEvent::TouchUpInside);
    auto remove = imageButton("icon_call_delete_gray", "call.list.delete");
    remove->setFrame({ 2 * width / 3, 180, width / 3, 60 });
    remove->addTarget(this, &HistoryDetailsViewController::deleteCallLog, ui::ControlEvent::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { avatarImage_, displayName_, viewAddContact_, video, audio, remove })
        topView_->addSubview(view);
    tableView()->setTableHeaderView(topView_);
}

// ---- The peer's entries and avatar ----

void HistoryDetailsViewController::getHistoryCall()
{
    // Reads and groups the whole log, then picks the group of peer_. With no peer or no matching
    // group it returns early, so dataArray_ and the avatar keep their earlier state.
    callArray_ = CallLogGroups::readLog();
    dateMutablearray_ = CallLogGroups::group(callArray_);
    if (peer_.empty())
        return;
    auto group = CallLogGroups::groupOf(dateMutablearray_, peer_);
    if (!group)
        return;
    dataArray_ = *group;
    initTopView(CallLogGroups::peerNumber(peer_));
    tableView()->reloadData();
}

void HistoryDetailsViewController::initTopView(const std::string& number)
{
    // The lookup may outlive the screen, so the callback holds a reference that it must lock
    // before use.
    ui::DelegateRef<HistoryDetailsViewController> self(this);
    PeerLookup::start(number, [self](const PeerLookup::Result& result) {
        auto screen = self.lock();
        if (!screen)
            return;
        auto& avatar = *screen->avatarImage_;
        if (result.kind == PeerLookup::Result::Kind::NoUser) {
            avatar.setImage(ui::Image::named(kPlaceholder));
            return;
        }
        // Half the width of 100 gives a radius of 50, a full circle; clipping is needed for the
        // picture to follow it.
        avatar.layer().setCornerRadius(avatar.frame().width() / 2);
        avatar.setClipsToBounds(true);
        ContactAvatar::load(avatar, result.avatarUrl, kPlaceholder);
    });
}

// ---- Person information ----

void HistoryDetailsViewController::didGetContacts(const ModelsOrNone<Contact>& contacts)
{
    // Contact answers reach this delegate for other requests too; only a screen opened from a
    // history row reacts.
    if (!foundation::UserDefaults::standard().contains(kClickKey))
        return;
    // Only the ids are copied for the background work. A missing list and null entries add none,
    // so with no list every user below is marked as not a contact.
    std::vector<int64_t> contactUsers;
    if (contacts)
        for (const auto& contact : *contacts)
            if (contact)
                contactUsers.push_back(contact->userId());
    ui::DelegateRef<HistoryDetailsViewController> self(this);
    // Fetching and matching run off the main queue; the views are touched only after the hop back
    // at the end.
    foundation::dispatchGlobal([self, contactUsers] {
        auto cloud = CloudManager::sharedInstance();
        auto users = cloud->getUsers(0);
        std::vector<std::shared_ptr<User>> kept;
        if (users)
            for (const auto& user : *users) {
                if (!user)
                    continue;
                // Sets the mark both ways, so an old one can't linger: with contacts 7 and 9, user
                // 7 gets true and user 8 false. Each user costs a pass over all the contact ids.
                user->setThisUserInContacts(
                    std::find(contactUsers.begin(), contactUsers.end(), user->userId()) != contactUsers.end());
                kept.push_back(user);
            }
        // Handed over before the hop to the main queue, because loadPersonInfo decides on the add
        // button by the marks set above.
        cloud->setCacheUsers(kept);
        foundation::dispatchMain([self] {
            if (auto screen = self.lock())
                screen->loadPersonInfo();
        });
    });
}

void HistoryDetailsViewController::loadPersonInfo()
{
    // Cleared first, so that a failed search leaves no earlier person for redial to use.
    inconmingUser_ = nullptr;
    auto cloud = CloudManager::sharedInstance();
    auto& defaults = foundation::UserDefaults::standard();
    const std::string number = targetModel_ ? targetModel_->callNumber() : std::string();
    if (!number.empty()) {
        // A contact was just added, so lists cached before that are dropped ahead of the search.
        if (defaults.contains(kAddedKey)) {
            cloud->setCacheContacts(std::nullopt);
            cloud->setCacheUsers(std::nullopt);
        }
        inconmingUser_ = cloud->getUserBySipUserName(number);
    }
    // Removed even when there was no number to search for, so one add causes at most one such
    // refresh.
    defaults.remove(kAddedKey);
    // The add button starts from hidden, with id 0 meaning nobody to add; only the branch for a
    // non-contact below changes that.
    viewAddContact_->setHidden(true);
    addUserId_ = 0;
    btnAddContact_->setTag(0);
    // An unknown peer is shown by number with the placeholder, and the add button stays hidden.
    if (!inconmingUser_) {
        avatarImage_->setImage(ui::Image::named(kPlaceholder));
        displayName_->setText(number);
        return;
    }
    displayName_->setText(inconmingUser_->displayName());
    if (!inconmingUser_->thisUserInContacts()) {
        viewAddContact_->setHidden(false);
        addUserId_ = inconmingUser_->userId();
        // The tag is an int, the user id 64 bits wide. Where int has 32 bits, an id of 3000000000
        // doesn't fit and the tag becomes 0, while addUserId_ keeps the full value that addContact
        // sends.
        const bool fits = addUserId_ >= std::numeric_limits<int>::min() && addUserId_ <= std::numeric_limits<int>::max();
        btnAddContact_->setTag(fits ? static_cast<int>(addUserId_) : 0);
    }
    // An empty URL leaves the current picture alone.
    if (!inconmingUser_->imageURL().empty()) {
        ContactAvatar::load(*avatarImage_, PublicUtil::getImageUrl(inconmingUser_->imageURL()), kPlaceholder);
        ContactAvatar::round(*avatarImage_, 50);
    }
}

// ---- Calls ----

void HistoryDetailsViewController::redial(bool video)
{
    // Stays null when the directory gave no user; the number is then dialled without a person.
    std::shared_ptr<Contact> callee;
    if (inconmingUser_) {
        callee = std::make_shared<Contact>();
        const auto& user = *inconmingUser_;
        // The account name stands in when the display name is empty.
        callee->setName(user.displayName().empty() ? user.name() : user.displayName());
        callee->setUserName(user.displayName());
        callee->setImageURL(user.imageURL());
        callee->setEmail(user.email());
        callee->setTelephone(user.telephone());
        callee->setCellphone(user.cellphone());
        callee->setUserId(user.userId());
        callee->setCallNumber(user.sipUserName());
    }
    auto dashboard = DashBoardViewController::getInstance();
    if (!dashboard)
        return;
    // Set before dialling, and also when null, so that the person of an earlier call doesn't stay
    // attached to this one.
    dashboard->setP2pCalledPerson(callee);
    // The number comes from the chosen history row, not from the user found in the directory.
    dashboard->dialCall(targetModel_ ? targetModel_->callNumber() : std::string(), video, nullptr);
}

// ---- Add to contacts ----

void HistoryDetailsViewController::showAlert(const std::string& message)
{
    // An alert still held from before is dismissed first, so messages don't pile up.
    if (alert_)
        alert_->dismiss();
    alert_ = KWAlertView::showAlertWithTitle(std::nullopt, message);
}

void HistoryDetailsViewController::addContact()
{
    // Checked before the id, so being offline gives the toast and no request is sent.
    if (PublicUtil::isNetNotLink()) {
        TotastView::showToastErrorImg(text("error.webDisconnected"), *view());
        return;
    }
    // 0 is what loadPersonInfo leaves when there is nobody to add.
    if (addUserId_ == 0) {
        showAlert(kAddFailed);
        return;
    }
    CloudManager::sharedInstance()->asyncAddContact(addUserId_);
}

void HistoryDetailsViewController::didAddContact(const std::optional<std::string>& message, int32_t status)
{
    // Shown first for every outcome and hidden again only on success, so that a failed add can be
    // repeated. No message at all ends here.
    viewAddContact_->setHidden(false);
    if (!message)
        return;
    // Success needs both an empty message and a status from 200 to 299. An empty message with 404
    // only leaves the button visible, and a text is shown as an alert whatever the status.
    if (message->empty() && status >= 200 && status <= 299) {
        // Only the presence of the key is tested in loadPersonInfo, not its value.
        foundation::UserDefaults::standard().setString(kAddedKey, "addContactByDialCall");
        foundation::UserDefaults::standard().synchronize();
        viewAddContact_->setHidden(true);
        return;
    }
    if (!message->empty())
        showAlert(*message);
}

// ---- Delete ----

void HistoryDetailsViewController::deleteCallLog()
{
    auto sheet = std::make_shared<ui::ActionSheet>();
    ui::DelegateRef<HistoryDetailsViewController> self(this);
    sheet->addButton(text("call.list.delRecord"), ui::ActionSheet::ButtonStyle::Destructive, [self] {
        auto screen = self.lock();
        if (!screen)
            return;
        // The screen doesn't touch the log itself: the delegate removes the entries, and only then
        // is the screen popped.
        if (screen->delegate_)
            screen->delegate_->removeCallLogForIndex(screen->targetModel_, screen->callLogs_);
        if (auto* navigation = screen->navigationController())
            navigation->popViewController(true);
    });
    sheet->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    // The parent's view is preferred, so that the sheet isn't tied to the scrolling table.
    auto* host = parentViewController() ? parentViewController()->view().get() : view().get();
    sheet->showInView(*host);
}

void HistoryDetailsViewController::didScroll(ui::ScrollView& scrollView)
{
    // There is no header before viewDidLoad, and scrolling of any other view must not move it.
    if (!topView_ || &scrollView != tableView())
        return;
    auto frame = topView_->frame();
    frame.origin.y -= scrollView.contentOffset().y;
    topView_->setFrame(frame);
}

// ---- Table ----

int HistoryDetailsViewController::numberOfSections(ui::TableView&) { return static_cast<int>(dataSource_.size()); }

int HistoryDetailsViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    // at() throws for a section that dataSource_ doesn't hold; the entries themselves must not be
    // null.
    return static_cast<int>(dataSource_.at(static_cast<size_t>(section))->sectionArray().size());
}

std::optional<std::string> HistoryDetailsViewController::titleForHeaderInSection(ui::TableView&, int section)
{
    return "  " + dataSource_.at(static_cast<size_t>(section))->firstLetter();
}

// Must match the height of 40 used for the view in viewForHeaderInSection.
std::optional<double> HistoryDetailsViewController::heightForHeaderInSection(ui::TableView&, int) { return 40.0; }

std::shared_ptr<ui::View> HistoryDetailsViewController::viewForHeaderInSection(ui::TableView& tableView, int section)
{
    const double width = tableView.bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 40));
    header->setBackgroundColor(ui::Color::clear());
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 5, 40));
    label->setBackgroundColor(ui::Color::clear());
    // fromHex gives an optional that is dereferenced unchecked, so the text has to stay a valid
    // colour.
    label->setTextColor(*ui::Color::fromHex("313131"));
    label->setFont(ui::Font::systemFont(16));
    label->setTextAlignment(ui::TextAlignment::Left);
    // Takes the text from the title method, so both ways of asking for a header agree.
    label->setText(titleForHeaderInSection(tableView, section).value_or(""));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> HistoryDetailsViewController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath&)
{
    auto cell = tableView.dequeueReusableCell(UIHistoryDetailCell::kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<UIHistoryDetailCell>();
        // Needed only for a new cell, as a reused one keeps its selection style.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}
