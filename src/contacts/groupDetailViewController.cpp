/*
 * Shows a group's members below an "add" row and lets the user rename or dissolve the group and
 * add or remove members. Changes go out through CloudManager and are finished in the matching
 * did... callback, so the screen registers as a delegate in viewDidLoad and leaves in the
 * destructor. A rename is applied at once and rolled back on an error, while membership changes
 * show after reloadMembers has fetched the list again.
 */
#include "contacts/groupDetailViewController.h"

#include "contacts/AddViewController.h"
#include "contacts/ContactAvatar.h"
#include "contacts/ContactCell.h"
#include "contacts/popContactTableViewController.h"

#include "app/ViewControllerCustom.h"
#include "components/Contact.h"
#include "components/Group.h"
#include "components/MultiSelectItem.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"
#include "server/CloudManager.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <set>

namespace {

constexpr const char* kCell = "contactCell";
constexpr const char* kContactAddedKey = "add_contact_from_conf";

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// Both ends count: 200 and 299 are successes, 199 and 300 are not.
bool succeeded(int32_t status) { return status >= 200 && status <= 299; }

} // namespace

groupDetailViewController::groupDetailViewController() = default;

groupDetailViewController::~groupDetailViewController()
{
    // A screen whose view never loaded was never registered, so there is nothing to take back.
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

// Asks for at least one character that is not a space: an empty name or three spaces fail, " a"
// passes. It both enables the rename button and guards the rename itself.
bool groupDetailViewController::alertViewShouldEnableFirstOtherButton(const std::string& text)
{
    return text.find_first_not_of(' ') != std::string::npos;
}

void groupDetailViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    if (group_)
        setTitle(group_->name());
    // The same group object, not a copy, so contacts that reloadMembers sets on group_ show up in
    // members() as well.
    dataSource_ = group_;
    createNavItem();
    ViewControllerCustom::createBackItem(*this, &groupDetailViewController::goBackView);
    ViewControllerCustom::createRightItemWithImage(
        *this, ui::Image::named("barbuttonicon_more"), &groupDetailViewController::showMenuOnView);
    CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    listening_ = true;
    tableView()->setRowHeight(52);
    tableView()->registerCellFactory(kCell, [](const std::string& id) { return std::make_shared<ContactCell>(id); });
}

void groupDetailViewController::goBackView()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(false);
}

// Builds a new vector on each call, empty before the view has loaded. Callers that check a size
// and then index keep one result for both steps.
std::vector<std::shared_ptr<Contact>> groupDetailViewController::members() const
{
    return dataSource_ ? dataSource_->contacts().models<Contact>() : std::vector<std::shared_ptr<Contact>> {};
}

// Silent for an absent or empty message and for a token failure, so callers can pass on a server
// message without testing it first.
void groupDetailViewController::showError(const std::optional<std::string>& message)
{
    if (!message || message->empty() || CloudManager::isTokenFailureMessage(message))
        return;
    auto alert = std::make_shared<ui::AlertView>(
        std::string(), *message, nullptr, std::nullopt, std::vector<std::string> { text("alert.button.ok") });
    alert->show();
}

void groupDetailViewController::showMenuOnView()
{
    // The buttons hold the screen weakly: a choice made after the screen has gone does nothing,
    // and the open sheet does not keep the screen alive.
    std::weak_ptr<groupDetailViewController> weak
        = std::static_pointer_cast<groupDetailViewController>(sharedController());
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->addButton(text("group.btn.title.changeGroupName"), ui::ActionSheet::ButtonStyle::Default, [weak] {
        if (auto self = weak.lock())
            self->showRename();
    });
    // As asked: the menu item is the confirmation.
    sheet->addButton(text("group.btn.title.dissolutionGroup"), ui::ActionSheet::ButtonStyle::Destructive, [weak] {
        if (auto self = weak.lock())
            self->dissolve();
    });
    sheet->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    // The navigation controller's view also takes in the navigation bar, so the sheet lies over
    // both; the screen's own view serves when there is no stack.
    if (auto* navigation = navigationController())
        sheet->showInView(*navigation->view());
    else
        sheet->showInView(*view());
}

// Field and alert are kept in members because the callbacks below read them long after this method
// has returned.
void groupDetailViewController::showRename()
{
    if (!group_)
        return;
    renameField_ = std::make_shared<ui::TextField>(ui::Rect(0, 0, 240, 30));
    renameField_->setPlaceholder(text("group.alert.writeGroupName"));
    renameField_->setText(group_->name());
    renameField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    std::weak_ptr<groupDetailViewController> weak
        = std::static_pointer_cast<groupDetailViewController>(sharedController());
    renameAlert_ = KWAlertView::showAlertWithTitle(text("group.alert.changeName"), std::nullopt,
        text("alert.button.cancel"), text("group.alert.title.rename"), renameField_, [weak](bool, int64_t index) {
            auto self = weak.lock();
            if (!self || !self->renameField_)
                return;
            self->alertViewClickedButtonAtIndex(index, self->renameField_->text());
        });
    // Takes the button's state from the current text, and does nothing once the screen, the alert
    // or the field is gone.
    auto enable = [weak] {
        auto self = weak.lock();
        if (!self || !self->renameAlert_ || !self->renameField_)
            return;
        if (auto& rename = self->renameAlert_->otherButton())
            rename->setEnabled(alertViewShouldEnableFirstOtherButton(self->renameField_->text()));
    };
    renameField_->addAction(ui::ControlEvent::EditingChanged, [enable](ui::Control&, const ui::Event*) { enable(); });
    // Setting text from code does not count as editing, so the button needs this first update to
    // match the name already in the field. It has to follow the creation of the alert, whose
    // button it reads.
    enable();
}

