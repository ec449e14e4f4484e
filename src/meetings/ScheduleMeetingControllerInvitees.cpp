// The meeting form's invitee grid, action menus, joining and sharing.

#include "meetings/ScheduleMeetingController.h"

#include "meetings/ContactCollectionViewCell.h"
#include "meetings/MeetingInvitation.h"
#include "meetings/MyChooseButton.h"

#include "app/ViewControllerCustom.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/Conference.h"
#include "components/Contact.h"
#include "components/ItemModel.h"
#include "components/LoginInfo.h"
#include "components/MultiSelectItem.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "contacts/AddViewController.h"
#include "controls/CollectionItemViewLayout.h"
#include "controls/ContactImageModel.h"
#include "controls/KWAlertView.h"
#include "controls/WebImageCache.h"
#include "engine/GlobalManager.h"
#include "server/CloudManager.h"
#if __has_include("contacts/popContactTableViewController.h")
#include "contacts/popContactTableViewController.h"
// Set only when the card's header is found at build time, so the form also builds without that
// class. openContactCard then still presents the page but hands it no contact.
#define FENWA_HAS_CONTACT_CARD 1
#endif

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <set>

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// A person's picture address, completed with the server root when it is a path.
std::string completedAddress(const std::string& address)
{
    // Text holding "http" counts as complete, and an empty address stays empty so that "no
    // picture" does not turn into the bare server root. Anything else is appended as it stands,
    // with no slash put between root and path.
    if (address.empty() || address.find("http") != std::string::npos)
        return address;
    return CloudManager::sharedInstance()->rootUrlBase() + address;
}

std::string secureAddress(std::string address)
{
    for (size_t at = address.find("http://"); at != std::string::npos; at = address.find("http://", at))
        address.replace(at, 7, "https://");
    return address;
}

// Gives people from meetings and from the contact list one shape for the grid. itemId is the key
// for spotting duplicates and fetching a contact, while userId says whether the person has an
// account, so the two must not be swapped.
std::shared_ptr<MultiSelectItem> inviteeItem(int64_t itemId, int64_t userId, const std::string& name,
    const std::string& address, const std::string& callNumber)
{
    auto item = std::make_shared<MultiSelectItem>();
    item->setItemId(itemId);
    item->setUserId(userId);
    item->setName(name);
    item->setCallNumber(callNumber);
    // Without an address the field stays unset, and the cell then passes nullopt to the image
    // cache instead of an empty string.
    if (!address.empty())
        item->setImageURL(address);
    return item;
}

// The marker the grid's tap recognisers carry.
constexpr int kGridTapMarker = 1;

// Lets tapProfileImage tell the grid's own taps from other recognisers by type and marker before
// it trusts the view's tag as a position.
class GridTapRecognizer : public ui::TapGestureRecognizer {
public:
    using ui::TapGestureRecognizer::TapGestureRecognizer;
    int marker = kGridTapMarker;
};

} // namespace

// ---- invitees ----

