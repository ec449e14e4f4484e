/*
 * Fills a picker with contact rows, keeps the running choice and hands a copy of it to a delegate
 * on confirm. Rows are fetched on a background queue and applied on the main one, where they are
 * marked against the choice as it stands on arrival. One flag, set when the choice is loaded,
 * decides both whether two action rows sit above the letters and how the picker leaves the screen.
 * The group action row opens the group picker with this controller as its delegate, so confirmed
 * groups come back here as members added to the choice.
 */
#include "contacts/AddViewController.h"

#include "contacts/AddGroupViewController.h"
#include "contacts/ContactAvatar.h"
#include "contacts/MultiSelectRowCell.h"

#include "components/Contact.h"
#include "components/ItemModel.h"
#include "components/MultiSelectItem.h"
#include "components/PublicUtil.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/StoryboardSegue.h"

#include <mutex>

namespace {

const ui::Color kListGrey = ui::Color::rgb255(244, 244, 244);
const ui::Color kBarText = ui::Color::rgb255(49, 49, 49);

// One entry per row of the action section, in row order: the index is the table row, and the entry
// count is the row count. The flag picks where the text key is looked up, true for the bundle's
// info list and false for the language strings. A new entry needs a segue registered for it, since
// a tap performs the segue named here.
struct ActionRow {
    const char* image;
    const char* text;
    bool fromInfoList;
    const char* segue;
};
const ActionRow kActionRows[] = {
    { "img_groups.png", "Contact.myGroup", true, AddViewController::kGroupSegue },
    { "img_add_contacts.png", "contact.title.choseContact", false, AddViewController::kUserSegue },
};

// Flattens a group member into the item type that the choice holds. An image address that fails
// the check is left unset, so the item then counts as having none.
std::shared_ptr<MultiSelectItem> itemOfContact(const Contact& contact)
{
    auto item = std::make_shared<MultiSelectItem>();
    if (MultiSelectItem::isValidURL(contact.imageURL()))
        item->setImageURL(contact.imageURL());
    item->setName(contact.name());
    item->setItemId(contact.contactId());
    item->setUserId(contact.userId());
    item->setCallNumber(contact.callNumber());
    item->setUserName(contact.userName());
    item->setStatus(contact.status());
    return item;
}

} // namespace

void AddViewController::registerInterfaceFile()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The storyboard name itself is the guard, so repeated calls do nothing. Anything registered
    // earlier under the same name would make all the registrations below be skipped.
    if (factory.hasStoryboard(kStoryboard))
        return;
    factory.registerController(kStoryboard, kIdentifier, [] { return std::make_shared<AddViewController>(); });
    factory.registerController(kStoryboard, AddGroupViewController::kIdentifier,
        [] { return std::make_shared<AddGroupViewController>(); });
    factory.registerSegue(kStoryboard, kGroupSegue, { {}, AddGroupViewController::kIdentifier, ui::StoryboardSegue::Kind::Show, {} });
    factory.registerSegue(kStoryboard, kUserSegue, { "EnterpriseContactViewController", "enterpriseContactSegue", ui::StoryboardSegue::Kind::Show, {} });
}

std::shared_ptr<AddViewController> AddViewController::sharedInstance()
{
    static std::mutex mutex;
    // The pointer is held through a reference to a heap object that is not freed, so static
    // destruction at exit does not destroy the controller. The lock makes the check and the
    // creation one step when two threads ask first together.
    static std::shared_ptr<AddViewController>& instance = *new std::shared_ptr<AddViewController>;
    std::lock_guard lock(mutex);
    if (!instance)
        instance = std::make_shared<AddViewController>();
    return instance;
}

AddViewController::AddViewController() = default;

// Copies the list but not the items, so additions made here leave the caller's list alone while
// the items themselves stay shared. The choice must be in place before the fetch answers, because
// the answer dereferences it to mark the rows.
void AddViewController::initSelectedItems(const Items& chosen, bool inConfControl, bool inGroup)
{
    setTitle(PublicUtil::multiLanguageString("contact.title.selectContact"));
    setSelectedItems(std::make_shared<Items>(chosen));
    isConfControl_ = inConfControl || inGroup;
    loadRows(std::nullopt);
}

