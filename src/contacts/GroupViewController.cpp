/*
 * Lists groups in letter sections and lets a row be opened or dissolved. Each appearance asks the
 * server for the groups; the answer comes back through the delegate call, is cut into sections and
 * reloads the table, whose callbacks then read those sections. Dissolving runs from the row action
 * through a confirming sheet to the server, and a successful reply asks for the list again instead
 * of editing it locally. The screen registers as a delegate when its view loads, so the answers
 * depend on that having run first.
 */
#include "contacts/GroupViewController.h"

#include "contacts/ContactCell.h"
#include "contacts/LetterRuns.h"
#include "contacts/groupDetailViewController.h"

#include "app/ViewControllerCustom.h"
#include "components/Group.h"
#include "components/PublicUtil.h"
#include "controls/UIViewLoading.h"
#include "server/CloudManager.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewRowAction.h"

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

} // namespace

GroupViewController::GroupViewController() = default;

GroupViewController::~GroupViewController()
{
    // The flag is set only after viewDidLoad has registered this screen, so one whose view never
    // loaded has nothing to remove.
    if (listening_)
        CloudManager::sharedInstance()->removeDelegate(this);
}

void GroupViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);
    setTitle(text("group.my"));
    CloudManager::sharedInstance()->addDelegate(std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController()));
    listening_ = true;
    createNavItem();
    auto* table = tableView();
    table->setSeparatorColor(ui::Color::rgb255(223, 223, 223, 0.8));
    table->setRowHeight(kRowHeight);
    table->registerCellFactory(kCell, [](const std::string& id) { return std::make_shared<ContactCell>(id); });
}

void GroupViewController::viewWillAppear(bool animated)
{
    BaseTableViewController::viewWillAppear(animated);
    // Goes up before the request, so that the dismissal in didGetGroups has a view to take down
    // however soon the answer comes.
    UIViewLoading::showLoadingViewWithText(*tableView(), text("note.loading"));
    CloudManager::sharedInstance()->asyncGetGroups();
}

// Three cases: no value goes on to refreshDataSource, which clears the list and shows the empty
// view; an empty list changes nothing; a filled list replaces the sections.
void GroupViewController::didGetGroups(const ModelsOrNone<Group>& groups)
{
    // Comes before the early return, or the loading view would stay up after an empty answer.
    UIViewLoading::dismissLoadingView(*tableView());
    // An empty list means no answer came: what is shown stays.
    if (groups && groups->empty())
        return;
    refreshDataSource(groups);
}

void GroupViewController::refreshDataSource(const ModelsOrNone<Group>& groups)
{
    // The builder drops null rows and puts "#" last: letters B, #, A become sections A, B, #. The
    // empty view therefore depends on the sections made, not on the size of the answer.
    dataSource_ = LetterRuns::build(groups.value_or(std::vector<std::shared_ptr<Group>> {}));
    tableView()->reloadData();
    showEmptyView(dataSource_.empty());
}

// The view is made on first need, then found again by its tag and only hidden or shown, so
// repeated refreshes do not stack a second one.
void GroupViewController::showEmptyView(bool show)
{
    auto* table = tableView();
    ui::View* empty = table->viewWithTag(kEmptyViewTag);
    if (!show) {
        if (empty)
            empty->setHidden(true);
        return;
    }
    if (!empty) {
        const double width = view()->bounds().width();
        const double height = ui::Screen::main().bounds().height();
        auto made = std::make_shared<ui::View>(ui::Rect(0, 0, width, height));
        made->setTag(kEmptyViewTag);
        made->setBackgroundColor(ui::Color::whiteColor());
        // On a screen 800 points high the centre is at 400, so the image is centred at 220 and
        // spans 154 to 286, above the label, which spans 300 to 500.
        const ui::Point centre { width / 2, height / 2 };
        auto image = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 110, 132));
        image->setImage(ui::Image::named("image_default_group.png"));
        image->setCenter(ui::Point { centre.x, centre.y - 180 });
        made->addSubview(image);
        auto label = std::make_shared<ui::Label>(ui::Rect(0, height / 2, width - 60, 200));
        // Overrides the origin given in the frame above; only the size from it still counts.
        label->setCenter(centre);
        label->setText(text("group.note.groupDescribe"));
        label->setTextAlignment(ui::TextAlignment::Left);
        label->setFont(ui::Font::boldSystemFont(14));
        label->setTextColor(ui::Color::rgb255(49, 49, 49));
        label->setNumberOfLines(0);
        made->addSubview(label);
        table->addSubview(made);
        // The local owner ends with this block, so the raw pointer relies on the table keeping its
        // subview alive.
        empty = made.get();
    }
    empty->setHidden(false);
}

