/*
 * Runs the contacts tab: a table with a fixed menu section above the contacts grouped by letter
 * or, for an account on the web server kind, a pushed web page. Each appearance reads the stored
 * account again to choose between the two. For the native list the controller registers for server
 * replies, shows cached contacts if there are some, and asks for a fresh list. A reply rebuilds
 * the sections that the table methods read. A deletion goes from the swipe button through a
 * confirmation to the server, and success leads to a new fetch instead of an edit of the rows.
 */
#include "contacts/ContactViewController.h"

#include "contacts/ContactAvatar.h"
#include "contacts/ContactCell.h"
#include "contacts/ContactDetailViewController.h"
#include "contacts/ContactsInterfaces.h"
#include "contacts/LetterSections.h"
#include "contacts/WebContactViewController.h"

#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/ItemModel.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "controls/UIViewLoading.h"
#include "controls/KWAlertView.h"
#include "server/CloudManager.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"

#include <mutex>

namespace {

// Held for the read and the write of gInstance, so a caller gets a whole copy of the pointer even
// while another controller's view is loading.
std::mutex gInstanceMutex;
// Allocated once and not freed, so program exit does not run the controller's destructor, which
// calls CloudManager, amid the teardown of other statics. The strong reference also keeps the last
// loaded controller alive until another one's view loads.
std::shared_ptr<ContactViewController>& gInstance = *new std::shared_ptr<ContactViewController>;

const char* const kServerKindWeb = "KSV";

struct MenuRow {
    const char* nameKey; // a key of the information property list
    const char* icon;
};
// The order matters beyond this table: cells take their icon by row number, and
// didSelectRowAtIndexPath opens a page for row 0 and another for row 1. A moved or added entry
// needs a matching change there.
const MenuRow kMenuRows[] = {
    { "Contact.myGroup", "img_groups.png" },
    { "Contact.AddContacts", "img_add_contacts.png" },
};

// Reads the database on each call, so a changed server kind takes effect at the next appearance.
// With no stored account the answer is false and the native list is used.
bool onWebRoad()
{
    auto account = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    return account && account->appServerType() == kServerKindWeb;
}

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

} // namespace

std::shared_ptr<ContactViewController> ContactViewController::sharedInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance;
}

ContactViewController::ContactViewController() = default;

// Covers a controller destroyed while still registered. After viewDidDisappear the flag is already
// false and nothing is removed twice.
ContactViewController::~ContactViewController()
{
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

void ContactViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    ContactsInterfaces::registerInterfaceFiles();
    createNavItem();
    auto* table = tableView();
    table->setRowHeight(kRowHeight);
    // Both identifiers make the same cell class but keep separate reuse pools, so the frame and
    // rounding given to a menu icon are not carried over to a contact row.
    table->registerCellFactory(kMenuCell, [](const std::string& id) { return std::make_shared<ContactCell>(id); });
    table->registerCellFactory(kContactCell, [](const std::string& id) { return std::make_shared<ContactCell>(id); });
    auto self = std::static_pointer_cast<ContactViewController>(sharedController());
    std::lock_guard lock(gInstanceMutex);
    gInstance = self;
}

void ContactViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    // The web branch returns before any registration or fetch, and it pushes the page again
    // whenever this screen reappears with the account still on that kind.
    if (onWebRoad()) {
        setKSV();
        return;
    }
    if (auto web = WebContactViewController::sharedInstance())
        web->pop();
    setDRB();
}

void ContactViewController::viewDidDisappear(bool animated)
{
    BaseTableViewController::viewDidDisappear(animated);
    CloudManager::sharedInstance()->removeDelegate(this);
    // Must be cleared together with the removal. Otherwise listen would return early at the next
    // appearance and the list would get no replies.
    listening_ = false;
}

void ContactViewController::gotoWeb() { setKSV(); }

void ContactViewController::setKSV()
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
    tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    push("WebContactViewController", "webcontactsegue");
}

void ContactViewController::listen()
{
    if (listening_)
        return;
    // The cast goes sideways from the controller base to the delegate base of the same object,
    // which a static cast between the two pointer types could not do.
    CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    listening_ = true;
}