void AddViewController::loadRows(const std::optional<std::string>& type)
{
    // Numbers each request so that a late answer can be told from the newest. With requests 1 and
    // 2 under way, answer 1 finds the counter at 2 and is dropped, and answer 2 is applied,
    // whichever arrives first.
    const uint64_t generation = ++loadGeneration_;
    ++pendingLoads_;
    // A weak pointer lets the picker go away during a fetch; the answer then finds nothing to lock
    // and ends.
    std::weak_ptr<AddViewController> weak = std::static_pointer_cast<AddViewController>(sharedController());
    foundation::dispatchGlobal([weak, type, generation] {
        auto rows = ItemModel().getAllContacts(std::nullopt, type);
        foundation::dispatchMain([weak, rows = std::move(rows), generation]() mutable {
            auto self = weak.lock();
            if (!self)
                return;
            // Counted down before the generation test, so a dropped answer also ends its load.
            // After the test, a superseded request would leave the picker loading for good.
            --self->pendingLoads_;
            if (generation != self->loadGeneration_)
                return;
            ItemModel::markChosen(rows, *self->selectedItems());
            self->setItems(std::move(rows));
            self->dataInited_ = true;
            self->addContactForGroup();
        });
    });
}

// Adds to the picker's own list in place, testing each member against the list as it grows, so a
// person in two groups joins once. With 7 already chosen and groups of 7, 9 and 9, 12, the list
// ends as 7, 9, 12. Null groups, groups without contacts and null members are skipped.
void AddViewController::reloadCotrollerViewAddItems(const Items& groups)
{
    auto& chosen = *selectedItems();
    for (const auto& group : groups) {
        if (!group || !group->contacts())
            continue;
        for (const auto& contact : *group->contacts()) {
            if (!contact)
                continue;
            auto item = itemOfContact(*contact);
            const bool already = std::any_of(chosen.begin(), chosen.end(),
                [&](const std::shared_ptr<MultiSelectItem>& c) { return c && c->itemId() == item->itemId(); });
            if (!already)
                chosen.push_back(std::move(item));
        }
    }
    selectedPanel().setSelectedItems(selectedItems());
    // Fetches again so that the new members' rows get marked as chosen.
    loadRows(std::nullopt);
}

void AddViewController::onClose()
{
    if (isConfControl_) {
        if (auto* navigation = navigationController())
            navigation->popViewController(false);
    } else {
        dismissViewController(true);
    }
}

// Pushed, the delegate gets the result before the pop; modal, only once the dismissal has
// completed. The completion captures copies of the list and the weak delegate rather than this
// picker, so it does not depend on the picker still existing. A delegate that has gone is passed
// over.
void AddViewController::didConfirmWithMultiSelectedPanel(MultiSelectedPanel&)
{
    const Items result = *selectedItems();
    std::weak_ptr<AddViewControllerDelegate> delegate = delegate_;
    if (isConfControl_) {
        if (auto target = delegate.lock())
            target->reloadCotrollerViewAddItems(result);
        if (auto* navigation = navigationController())
            navigation->popViewController(false);
        return;
    }
    dismissViewController(true, [delegate, result] {
        if (auto target = delegate.lock())
            target->reloadCotrollerViewAddItems(result);
    });
}

void AddViewController::viewDidLoad()
{
    MultiSelectPicker::viewDidLoad();
    view()->setBackgroundColor(kListGrey);
    auto& table = tableView();
    table.setSectionIndexColor(kBarText);
    table.setSectionIndexBackgroundColor(ui::Color::clear());
    view()->addSubview(table.sharedFromThis());
    view()->addSubview(selectedPanel().sharedFromThis());
    // The back item closes without a result.
    auto back = std::make_shared<ui::Button>(ui::Rect(0, 0, 42, 40));
    back->setImage(ContactAvatar::named("icon_back"));
    back->addTarget(this, &AddViewController::onClose, ui::ControlEvent::TouchUpInside);
    // The negative space moves the button 17 points towards the screen edge, past the bar's own
    // margin.
    navigationItem().setLeftBarButtonItems({ ui::BarButtonItem::fixedSpace(-17), std::make_shared<ui::BarButtonItem>(back) });
}

void AddViewController::viewWillAppear(bool animated)
{
    // The stored type is read but not cleared here, so every appearance starts a fetch for as long
    // as it stays set. Tapping an action row clears it.
    if (auto type = foundation::UserDefaults::standard().string(kReloadKey))
        loadRows(*type);
    MultiSelectPicker::viewWillAppear(animated);
}

void AddViewController::viewDidLayoutSubviews()
{
    MultiSelectPicker::viewDidLayoutSubviews();
    layoutListAndPanel(kPanelHeight, true);
}

void AddViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&)
{
    if (segue.identifier() != kGroupSegue)
        return;
    if (auto groups = std::dynamic_pointer_cast<AddGroupViewController>(segue.destination())) {
        // The delegate is set before the groups load. It is held weakly, so the group picker does
        // not keep this one alive.
        groups->setDelegate(std::static_pointer_cast<AddViewController>(sharedController()));
        groups->initGroupList();
    }
}

