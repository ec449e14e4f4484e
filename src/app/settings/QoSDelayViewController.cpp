/*
 * Offers two delay kinds as a two-row list and reports the picked one to the screen that opened
 * it. The opener takes an instance from fromStoryboard, sets a callback and pushes the list; a tap
 * runs the callback and then pops. Row texts are looked up in the bundle's info values, while the
 * callback receives the fixed class constants, so the shown wording can change without touching
 * the opener's comparison.
 */
#include "app/settings/QoSDelayViewController.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/SpeedSettingVC.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

std::string infoText(const char* key)
{
    // A value that is not a string becomes empty text, so the result can go straight into a label.
    const auto value = foundation::Bundle::main().infoValue(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

} // namespace

std::shared_ptr<QoSDelayViewController> QoSDelayViewController::fromStoryboard()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasStoryboard(kStoryboard))
        factory.registerController(kStoryboard, kIdentifier, [] { return std::make_shared<QoSDelayViewController>(); });
    // The cast gives null when the factory returns another controller type, so callers test the
    // result before pushing.
    return std::dynamic_pointer_cast<QoSDelayViewController>(factory.instantiateViewController(kStoryboard, kIdentifier));
}

QoSDelayViewController::QoSDelayViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

void QoSDelayViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);
    if (auto* table = tableView()) {
        table->registerClass<ui::TableViewCell>(kCellIdentifier);
        table->setTableFooterView(std::make_shared<ui::View>());
    }
}

std::shared_ptr<ui::TableViewCell> QoSDelayViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, indexPath);
    // Row 0 is normal and the other row is low delay; didSelectRowAtIndexPath uses the same test,
    // so change both together.
    cell->textLabel()->setText(infoText(indexPath.row == 0 ? "Setting.delaynormal" : "Setting.lowdelay"));
    if (indexPath.row == 0)
        SpeedSettingVC::addSeparator(*cell);
    return cell;
}

void QoSDelayViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The callback runs before the pop, so the opener has its new text when it comes back into
    // view.
    if (backBlock_)
        backBlock_(indexPath.row == 0 ? kNormal : kLowDelay);
    if (auto* nav = navigationController())
        nav->popViewController(true);
}