void ContactViewController::setDRB()
{
    auto* table = tableView();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(ui::Color::rgb255(223, 223, 223, 0.8));
    // Registration comes before the fetch below, so that its reply finds this controller
    // listening.
    listen();
    table->setSectionIndexBackgroundColor(ui::Color::clear());
    table->setSectionIndexColor(ui::Color::rgb255(35, 35, 35));
    // This method runs at each appearance, and the flag keeps it from replacing the refresh
    // control every time.
    if (!refreshSetUp_) {
        auto refresh = std::make_shared<ui::RefreshControl>();
        refresh->addTarget(this, &ContactViewController::headerRereshing, ui::ControlEvent::ValueChanged);
        setRefreshControl(refresh);
        refreshSetUp_ = true;
    }
    auto cloud = CloudManager::sharedInstance();
    // A cached list is drawn at once and later replaced by the reply. Without one the loading view
    // stays up until refreshDataSource takes it down, which happens even when the reply carries no
    // list.
    if (cloud->cacheContacts())
        refreshDataSource(ItemModel::getContacts());
    else
        UIViewLoading::showLoadingViewWithText(*table, text("note.loading"));
    cloud->asyncGetContacts();
    ui::Application::shared().setStatusBarHidden(false);
}

std::shared_ptr<SectionModel> ContactViewController::menuSection() const
{
    auto menu = std::make_shared<SectionModel>();
    std::vector<std::shared_ptr<BaseModel>> rows;
    for (const MenuRow& row : kMenuRows) {
        // Menu entries are Contact objects with only a name set, so they pass through the same
        // cells and lookups as people. For that reason contactAt answers them too, and code that
        // needs a real person must check the section first.
        auto entry = std::make_shared<Contact>();
        entry->setName(foundation::Bundle::main().infoString(row.nameKey));
        rows.push_back(entry);
    }
    menu->setSectionArray(std::move(rows));
    return menu;
}

// No list is handled like an empty one: the contacts disappear and the menu section remains. Null
// entries are dropped before grouping, because the grouping callbacks dereference each contact.
void ContactViewController::refreshDataSource(const ModelsOrNone<Contact>& contacts)
{
    UIViewLoading::dismissLoadingView(*tableView());
    std::vector<std::shared_ptr<Contact>> list;
    if (contacts) {
        for (const auto& contact : *contacts)
            if (contact)
                list.push_back(contact);
    }
    auto built = LetterSections::build<std::shared_ptr<Contact>>(
        list, [](const std::shared_ptr<Contact>& c) { return c->getFirLetterKey(); },
        [](const std::shared_ptr<Contact>& c) { return c->name(); });
    std::vector<std::shared_ptr<SectionModel>> sections { menuSection() };
    // The keys "A" and "C" give three sections: the menu, A and C. The loop reads both the keys
    // and the buckets, so they are moved into the members only after it ends.
    for (const std::string& key : built.keys) {
        auto section = std::make_shared<SectionModel>();
        section->setFirstLetter(key);
        const auto& bucket = built.buckets[key];
        section->setSectionArray(std::vector<std::shared_ptr<BaseModel>>(bucket.begin(), bucket.end()));
        sections.push_back(std::move(section));
    }
    dict_ = std::move(built.buckets);
    dataSource_ = std::move(sections);
    sectionTitles_ = std::move(built.keys);
    // Comes last because the table then asks for sections, rows and index titles, which must all
    // belong to the same list.
    tableView()->reloadData();
}

void ContactViewController::headerRereshing() { CloudManager::sharedInstance()->asyncGetContacts(); }

void ContactViewController::forwardSearchUserScreen() { push("EnterpriseContactViewController", "enterpriseContactSegue"); }

void ContactViewController::push(const std::string& storyboard, const std::string& identifier)
{
    auto next = ui::InterfaceFactory::shared().instantiateViewController(storyboard, identifier);
    if (next && navigationController())
        navigationController()->pushViewController(next, true);
}

void ContactViewController::didGetContacts(const ModelsOrNone<Contact>& contacts)
{
    refreshDataSource(contacts);
    if (auto* refresh = refreshControl())
        refresh->endRefreshing();
}