int AddViewController::numberOfRowsInSection(ui::TableView& tableView, int section)
{
    // The same test guards the cell and selection methods and has to agree with the section
    // offset, or action rows and contact rows would be mixed up.
    if (!isConfControl_ && section == 0)
        return static_cast<int>(std::size(kActionRows));
    return MultiSelectPicker::numberOfRowsInSection(tableView, section);
}

std::optional<double> AddViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::optional<double> AddViewController::heightForHeaderInSection(ui::TableView&, int section)
{
    return section == 0 ? 10.0 : 16.0;
}

std::shared_ptr<ui::View> AddViewController::viewForHeaderInSection(ui::TableView& tableView, int section)
{
    // Turns a table section into a letter index. With the action section present, section 0 gives
    // -1 and gets no view, and section 1 gives 0, the first letter.
    const int k = section - sectionOffset();
    if (k < 0 || k >= static_cast<int>(keys().size()))
        return nullptr;
    const double width = tableView.bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 16));
    header->setBackgroundColor(kListGrey);
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, width - 15, 16));
    label->setText(keys()[k]);
    label->setFont(ui::Font::systemFont(14));
    label->setTextColor(ui::Color::darkGray());
    label->setBackgroundColor(ui::Color::clear());
    header->addSubview(label);
    return header;
}

std::vector<std::string> AddViewController::sectionIndexTitles(ui::TableView&) { return keys(); }

int AddViewController::sectionForSectionIndexTitle(ui::TableView&, const std::string&, int index)
{
    // The reverse shift: the index strip lists letters only, so its entry 0 is section 1 when the
    // action section is present.
    return index + sectionOffset();
}

std::shared_ptr<ui::TableViewCell> AddViewController::actionCell(ui::TableView& tableView, int row)
{
    const ActionRow& action = kActionRows[row];
    auto cell = std::make_shared<ui::TableViewCell>();
    // A 38 point picture in a 55 point row leaves (55 - 38) / 2 = 8.5 above and below, and the
    // radius of 19 is half its side, which makes a circle.
    auto image = std::make_shared<ui::ImageView>(ui::Rect(25, 8.5, 38, 38));
    image->setImage(ContactAvatar::named(action.image));
    ContactAvatar::round(*image, 19);
    cell->contentView().addSubview(image);
    auto label = std::make_shared<ui::Label>(ui::Rect(85, 8.5, 200, 38));
    label->setText(action.fromInfoList ? foundation::Bundle::main().infoString(action.text)
                                       : PublicUtil::multiLanguageString(action.text));
    label->setTextColor(kBarText);
    label->setFont(ui::Font::systemFont(14));
    cell->contentView().addSubview(label);
    auto arrow = std::make_shared<ui::ImageView>(ContactAvatar::named("icon_arrow"));
    // A missing arrow picture gives an empty size instead of a null dereference. A picture 15 high
    // would be placed at (55 - 15) / 2 = 20.
    const ui::Size size = arrow->image() ? arrow->image()->size() : ui::Size();
    const double width = tableView.bounds().width();
    arrow->setFrame(ui::Rect(width - 30, (kRowHeight - size.height) / 2, size.width, size.height));
    cell->contentView().addSubview(arrow);
    // The line fills the last point of the first row, y 54 of 55, dividing it from the second.
    if (row == 0) {
        auto separator = std::make_shared<ui::ImageView>(ui::Rect(25, 54, width - 25, 1));
        separator->setImage(ContactAvatar::named("separator.png"));
        separator->setBackgroundColor(ui::Color::rgb255(241, 241, 241));
        cell->contentView().addSubview(separator);
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> AddViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (!isConfControl_ && indexPath.section == 0)
        return actionCell(tableView, indexPath.row);
    auto [cell, item] = rowCell<MultiSelectItemsTableViewCell>(tableView, indexPath);
    if (!cell || !item)
        return cell;
    cell->label()->setText(item->name().value_or(std::string()));
    cell->detailLabel()->setText(item->userName().value_or(std::string()));
    ContactAvatar::load(*cell->cellImageView(),
        ContactAvatar::secureAddress(item->imageURL()),
        "img_default.png");
    ContactAvatar::round(*cell->cellImageView(), 19);
    cell->setSelectState(MultiSelectRowCell::stateOf(*item));
    return cell;
}

void AddViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (!isConfControl_ && indexPath.section == 0) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        // Cleared before the segue, so that coming back to this picker does not fetch by the old
        // type unless it has been stored again.
        foundation::UserDefaults::standard().remove(kReloadKey);
        if (indexPath.row >= 0 && indexPath.row < static_cast<int>(std::size(kActionRows)))
            performSegue(kActionRows[indexPath.row].segue);
        return;
    }
    toggle(indexPath);
}