void ScheduleMeetingController::initConf(const std::shared_ptr<Conference>& meeting)
{
    // Fills the invitee list from one of two sources: the given meeting, or, without one, the
    // signed-in user's own contact. The list is built aside and moved in at the end, so the grid's
    // count and its items change together.
    Items items;
    if (meeting) {
        // A traditional meeting lists users, who have no contact id here, so the user id serves as
        // both ids and the call number stays empty. Other meetings list contacts, which bring
        // separate contact and user ids.
        if (meeting->confType() == "TRADITIONAL") {
            for (const auto& user : meeting->users().models<ConfUser>()) {
                    // The completed address is written back to the model object. Running this
                    // again on the same meeting changes nothing once the address contains "http".
                    user->setImageURL(completedAddress(user->imageURL()));
                    items.push_back(inviteeItem(user->userId(), user->userId(), user->displayName(), user->imageURL(), {}));
                }
        } else {
            for (const auto& contact : meeting->contacts().models<ConfContact>()) {
                    contact->setImageURL(completedAddress(contact->imageURL()));
                    items.push_back(inviteeItem(contact->contactId(), contact->userId(), contact->name(),
                        contact->imageURL(), contact->callNumber()));
                }
        }
    } else if (loginInfo_) {
        // A new meeting starts with its creator invited, found by comparing the account id with
        // each contact's user id. With no contact list or no match, the list starts empty.
        if (auto contacts = ItemModel::getContacts()) {
            for (const auto& contact : *contacts) {
                if (!contact || contact->userId() != loginInfo_->accountId())
                    continue;
                // A contact id of 0 cannot serve as an item key, so such an entry is not added.
                // The search stops at the first matching user id either way.
                if (contact->contactId() != 0) {
                    contact->setImageURL(completedAddress(contact->imageURL()));
                    items.push_back(inviteeItem(contact->contactId(), contact->userId(), contact->name(),
                        contact->imageURL(), contact->callNumber()));
                }
                break;
            }
        }
    }
    selectContactItems_ = std::move(items);
    createTableHeaderView();
}

// Works out how many tiles the grid needs and tells the holder view. Call it after each change to
// selectContactItems_, since the count is taken from the list at that moment.
void ScheduleMeetingController::createTableHeaderView()
{
    if (!chooseContactsView_) {
        chooseContactsView_ = std::make_shared<MyChooseButton>(ui::Rect { { 0, 10 }, { view()->bounds().size.width, 0.001 } });
        chooseContactsView_->setDelegate(this);
    }
    int items = 0;
    // A read-only grid shows people only, so with nobody in it there is nothing to lay out and the
    // holder keeps its last state.
    if (isGridReadOnly()) {
        if (selectContactItems_.empty())
            return;
        items = int(selectContactItems_.size());
    } else {
        // The two extra tiles are the add and remove actions: 3 invitees give 5 tiles.
        items = int(selectContactItems_.size()) + 2;
    }
    chooseContactsView_->setChooseMutableArray(items);
}

// Replaces the holder and the grid with new ones of the given height instead of resizing them.
// Pointers to the old views must not be kept across this call, and the delegates and data source
// have to be set again on the new objects.
void ScheduleMeetingController::changeTableHeaderViewHight(double height)
{
    const double width = view()->bounds().size.width;
    if (chooseContactsView_)
        chooseContactsView_->removeFromSuperview();
    chooseContactsView_ = std::make_shared<MyChooseButton>(ui::Rect { { 0, 5 }, { width, height } });
    chooseContactsView_->setDelegate(this);
    contactCotrollectionView_ = std::make_shared<ui::CollectionView>(
        chooseContactsView_->bounds(), std::make_shared<CollectionItemViewLayout>());
    contactCotrollectionView_->setDataSource(this);
    contactCotrollectionView_->setDelegate(this);
    contactCotrollectionView_->setTag(1);
    contactCotrollectionView_->setBackgroundColor(ui::Color::whiteColor());
    chooseContactsView_->addSubview(contactCotrollectionView_);
    // With nobody invited the right side of the row is free, so a grey hint is laid over it. The
    // next rebuild drops it along with the old holder.
    if (selectContactItems_.empty()) {
        auto hint = std::make_shared<ui::Label>(ui::Rect { { 150, 0 }, { width - 170, height } });
        hint->setText(text("conf.note.invitatContact"));
        hint->setTextColor(ui::Color::white(0.5));
        hint->setTextAlignment(ui::TextAlignment::Right);
        chooseContactsView_->addSubview(hint);
    }
    // The cell class has to be registered before the grid first asks for a cell, because
    // cellForItemAtIndexPath dequeues by this identifier.
    contactCotrollectionView_->registerClass<ContactCollectionViewCell>(kCellIdentifier);
    tableView()->setDelegate(this);
    tableView()->reloadData();
}