void ContactViewController::delContact(const std::shared_ptr<Contact>& contact)
{
    if (!contact)
        return;
    // Only the id goes into the callback, so a list refresh while the question is open cannot
    // change which contact is deleted.
    const int64_t contactId = contact->contactId();
    const std::string message = text("contact.note.sureDeleteContact") + "［" + contact->name() + "］?";
    KWAlertView::showAlertWithTitle(std::nullopt, message, text("alert.button.cancel"), text("alert.button.ok"),
        [contactId](bool, int64_t buttonIndex) {
            // Index 1 stands for the OK button; with any other index nothing is sent.
            if (buttonIndex == 1)
                CloudManager::sharedInstance()->asyncDelContact(contactId);
        });
}

void ContactViewController::didDelContact(const std::optional<std::string>& message, int32_t status)
{
    // A token failure ends here without an alert or a refetch, leaving the rows as they are.
    if (CloudManager::isTokenFailureMessage(message))
        return;
    // A 2xx reply is a deleted contact; any other is a failure, with or without a text.
    if (status >= 200 && status <= 299) {
        auto& defaults = foundation::UserDefaults::standard();
        defaults.setString(kContactsChangedKey, kContactsChangedValue);
        defaults.synchronize();
        // The deleted row stays visible until this fetch is answered and didGetContacts rebuilds
        // the sections.
        CloudManager::sharedInstance()->asyncGetContacts();
        return;
    }
    showAlert(message && !message->empty() ? *message : text("contact.note.deleteFailed"));
}

void ContactViewController::showAlert(const std::string& message)
{
    // Keeps at most one of these message alerts on screen. The question shown by delContact is not
    // stored in lastAlert_, so it is not dismissed here.
    if (lastAlert_)
        lastAlert_->dismiss();
    lastAlert_ = KWAlertView::showAlertWithTitle(std::nullopt, message);
}

// --- Table ---

std::shared_ptr<Contact> ContactViewController::contactAt(const ui::IndexPath& indexPath) const
{
    // An index path outside the current sections, or one asked for before the first list is built,
    // gives null instead of reading out of range.
    if (!dataSource_ || indexPath.section < 0 || indexPath.section >= static_cast<int>(dataSource_->size()))
        return nullptr;
    const auto& rows = (*dataSource_)[indexPath.section]->sectionArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size()))
        return nullptr;
    return std::dynamic_pointer_cast<Contact>(rows[indexPath.row]);
}

int ContactViewController::numberOfSections(ui::TableView&)
{
    return dataSource_ ? static_cast<int>(dataSource_->size()) : 0;
}

int ContactViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    if (!dataSource_ || section < 0 || section >= static_cast<int>(dataSource_->size()))
        return 0;
    return static_cast<int>((*dataSource_)[section]->sectionArray().size());
}

std::shared_ptr<ui::TableViewCell> ContactViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    const bool menu = indexPath.section == 0;
    auto cell = std::dynamic_pointer_cast<ContactCell>(tableView.dequeueReusableCell(menu ? kMenuCell : kContactCell));
    if (!cell) {
        cell = std::make_shared<ContactCell>(menu ? kMenuCell : kContactCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    cell->configureModel(contactAt(indexPath));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (menu && indexPath.row < static_cast<int>(std::size(kMenuRows))) {
        auto& icon = *cell->contactImageView();
        icon.setFrame(ui::Rect(15, 7, 38, 38));
        icon.setImage(ContactAvatar::named(kMenuRows[indexPath.row].icon));
        icon.layer().setCornerRadius(19);
        icon.setClipsToBounds(true);
        icon.setContentMode(ui::ContentMode::ScaleAspectFill);
        auto& arrow = *cell->icon_arrow_img();
        const ui::Size size = arrow.image() ? arrow.image()->size() : ui::Size();
        // Places the arrow 15 from the right edge and centred in a height of 52. An 8 by 14 image
        // on a screen 375 wide lands at x 352, y 19; with no image the size is zero.
        arrow.setFrame(ui::Rect(ui::Screen::main().bounds().width() - size.width - 15, (52 - size.height) / 2,
            size.width, size.height));
        arrow.setHidden(false);
    } else {
        cell->icon_arrow_img()->setHidden(true);
    }
    return cell;
}

std::optional<std::string> ContactViewController::titleForHeaderInSection(ui::TableView&, int section)
{
    if (!dataSource_ || section < 0 || section >= static_cast<int>(dataSource_->size()))
        return std::nullopt;
    return (*dataSource_)[section]->firstLetter();
}

std::vector<std::string> ContactViewController::sectionIndexTitles(ui::TableView&) { return sectionTitles_; }

int ContactViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index)
{
    // The index strip lists only the letters, while section 0 is the menu. With the letters A and
    // C, touching C gives index 1 and so section 2.
    return index + 1;
}

