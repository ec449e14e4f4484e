/*
 * Shows the groups as a multi-select list and hands the chosen ones to a delegate. initGroupList
 * fetches the rows on a background queue and installs them on the main queue; the table callbacks
 * then build each row from its item. Confirming pops the screen and passes the selection on. The
 * selection and row machinery comes from the MultiSelectPicker base.
 */
#include "contacts/AddGroupViewController.h"

#include "contacts/ContactAvatar.h"
#include "contacts/ContactCell.h"
#include "contacts/MultiSelectRowCell.h"

#include "components/Contact.h"
#include "components/Group.h"
#include "components/ItemModel.h"
#include "components/ModelList.h"
#include "components/MultiSelectItem.h"
#include "components/PublicUtil.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

AddGroupViewController::AddGroupViewController() = default;

AddGroupViewController& AddGroupViewController::initGroupList()
{
    setTitle(PublicUtil::multiLanguageString("group.title.choseGroup"));
    loading_ = true;
    // Held weakly so that a pending load does not keep a closed screen alive; if it is gone, the
    // rows are dropped.
    std::weak_ptr<AddGroupViewController> weak = std::static_pointer_cast<AddGroupViewController>(sharedController());
    foundation::dispatchGlobal([weak] {
        auto rows = ItemModel().getAllGroups();
        // mutable lets the captured rows be moved into the controller instead of copied.
        foundation::dispatchMain([weak, rows = std::move(rows)]() mutable {
            if (auto self = weak.lock()) {
                self->setItems(std::move(rows));
                self->loading_ = false;
                self->addContactForGroup();
            }
        });
    });
    return *this;
}

void AddGroupViewController::goBack()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void AddGroupViewController::didConfirmWithMultiSelectedPanel(MultiSelectedPanel&)
{
    // The selection is copied and the delegate locked before goBack, so nothing is read from this
    // controller after the pop, which may release it.
    const Items chosen = *selectedItems();
    auto delegate = delegate_.lock();
    goBack();
    if (delegate)
        delegate->reloadCotrollerViewAddItems(chosen);
}

void AddGroupViewController::viewDidLoad()
{
    MultiSelectPicker::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb255(244, 244, 244));
    auto back = std::make_shared<ui::Button>(ui::Rect(0, 0, 42, 40));
    back->setImage(ContactAvatar::named("icon_back"));
    back->addTarget(this, &AddGroupViewController::goBack, ui::ControlEvent::TouchUpInside);
    // The negative space pulls the button towards the screen edge.
    navigationItem().setLeftBarButtonItems({ ui::BarButtonItem::fixedSpace(-17), std::make_shared<ui::BarButtonItem>(back) });
    view()->addSubview(tableView().sharedFromThis());
    view()->addSubview(selectedPanel().sharedFromThis());
}

void AddGroupViewController::viewDidLayoutSubviews()
{
    MultiSelectPicker::viewDidLayoutSubviews();
    layoutListAndPanel(kPanelHeight, true);
}

std::optional<double> AddGroupViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

std::optional<double> AddGroupViewController::heightForHeaderInSection(ui::TableView&, int) { return 0.0; }

std::shared_ptr<ui::TableViewCell> AddGroupViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto [cell, item] = rowCell<MultiSelectGroupCell>(tableView, indexPath);
    if (!cell || !item)
        return cell;
    auto& holder = *cell->cellImageView();
    // A reused cell can still hold the previous group's picture, so the holder is emptied first.
    auto subviews = holder.subviews();
    for (auto& view : subviews)
        view->removeFromSuperview();
    // An item without contacts leaves the group empty.
    Group group;
    if (item->contacts())
        group.setContacts(ModelList::of(*item->contacts()));
    // This view is not added to the screen; it passes a size to getGroupImage, 275 by 42 on a
    // screen 375 wide.
    ui::View parent(ui::Rect(0, 0, ui::Screen::main().bounds().width() - 100, 42));
    holder.addSubview(ContactCell::getGroupImage(group, parent));
    cell->label()->setText(item->name().value_or(std::string()));
    // Set on every pass, since a reused cell may show another row's state.
    cell->setSelectState(MultiSelectRowCell::stateOf(*item));
    return cell;
}