int ScheduleMeetingController::numberOfItemsInSection(ui::CollectionView&, int)
{
    // An empty list still gives one tile. Its index 0 equals n, so it is drawn with the first
    // action image and a tap on it means "add"; a remove tile would have nobody to act on.
    const int n = int(selectContactItems_.size());
    if (n == 0)
        return 1;
    return isGridReadOnly() ? n : n + 2;
}

std::shared_ptr<ui::CollectionViewCell> ScheduleMeetingController::cellForItemAtIndexPath(
    ui::CollectionView& grid, const ui::IndexPath& indexPath)
{
    // Cells are reused, so whatever one branch below sets, the other must set or clear too.
    // Otherwise an action tile could keep a person's name or a visible delete button.
    auto cell = std::dynamic_pointer_cast<ContactCollectionViewCell>(grid.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        cell = std::make_shared<ContactCollectionViewCell>();
    const int i = indexPath.item();
    const int n = int(selectContactItems_.size());
    auto& photo = *cell->profilePhoto();
    // The position is stored as the tag on both the picture and the delete button. Taps, deletions
    // and setHidesBottom read it back as an index into selectContactItems_, so it has to be set on
    // each reuse.
    photo.setTag(i);
    cell->closeButton()->setTag(i);
    // Old targets go first. A reused cell would otherwise collect one target per reuse, and a
    // single press would delete several people.
    cell->closeButton()->removeTarget(this);
    if (i < n) {
        const auto& item = selectContactItems_[size_t(i)];
        WebImageCache::setImage(photo, item->imageURL() ? std::optional(secureAddress(*item->imageURL())) : std::nullopt,
            "img_default.png");
        cell->profileLabel()->setText(item->name().value_or(""));
        // The delete button follows the current mode, so cells that scroll into view after the
        // mode changed look the same as those setHidesBottom has updated.
        cell->closeButton()->setHidden(!isSelectedContact_);
        cell->closeButton()->addTarget(this,
            static_cast<void (ScheduleMeetingController::*)(ui::Button*)>(&ScheduleMeetingController::deletePhoto),
            ui::ControlEvent::TouchUpInside);
    } else {
        // Tiles after the people map to action images: with 3 invitees, tile 3 takes actionArr_[0]
        // and tile 4 takes actionArr_[1]. A position beyond the array gets no image.
        const size_t action = size_t(i - n);
        photo.setImage(action < actionArr_.size() ? ui::Image::named(actionArr_[action]) : nullptr);
        cell->profileLabel()->setText("");
        cell->closeButton()->setHidden(true);
    }
    ContactImageModel::setImageLayer(photo);
    photo.setUserInteractionEnabled(true);
    // The loop runs over a copy, because removing a recogniser changes the list being walked.
    // Without the removal, a reused picture would answer one tap several times.
    for (const auto& old : std::vector(photo.gestureRecognizers()))
        photo.removeGestureRecognizer(old.get());
    auto tap = std::make_shared<GridTapRecognizer>();
    tap->addTarget(this, static_cast<void (ScheduleMeetingController::*)(ui::GestureRecognizer&)>(
                             &ScheduleMeetingController::tapProfileImage));
    photo.addGestureRecognizer(tap);
    return cell;
}

std::optional<double> ScheduleMeetingController::minimumLineSpacingForSectionAtIndex(
    ui::CollectionView&, ui::CollectionViewLayout&, int)
{
    return 5.0;
}

void ScheduleMeetingController::tapProfileImage(ui::GestureRecognizer& recognizer)
{
    // Taps from other recognisers, or from one no longer attached to a view, are dropped here. The
    // tag then selects the tile in the overload below.
    auto* marked = dynamic_cast<GridTapRecognizer*>(&recognizer);
    if (!marked || marked->marker != kGridTapMarker || !recognizer.view())
        return;
    tapProfileImage(recognizer.view()->tag());
}

// Splits the grid's positions into three ranges: 0 to n-1 are people, n is add and n+1 is remove.
// With 3 invitees, 3 opens the picker and 4 switches delete mode.
void ScheduleMeetingController::tapProfileImage(int i)
{
    const int n = int(selectContactItems_.size());
    if (i >= 0 && i < n) {
        // In delete mode a tap on a picture does nothing, so that aiming for the small delete
        // button does not open a contact card by mistake.
        if (!isSelectedContact_)
            openContactCard(contactForInvitee(*selectContactItems_[size_t(i)]));
        return;
    }
    // The action tiles answer only for a meeting of the right kind that may be edited. Contact
    // cards above stay reachable in the other cases.
    if (!isZRConf_ || isFuncConf_ || isGridReadOnly())
        return;
    if (i == n) {
        // Delete mode ends before the picker opens, so the form does not come back with delete
        // buttons still showing.
        if (isSelectedContact_) {
            setHidesBottom(true, 0);
            isSelectedContact_ = false;
        }
        // The picker's stored reload flag is cleared before the picker is created, so that a value
        // left from an earlier visit is not there when it starts.
        auto& defaults = foundation::UserDefaults::standard();
        defaults.remove(AddViewController::kReloadKey);
        defaults.synchronize();
        AddViewController::registerInterfaceFile();
        auto picker = std::dynamic_pointer_cast<AddViewController>(
            ui::InterfaceFactory::shared().instantiateViewController(AddViewController::kStoryboard, AddViewController::kIdentifier));
        // If the page cannot be created or has another type, nothing is presented; delete mode has
        // already been left by then.
        if (!picker)
            return;
        auto navigation = std::make_shared<ui::NavigationController>(picker);
        ViewControllerCustom::customNavItem(*picker, *navigation);
        picker->setDelegate(std::static_pointer_cast<ScheduleMeetingController>(shared_from_this()));
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
        // The picker receives the current invitees because its result replaces the list. Someone
        // missing here would be lost once the new choice comes back.
        picker->initSelectedItems(selectContactItems_, false, false);
        presentViewController(navigation, true);
    } else if (i == n + 1) {
        // The old flag is passed on before it is flipped. With delete mode off, false is passed
        // and the buttons appear; with it on, true is passed and they vanish. Swapping these two
        // lines would reverse the effect.
        setHidesBottom(isSelectedContact_, 0);
        isSelectedContact_ = !isSelectedContact_;
    }
}

void ScheduleMeetingController::setHidesBottom(bool hidden, int)
{
    if (!contactCotrollectionView_)
        return;
    // Only cells on screen need the change, since others read isSelectedContact_ when they are
    // drawn. The tag test leaves out the action tiles, whose tags start at n and whose delete
    // button stays hidden.
    const int n = int(selectContactItems_.size());
    for (const auto& cell : contactCotrollectionView_->visibleCells())
        if (auto invitee = std::dynamic_pointer_cast<ContactCollectionViewCell>(cell))
            if (invitee->profilePhoto()->tag() < n)
                invitee->closeButton()->setHidden(hidden);
}

void ScheduleMeetingController::deletePhoto(ui::Button* button)
{
    if (button)
        deletePhoto(button->tag());
}

void ScheduleMeetingController::deletePhoto(int index)
{
    // The index comes from a button's tag, which may be stale if the list shrank since that cell
    // was drawn, so it is checked against the present size.
    if (index < 0 || index >= int(selectContactItems_.size()))
        return;
    selectContactItems_.erase(selectContactItems_.begin() + index);
    // The tile count is worked out again after the erase: going from 3 invitees to 2 takes it from
    // 5 tiles to 4.
    createTableHeaderView();
}

void ScheduleMeetingController::reloadCotrollerViewAddItems(const Items& items)
{
    // An empty result leaves the invitees as they are. A result whose entries are all filtered out
    // below does empty the list.
    if (items.empty())
        return;
    // The choice replaces the list: people with an account, each once.
    Items chosen;
    std::set<int64_t> seen;
    // The account test comes before the insert, so an entry without an account does not use up an
    // item id that a later valid entry shares. Among duplicates the first one stays, and the
    // picker's order is kept.
    for (const auto& item : items)
        if (item && item->userId() > 0 && seen.insert(item->itemId()).second)
            chosen.push_back(item);
    selectContactItems_ = std::move(chosen);
    createTableHeaderView();
    tableView()->reloadData();
}

// Looks in the local contacts first, then asks the server, and last builds a contact from the
// invitee's own data. The caller therefore gets a contact in each case, though the built one holds
// only name, picture, id and call number.
std::shared_ptr<Contact> ScheduleMeetingController::contactForInvitee(const MultiSelectItem& item) const
{
    if (auto contacts = ItemModel::getContacts())
        for (const auto& contact : *contacts)
            if (contact && (contact->contactId() == item.itemId() || contact->userId() == item.userId()))
                return contact;
    if (auto fetched = CloudManager::sharedInstance()->getContactById(item.itemId()))
        return fetched;
    auto made = std::make_shared<Contact>();
    made->setImageURL(item.imageURL().value_or(""));
    made->setContactId(item.itemId());
    made->setUserName(item.name().value_or(""));
    made->setName(item.name().value_or(""));
    made->setCallNumber(item.callNumber().value_or(""));
    return made;
}

void ScheduleMeetingController::openContactCard(const std::shared_ptr<Contact>& contact)
{
    // The contact is kept in the form before the page is created, so it stays set even when no
    // page can be made.
    cardContact_ = contact;
    const char* identifier = ui::Screen::main().bounds().size.height == 812 ? "popContactPagex" : "popContactPage";
    auto card = ui::InterfaceFactory::shared().instantiateViewController("popContactTableViewController", identifier);
    if (!card)
        return;
#ifdef FENWA_HAS_CONTACT_CARD
    if (auto pop = std::dynamic_pointer_cast<popContactTableViewController>(card)) {
        pop->setSelectedEnterpriseContact(nullptr);
        pop->setSelectedContact(contact);
    }
#endif
    card->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(card, true);
}

// ---- menus ----

void ScheduleMeetingController::buildMenus()
{
    const double width = view()->bounds().size.width;
    // The header starts with height 0 and its three menus start hidden. They sit at the same
    // place, and showEditMeetingMenu reveals at most one of them and sets the height to match.
    auto header = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { width, 0 } });
    auto menu = [&](std::shared_ptr<ui::View>& holder) {
        holder = std::make_shared<ui::View>(ui::Rect { { 0, 0 }, { width, 60 } });
        holder->setBackgroundColor(ui::Color::whiteColor());
        holder->setHidden(true);
        header->addSubview(holder);
    };
    auto entry = [&](ui::View& holder, double x, const char* image, const char* key,
                     void (ScheduleMeetingController::*action)(), std::shared_ptr<ui::Button>* button,
                     std::shared_ptr<ui::Label>* caption) {
        // The caption is centred under the button: a button at x is 30 wide with its middle at x +
        // 15, and a label at x - 20 is 70 wide, with the same middle.
        auto made = std::make_shared<ui::Button>(ui::Rect { { x, 6 }, { 30, 30 } });
        made->setImage(ui::Image::named(image));
        made->addTarget(this, action, ui::ControlEvent::TouchUpInside);
        holder.addSubview(made);
        auto label = std::make_shared<ui::Label>(ui::Rect { { x - 20, 38 }, { 70, 16 } });
        label->setText(text(key));
        label->setFont(ui::Font::systemFont(11));
        label->setTextAlignment(ui::TextAlignment::Center);
        holder.addSubview(label);
        // Only entries that may later be hidden or moved are stored in members. The others pass
        // nullptr and live on through the holder.
        if (button)
            *button = made;
        if (caption)
            *caption = label;
    };
    menu(scheduleMenuView_);
    // Edit last, so that without sharing it takes the share entry's place.
    entry(*scheduleMenuView_, width / 2 - 115, "icon_delete.png", "conf.menu.cancel", &ScheduleMeetingController::doDeleteConf,
        nullptr, nullptr);
    entry(*scheduleMenuView_, width / 2 - 15, "icon_wechat.png", "conf.menu.share",
        &ScheduleMeetingController::sendLinkContent, &weChatSchedBtn_, &weChatSchedLbl_);
    entry(*scheduleMenuView_, width / 2 + 85, "icon_edit.png", "conf.menu.edit", &ScheduleMeetingController::doEditMeeting,
        &editSchedBtn_, &editSchedLbl_);
    menu(ongoingMenuView_);
    entry(*ongoingMenuView_, width / 4 - 15, "icon_edit.png", "conf.menu.edit", &ScheduleMeetingController::doEditMeeting,
        &editOngoBtn_, &editOngoLbl_);
    entry(*ongoingMenuView_, width / 2 - 15, "icon_delete.png", "conf.menu.end", &ScheduleMeetingController::doDeleteConf,
        nullptr, nullptr);
    entry(*ongoingMenuView_, 3 * width / 4 - 15, "icon_wechat.png", "conf.menu.share",
        &ScheduleMeetingController::sendLinkContent, &weChatOngoBtn_, &weChatOngoLbl_);
    menu(shareMenuView_);
    entry(*shareMenuView_, width / 2 - 15, "icon_wechat.png", "conf.menu.share", &ScheduleMeetingController::sendLinkContent,
        nullptr, nullptr);
    menusHeader_ = header;
    tableView()->setTableHeaderView(header);
}

