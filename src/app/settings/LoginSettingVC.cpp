/*
 * Builds a two-row table that leads to the settings screen and the about screen. viewDidLoad fills
 * the titles first, then createUI makes the table, whose callbacks come back to this object. Cells
 * take their title from dataArray_ by row and a tap picks its screen by the same row number, so
 * the order of the titles and the branches of the tap handler must agree.
 */
#include "app/settings/LoginSettingVC.h"

#include "app/settings/AboutFenwaVC.h"
#include "app/settings/CellNib.h"
#include "app/settings/SettingVC.h"
#include "app/signin/LoginSettingCell.h"
#include "components/PublicUtil.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

LoginSettingVC::LoginSettingVC() = default;

LoginSettingVC::~LoginSettingVC() = default;

void LoginSettingVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    dataArray_ = { "  " + PublicUtil::multiLanguageString("me.set"), "  " + PublicUtil::multiLanguageString("me.about") };
    createUI();
}

void LoginSettingVC::createUI()
{
    mainTabview_ = SettingVC::addSettingsList(*this, this, this);
    CellNib::registerWith<LoginSettingCell>(*mainTabview_, LoginSettingCell::kNib, LoginSettingCell::kNib);
}

void LoginSettingVC::viewWillAppear(bool animated)
{
    MineSuperVC::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, true);
}

std::shared_ptr<ui::TableViewCell> LoginSettingVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LoginSettingCell>(tableView.dequeueReusableCell(LoginSettingCell::kNib, indexPath));
    // The sign test comes before the conversion to size_t, which would turn -1 into a huge index.
    // A cell of another type or a row without a title gives a blank cell, not null.
    if (!cell || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArray_.size())
        return std::make_shared<ui::TableViewCell>();
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->titleLbl()->setText(dataArray_[static_cast<size_t>(indexPath.row)]);
    return cell;
}

void LoginSettingVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto cell = tableView.cellForRowAtIndexPath(indexPath))
        cell->setSelected(false);
    auto* nav = navigationController();
    if (!nav)
        return;
    // Row 0 is the settings row and every other row opens the about screen. The flag is set before
    // the push, so the screen has it by the time it is shown.
    if (indexPath.row == 0) {
        auto settings = std::make_shared<SettingVC>();
        settings->setIsLoginSet(true);
        nav->pushViewController(settings, true);
    } else {
        nav->pushViewController(std::make_shared<AboutFenwaVC>(), true);
    }
}