void groupDetailViewController::alertViewClickedButtonAtIndex(int64_t buttonIndex, const std::string& name)
{
    // Index 1 is the rename button; other indexes leave the group as it is. The name is tested
    // again here, so the rule does not rest on the button's state alone.
    if (buttonIndex != 1 || !group_ || !alertViewShouldEnableFirstOtherButton(name))
        return;
    // Kept until the server answers. Renaming "A" to "B" stores "A" here and puts "B" into the
    // group at once, while the title still reads "A".
    nameBeforeRename_ = group_->name();
    group_->setName(name);
    CloudManager::sharedInstance()->asyncUpdateGroups(group_);
}

void groupDetailViewController::didUpdateGroup(const std::optional<std::string>& message, int32_t)
{
    if (!group_)
        return;
    // An absent or empty message means success, and the status is not looked at. The title changes
    // just now, so a failed rename never shows in it.
    if (!message || message->empty()) {
        nameBeforeRename_.reset();
        setTitle(group_->name());
        return;
    }
    // The shared group takes its old name back: the server kept it.
    if (nameBeforeRename_) {
        group_->setName(*nameBeforeRename_);
        nameBeforeRename_.reset();
    }
    showError(message);
}

// Just sends the request; the screen closes in didDelGroup once the server reports success.
void groupDetailViewController::dissolve()
{
    if (group_)
        CloudManager::sharedInstance()->asyncDelGroup(group_->groupId());
}

void groupDetailViewController::didDelGroup(const std::optional<std::string>&, int32_t status)
{
    if (succeeded(status))
        if (auto* navigation = navigationController())
            navigation->popViewController(true);
}

// The buttons hold the member itself and not its row, so a reload while the sheet is open can't
// turn the choice towards someone else.
void groupDetailViewController::showMember(const std::shared_ptr<Contact>& member)
{
    std::weak_ptr<groupDetailViewController> weak
        = std::static_pointer_cast<groupDetailViewController>(sharedController());
    auto sheet = std::make_shared<ui::ActionSheet>();
    sheet->addButton(text("group.title.personalInformation"), ui::ActionSheet::ButtonStyle::Default, [weak, member] {
        if (auto self = weak.lock())
            self->openCard(member);
    });
    // As asked: removal without a further question.
    sheet->addButton(text("alert.button.delete"), ui::ActionSheet::ButtonStyle::Destructive, [weak, member] {
        if (auto self = weak.lock())
            self->delContactFromGroup(member);
    });
    sheet->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    if (auto* navigation = navigationController())
        sheet->showInView(*navigation->view());
    else
        sheet->showInView(*view());
}

void groupDetailViewController::openCard(const std::shared_ptr<Contact>& member)
{
    auto card = std::dynamic_pointer_cast<popContactTableViewController>(ui::InterfaceFactory::shared()
            .instantiateViewController(popContactTableViewController::kStoryboard,
                popContactTableViewController::identifierForScreen()));
    // Null when the storyboard gives no screen or one of another type; nothing is presented then.
    if (!card)
        return;
    // Both selections are set before the card is presented, so it has its contact when it comes
    // up.
    card->setSelectedEnterpriseContact(nullptr);
    card->setSelectedContact(member);
    card->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(card, true);
}

// The row stays in the table until the answer arrives and didDelContactFromGroup reloads the
// members.
void groupDetailViewController::delContactFromGroup(const std::shared_ptr<Contact>& member)
{
    if (group_ && member)
        CloudManager::sharedInstance()->asyncDelContactFromGroup(group_, member->contactId());
}

void groupDetailViewController::didDelContactFromGroup(const std::optional<std::string>& message, int32_t status)
{
    // Tested before the status, so a token failure leads neither to a reload nor to an alert.
    if (CloudManager::isTokenFailureMessage(message))
        return;
    if (succeeded(status)) {
        reloadMembers();
        return;
    }
    showError(message);
}