std::optional<double> ContactViewController::heightForHeaderInSection(ui::TableView&, int section)
{
    // Zero height hides the menu's header; the 20 for the letters matches the view built in
    // viewForHeaderInSection.
    return section == 0 ? 0.0 : 20.0;
}

std::shared_ptr<ui::View> ContactViewController::viewForHeaderInSection(ui::TableView& tableView, int section)
{
    const double width = tableView.bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 20));
    header->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 2, width - 5, 16));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::rgb255(145, 145, 145));
    label->setFont(ui::Font::named("Helvetica", 12));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(titleForHeaderInSection(tableView, section).value_or(std::string()));
    header->addSubview(label);
    return header;
}

bool ContactViewController::canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.section < 1)
        return false;
    auto contact = contactAt(indexPath);
    if (!contact)
        return false;
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    // The account's own entry cannot be swiped for deletion. Without login info there is nothing
    // to compare with, so every contact row can be edited.
    return !info || contact->userId() != info->accountId();
}

ui::TableViewCellEditingStyle ContactViewController::editingStyleForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ui::TableViewCellEditingStyle::Delete;
}

std::string ContactViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 ? std::string() : text("alert.button.delete");
}

std::vector<std::shared_ptr<ui::TableViewRowAction>> ContactViewController::editActionsForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    auto contact = contactAt(indexPath);
    if (!contact)
        return {};
    // The action holds the controller weakly, so a late tap after it is gone does nothing. It
    // holds the contact itself and not the index path, so a reload that shifts the rows does not
    // redirect the deletion.
    std::weak_ptr<ContactViewController> weak = std::static_pointer_cast<ContactViewController>(sharedController());
    auto action = ui::TableViewRowAction::make(ui::TableViewRowAction::Style::Default, text("alert.button.delete"),
        [weak, contact](ui::TableViewRowAction&, const ui::IndexPath&) {
            if (auto self = weak.lock())
                self->delContact(contact);
        });
    action->setBackgroundColor(ui::Color::rgb255(245, 112, 112));
    return { action };
}

void ContactViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&)
{
    auto selected = tableView()->indexPathForSelectedRow();
    auto card = std::dynamic_pointer_cast<ContactDetailViewController>(segue.destination());
    // Relies on the tapped row still being selected; with no selection, or another kind of
    // destination, the segue goes on with nothing handed over.
    if (!selected || !card)
        return;
    if (auto contact = contactAt(*selected)) {
        card->setSelectedEnterpriseContact(nullptr);
        card->setSelectedContact(contact);
        card->setIsContentView(true);
    }
}

void ContactViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0) {
        if (indexPath.row == 0)
            push("GroupViewController", "GroupViewSegue");
        else if (indexPath.row == 1)
            push("EnterpriseContactViewController", "enterpriseContactSegue");
    } else if (auto contact = contactAt(indexPath)) {
        // Only a screen height of exactly 812 gets the tall scene; every other height uses the
        // regular one.
        const bool tall = ui::Screen::main().bounds().height() == 812;
        auto card = std::dynamic_pointer_cast<ContactDetailViewController>(ui::InterfaceFactory::shared()
                .instantiateViewController(ContactDetailViewController::kListStoryboard,
                    tall ? ContactDetailViewController::kListTallIdentifier : ContactDetailViewController::kListIdentifier));
        if (card) {
            // The card must be filled before the push, since its view may load as soon as it is
            // pushed. Clearing the directory user leaves the contact as the only person on it.
            card->setSelectedEnterpriseContact(nullptr);
            card->setSelectedContact(contact);
            card->setIsContentView(true);
            if (auto* navigation = navigationController())
                navigation->pushViewController(card, true);
        }
    }
    // Reached on every path, so the highlight also clears when no page could be opened.
    tableView.deselectRowAtIndexPath(indexPath, true);
}