void ScheduleMeetingController::showMenuOnView()
{
    // An ongoing meeting is tested first, so it gets its menu whatever the finished flag says. A
    // finished one changes nothing and keeps the menus as they were.
    if (isOngoingConf_)
        showOngoingMenu();
    else if (!isFinishedConf_)
        showEditMeetingMenu();
}

void ScheduleMeetingController::showEditMeetingMenu()
{
    // All three are hidden first, because the meeting's state may have changed since the last
    // call. buildMenus must have run before this, as the holders and buttons are used without a
    // null test.
    for (auto* holder : { &ongoingMenuView_, &scheduleMenuView_, &shareMenuView_ })
        (*holder)->setHidden(true);
    // Only the person who set up the meeting gets a menu for changing or ending it, and only for
    // this kind of meeting. Everyone else gets the share entry alone.
    std::shared_ptr<ui::View> shown = isConfApplicant_ && isZRConf_ ? (isOngoingConf_ ? ongoingMenuView_ : scheduleMenuView_)
                                                                    : shareMenuView_;
    shown->setHidden(false);
    const auto sharing = foundation::Bundle::main().infoValue("WX_intigration");
    // Sharing needs the bundle value to be exactly the string "YES"; a missing value, a boolean or
    // other text turns it off. Those who would see only the share menu then see none, and the
    // header closes to height 0.
    if (!(sharing.is_string() && sharing.get<std::string>() == "YES")) {
        shareMenuView_->setHidden(true);
        for (auto* item : { &weChatSchedBtn_, &weChatOngoBtn_ })
            (*item)->setHidden(true);
        for (auto* item : { &weChatSchedLbl_, &weChatOngoLbl_ })
            (*item)->setHidden(true);
        // The move is relative, so the flag keeps a second call from shifting the entry again. The
        // button goes from width / 2 + 85 to width / 2 - 15, which is where the hidden share
        // button sits.
        if (!editMovedLeft_) {
            editMovedLeft_ = true;
            for (auto* item : { static_cast<ui::View*>(editSchedBtn_.get()), static_cast<ui::View*>(editSchedLbl_.get()) }) {
                ui::Rect frame = item->frame();
                frame.origin.x -= 100;
                item->setFrame(frame);
            }
        }
        for (auto* item : { static_cast<ui::View*>(editOngoBtn_.get()), static_cast<ui::View*>(editOngoLbl_.get()) }) {
            ui::Rect frame = item->frame();
            frame.origin.x = 0;
            item->setFrame(frame);
        }
    }
    // Taken after the sharing test, since that may have hidden the one menu shown. The header is
    // then handed to the table again so that the rows below take up the new height.
    const bool any = !scheduleMenuView_->isHidden() || !ongoingMenuView_->isHidden() || !shareMenuView_->isHidden();
    ui::Rect frame = menusHeader_->frame();
    frame.size.height = any ? 60 : 0;
    menusHeader_->setFrame(frame);
    tableView()->setTableHeaderView(menusHeader_);
}