void GroupViewController::delGroup(const std::shared_ptr<Group>& group)
{
    if (!group)
        return;
    // The handler captures the id alone, so a late tap on the sheet needs neither this screen nor
    // the group object.
    const int64_t groupId = group->groupId();
    auto sheet = std::make_shared<ui::ActionSheet>(std::string(), text("group.note.dissolutionGroup"));
    sheet->addButton(text("alert.button.ok"), ui::ActionSheet::ButtonStyle::Destructive,
        [groupId] { CloudManager::sharedInstance()->asyncDelGroup(groupId); });
    sheet->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    if (auto* navigation = navigationController())
        sheet->showInView(*navigation->view());
    else
        sheet->showInView(*view());
}

// A status such as 200 or 204 fetches the list again, and the row stays until that answer arrives;
// 199 or 300 leaves everything as it is.
void GroupViewController::didDelGroup(const std::optional<std::string>&, int32_t status)
{
    // Judged by the reply's status: a failure without a text is still a failure.
    if (status >= 200 && status <= 299)
        CloudManager::sharedInstance()->asyncGetGroups();
}

// Null for a path outside the sections and for a row that is not a group. With sections of 2 and 1
// rows, section 1 row 0 is found, while section 1 row 1 and anything in section 2 give null.
std::shared_ptr<Group> GroupViewController::groupAt(const ui::IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dataSource_.size()))
        return nullptr;
    const auto& rows = dataSource_[indexPath.section]->sectionArray();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size()))
        return nullptr;
    return std::dynamic_pointer_cast<Group>(rows[indexPath.row]);
}

int GroupViewController::numberOfSections(ui::TableView&) { return static_cast<int>(dataSource_.size()); }

int GroupViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    if (section < 0 || section >= static_cast<int>(dataSource_.size()))
        return 0;
    return static_cast<int>(dataSource_[section]->sectionArray().size());
}

std::shared_ptr<ui::TableViewCell> GroupViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ContactCell>(tableView.dequeueReusableCell(kCell));
    if (!cell) {
        cell = std::make_shared<ContactCell>(kCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    cell->configureModel(groupAt(indexPath));
    return cell;
}

std::string GroupViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return text("group.button.dissolution");
}

std::vector<std::shared_ptr<ui::TableViewRowAction>> GroupViewController::editActionsForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath)
{
    auto group = groupAt(indexPath);
    if (!group)
        return {};
    // The action holds the screen weakly, so it does not keep the screen alive, but holds the
    // group itself, so a rebuild of the sections cannot change which group is dissolved.
    std::weak_ptr<GroupViewController> weak = std::static_pointer_cast<GroupViewController>(sharedController());
    auto action = ui::TableViewRowAction::make(ui::TableViewRowAction::Style::Default, text("group.button.dissolution"),
        [weak, group](ui::TableViewRowAction&, const ui::IndexPath&) {
            if (auto self = weak.lock())
                self->delGroup(group);
        });
    action->setBackgroundColor(ui::Color::rgb255(245, 112, 112));
    return { action };
}

void GroupViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto group = groupAt(indexPath);
    if (!group)
        return;
    auto screen = std::dynamic_pointer_cast<groupDetailViewController>(ui::InterfaceFactory::shared()
            .instantiateViewController(groupDetailViewController::kStoryboard, groupDetailViewController::kIdentifier));
    if (screen && navigationController()) {
        // Set before the push, so the screen already has its group when it goes on the stack.
        screen->setGroup(group);
        navigationController()->pushViewController(screen, true);
    }
}

// The segue's way to the same screen as didSelectRowAtIndexPath: it works from the table's
// selected row, and does nothing unless the selection, destination type and identifier all fit.
void GroupViewController::prepareForSegue(ui::StoryboardSegue& segue, const std::any&)
{
    auto selected = tableView()->indexPathForSelectedRow();
    auto screen = std::dynamic_pointer_cast<groupDetailViewController>(segue.destination());
    if (selected && screen && segue.identifier() == kDetailSegue)
        screen->setGroup(groupAt(*selected));
}
