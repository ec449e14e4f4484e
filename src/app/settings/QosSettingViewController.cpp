/*
 * Lists the two packet-marking schemes and passes the chosen name back to the opener. As with the
 * delay list, the opener sets a callback, pushes the instance from fromStoryboard and is called
 * once a row is tapped, just before the pop. Both the row text and the reported value come from
 * kindName, so what the user reads is exactly what the opener gets.
 */
#include "app/settings/QosSettingViewController.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/SpeedSettingVC.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<QosSettingViewController> QosSettingViewController::fromStoryboard()
{
    auto& factory = ui::InterfaceFactory::shared();
    // The factory is asked first, so the creator is registered once and later calls go straight to
    // instantiating.
    if (!factory.hasStoryboard(kStoryboard))
        factory.registerController(kStoryboard, kIdentifier, [] { return std::make_shared<QosSettingViewController>(); });
    return std::dynamic_pointer_cast<QosSettingViewController>(factory.instantiateViewController(kStoryboard, kIdentifier));
}

QosSettingViewController::QosSettingViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

void QosSettingViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);
    if (auto* table = tableView()) {
        table->registerClass<ui::TableViewCell>(kCellIdentifier);
        table->setTableFooterView(std::make_shared<ui::View>());
    }
}

std::shared_ptr<ui::TableViewCell> QosSettingViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    cell->textLabel()->setText(kindName(indexPath.row));
    // Just the first row gets the separator, which puts it between the two rows.
    if (indexPath.row == 0)
        SpeedSettingVC::addSeparator(*cell);
    return cell;
}

void QosSettingViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The opener switches its value group here, while this list is still on the navigation stack.
    if (backBlock_)
        backBlock_(kindName(indexPath.row));
    if (auto* nav = navigationController())
        nav->popViewController(true);
}
