/*
 * Reads the two stored rates from the user defaults, shows them as two rows and, on a tap, hands
 * both rates and the tapped kind to a SpeedVC. Position is the link throughout: index 0 is Wi-Fi
 * and 1 cellular in storedRates, in the row names and in the kind passed on. The rates are read
 * again on each appearance, so a choice stored by the pushed list shows on return. The table setup
 * and the rate text are static because SpeedVC builds its own list with them.
 */
#include "app/settings/SpeedSettingVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/CellNib.h"
#include "app/settings/SpeedSettingCell.h"
#include "app/settings/SpeedVC.h"
#include "components/PublicUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

std::vector<std::string> SpeedSettingVC::storedRates()
{
    auto& defaults = foundation::UserDefaults::standard();
    return { defaults.string(kWifiKey).value_or(kDefaultRate), defaults.string(kCellularKey).value_or(kDefaultRate) };
}

std::string SpeedSettingVC::rowName(int row)
{
    return row == 0 ? "WiFi" : "3G/4G";
}

void SpeedSettingVC::addSeparator(ui::TableViewCell& cell)
{
    auto line = std::make_shared<ui::ImageView>(ui::Image::named("separator.png"));
    line->setBackgroundColor(ui::Color::rgb255(241, 241, 241));
    line->setFrame({ { 15, 44 }, { ui::Screen::main().bounds().size.width, 1 } });
    cell.contentView().addSubview(line);
}

std::shared_ptr<ui::TableView> SpeedSettingVC::addRateTable(MineSuperVC& screen)
{
    auto table = std::make_shared<ui::TableView>(screen.view()->bounds(), ui::TableViewStyle::Plain);
    table->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    table->setScrollEnabled(false);
    table->setTableFooterView(std::make_shared<ui::View>());
    table->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    CellNib::registerWith<SpeedSettingCell>(*table, SpeedSettingCell::kNib, SpeedSettingCell::kNib);
    // The screen arrives as its base class, so the two table interfaces are looked up at run time;
    // a screen that lacks one passes null here.
    table->setDataSource(dynamic_cast<ui::TableViewDataSource*>(&screen));
    table->setDelegate(dynamic_cast<ui::TableViewDelegate*>(&screen));
    screen.view()->addSubview(table);
    return table;
}

void SpeedSettingVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    setMineNav();
    ViewControllerCustom::createBackItem(*this);
    setTitle(PublicUtil::multiLanguageString("set.callSpeed"));
    // The list has no rows until viewWillAppear fills the array.
    dataArray_.clear();
    mainTableView_ = addRateTable(*this);
}

void SpeedSettingVC::viewWillAppear(bool animated)
{
    MineSuperVC::viewWillAppear(animated);
    // The array is replaced before the reload, since the row count and the cell texts both come
    // from it.
    dataArray_ = storedRates();
    mainTableView_->reloadData();
}

int SpeedSettingVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(dataArray_.size()); }

std::shared_ptr<ui::TableViewCell> SpeedSettingVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SpeedSettingCell>(tableView.dequeueReusableCell(SpeedSettingCell::kNib, indexPath));
    if (!cell)
        return std::make_shared<ui::TableViewCell>();
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->nameLabel()->setText(rowName(indexPath.row));
    cell->detailLabel()->setText(detailText(dataArray_[static_cast<size_t>(indexPath.row)]));
    if (indexPath.row == 0)
        addSeparator(*cell);
    return cell;
}

void SpeedSettingVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    speedType_ = indexPath.row == 0 ? 0 : 1;
    auto list = std::make_shared<SpeedVC>();
    // The list gets its own copy of the rates. Both values are set before the push because the
    // list's viewDidLoad already reads the kind for its title.
    list->setSpeedForArr(dataArray_);
    list->setSpeedType(speedType_);
    if (auto* nav = navigationController())
        nav->pushViewController(list, true);
}