void ScheduleMeetingController::showOngoingMenu() { showEditMeetingMenu(); }

// ---- joining ----

void ScheduleMeetingController::joinConfByVideoMode(bool video)
{
    // The choice is remembered in videoMode_ before the call path starts, which may stop to ask a
    // question.
    videoMode_ = video;
    if (video)
        joinConfByVideo();
    else
        joinConfByAudio();
}

void ScheduleMeetingController::joinConfByVideo() { joinConfByType(-1); }

void ScheduleMeetingController::joinConfByAudio() { joinConfByType(-2); }

// -1 and -2 ask first on a cellular network; 1 (video) and 0 (audio) place the call.
void ScheduleMeetingController::joinConfByType(int type)
{
    if (type < 0) {
        // Turns the asking codes into placing codes: -1 becomes 1 and -2 becomes 0. Calling again
        // with the result skips this block, so the question cannot come up twice.
        const int kind = type == -1 ? 1 : 0;
        if (NetworkStatusMonitor::getInstance()->getNetworkStatus() != 1) {
            joinConfByType(kind);
            return;
        }
        // An earlier question is taken down first, so that pressing join repeatedly does not stack
        // alerts that could each place a call.
        if (lastAlert_)
            lastAlert_->dismiss();
        // The alert can outlive the form, so the answer goes through a reference that gives null
        // once the form is gone.
        ui::DelegateRef<ScheduleMeetingController> ref(this);
        lastAlert_ = KWAlertView::showAlertWithTitle(text("call.list.note.warmPrompt"),
            text("call.list.note.warmPromptFlowMess"), text("alert.button.cancel"), text("alert.button.continue"),
            [ref, kind](bool, int64_t index) {
                auto form = ref.lock();
                if (!form)
                    return;
                if (index == 0 && form->lastAlert_)
                    form->lastAlert_->dismiss();
                else if (index == 1)
                    form->joinConfByType(kind);
            });
        return;
    }
    // Tested at the moment of placing the call, after the question has been answered, because the
    // meeting or the server settings may have changed while the alert was open.
    if (!conference_ || !PublicUtil::validateSipServer())
        return;
    // The password goes to the call only, never to the look-up of the other party.
    const std::string conferenceText = MeetingInvitation::numberText(*conference_);
    GlobalManager::shareManager()->joinMeetingWithUserName(
        std::to_string(conference_->numericId()), conferenceText, type == 1);
}

// ---- sharing ----

void ScheduleMeetingController::sendLinkContent()
{
    // The checks run in this order so that the user hears about the connection first and the
    // missing app second. Without a meeting the request is dropped with no message.
    if (PublicUtil::isNetNotLink()) {
        showHint("error.webDisconnected");
        return;
    }
    if (!WXApi::isWXAppInstalled()) {
        showAlert(text("conf.wechat.notInstalled"));
        return;
    }
    // The times are the texts shown on the form, so the invitation reads the same as the screen.
    if (conference_)
        WXApi::sendReq(MeetingInvitation::request(*conference_, startDate_->text(), endDate_->text()));
}