// Opens the picker with the present members as disabled items, which marks them apart from new
// choices. What the user picks comes back through reloadCotrollerViewAddItems.
void groupDetailViewController::addMembers()
{
    AddViewController::Items fixed;
    for (const auto& member : members()) {
        auto item = std::make_shared<MultiSelectItem>();
        item->setImageURL(PublicUtil::getImageUrl(member->imageURL()));
        item->setItemId(member->contactId());
        item->setUserId(member->userId());
        item->setName(member->name());
        item->setDisabled(true);
        fixed.push_back(std::move(item));
    }
    auto picker = std::dynamic_pointer_cast<AddViewController>(
        ui::InterfaceFactory::shared().instantiateViewController(AddViewController::kStoryboard, AddViewController::kIdentifier));
    // The picker is pushed, so it needs a navigation stack; without one the method ends before
    // anything is changed.
    if (!picker || !navigationController())
        return;
    picker->setDelegate(std::dynamic_pointer_cast<AddViewControllerDelegate>(sharedController()));
    navigationController()->pushViewController(picker, true);
    foundation::UserDefaults::standard().remove(kContactAddedKey);
    picker->initSelectedItems(fixed, false, true);
}

// Sends just the items that are not yet members, compared by contact id. With members 4 and 7 and
// items 4, 7 and 9, only 9 goes out. Null items are skipped, and if nothing is left no request is
// made.
void groupDetailViewController::reloadCotrollerViewAddItems(const std::vector<std::shared_ptr<MultiSelectItem>>& items)
{
    if (!group_)
        return;
    std::set<std::string> present;
    for (const auto& member : members())
        present.insert(std::to_string(member->contactId()));
    std::vector<std::shared_ptr<MultiSelectItem>> added;
    for (const auto& item : items)
        if (item && !present.count(std::to_string(item->itemId())))
            added.push_back(item);
    if (!added.empty())
        CloudManager::sharedInstance()->asyncAddContantsToGroup(nullptr, group_, added);
}

void groupDetailViewController::didAddContantsToGroup(
    const std::optional<std::string>& message, const std::vector<std::shared_ptr<MultiSelectItem>>&, int32_t)
{
    // The reload follows an error too, so the table shows the members the server holds whatever
    // came of the request.
    showError(message);
    reloadMembers();
}

void groupDetailViewController::reloadMembers()
{
    if (!group_)
        return;
    // The contacts come back as the return value, unlike the other requests here, which answer
    // through a callback.
    auto contacts = CloudManager::sharedInstance()->getGroupById(*group_);
    // A failed lookup keeps the members shown until a reload succeeds.
    if (contacts)
        group_->setContacts(ModelList::of(*contacts));
    tableView()->reloadData();
}

// Row 0 is the "add" row, so member i sits in row i + 1: three members make four rows, and an
// empty group still has one.
int groupDetailViewController::numberOfRowsInSection(ui::TableView&, int)
{
    return static_cast<int>(members().size()) + 1;
}

std::shared_ptr<ui::TableViewCell> groupDetailViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ContactCell>(tableView.dequeueReusableCell(kCell));
    if (!cell)
        cell = std::make_shared<ContactCell>(kCell);
    if (indexPath.row == 0) {
        // Runs before the picture and the text are set, so that what it writes to them does not
        // replace the "add" row's own.
        cell->configureModel(nullptr);
        cell->contactImageView()->setImage(ContactAvatar::named("img_add_contacts.png"));
        cell->nameLabel()->setText(text("group.title.addGroupMember"));
        // The arrow is placed by hand, 15 from the right edge and centred in height: in a row of
        // 52, an arrow 12 high starts at y 20. Without an image its size is zero.
        auto& arrow = *cell->icon_arrow_img();
        const ui::Size size = arrow.image() ? arrow.image()->size() : ui::Size();
        arrow.setFrame(ui::Rect(tableView.bounds().width() - size.width - 15, (tableView.rowHeight() - size.height) / 2,
            size.width, size.height));
        arrow.setHidden(false);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        return cell;
    }
    const auto list = members();
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    // Cells pass between the "add" row and member rows, so the arrow and accessory of an earlier
    // use are taken away.
    cell->setAccessoryView(nullptr);
    cell->icon_arrow_img()->setHidden(true);
    // A row beyond the current members gets a cell without a model instead of reading past the
    // end.
    if (indexPath.row - 1 < static_cast<int>(list.size())) {
        const auto& member = list[indexPath.row - 1];
        // The owner is found by user id, not contact id, and marked before configureModel so that
        // the flag is set when the cell takes the member.
        if (group_ && member->userId() == group_->ownerId())
            member->setIsGroupOwner(true);
        cell->configureModel(member);
    }
    return cell;
}

void groupDetailViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        addMembers();
    } else {
        // Uses the same shift by one as cellForRowAtIndexPath; a row that no longer has a member
        // opens no menu.
        const auto list = members();
        if (indexPath.row - 1 < static_cast<int>(list.size()))
            showMember(list[indexPath.row - 1]);
    }
    // Runs on both paths, so the row does not stay highlighted behind the picker or the menu.
    tableView.deselectRowAtIndexPath(indexPath, true);
}
