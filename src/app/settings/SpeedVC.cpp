/*
 * Shows the fixed rates for one network kind and handles the choice of one. The opener must set
 * the kind and the current rates before the view loads, as the title, the marked row and the key
 * written all depend on them. A tap writes the rate to the user defaults, passes it to the engine
 * if that kind of network is in use, and pops the screen.
 */
#include "app/settings/SpeedVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/SpeedSettingCell.h"
#include "app/settings/SpeedSettingVC.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "zrsdk/ZREngineObj.h"

#include <charconv>

const std::vector<std::string>& SpeedVC::speedArr()
{
    static const std::vector<std::string> rates { "128", "256", "384", "512", "768", "1024", "1536", "2048" };
    return rates;
}

// Kind 0 needs status 2 and any other kind needs status 1, so a Wi-Fi rate chosen on cellular is
// only stored. Any other status matches neither kind.
bool SpeedVC::appliesNow(int32_t speedType, uint32_t networkStatus)
{
    constexpr uint32_t kCellular = 1, kWifi = 2;
    return speedType == 0 ? networkStatus == kWifi : networkStatus == kCellular;
}

std::string SpeedVC::currentRate() const
{
    const size_t index = speedType_ == 0 ? 0 : 1;
    // Without rates from the opener, or with too few, the default counts as current, so the 2048
    // row is marked.
    return index < speedForArr_.size() ? speedForArr_[index] : std::string(SpeedSettingVC::kDefaultRate);
}

void SpeedVC::viewDidLoad()
{
    MineSuperVC::viewDidLoad();
    ViewControllerCustom::createBackItem(*this);
    setTitle(PublicUtil::multiLanguageString(speedType_ == 0 ? "set.speed.wifiRate" : "set.speed.3GRate"));
    mainTableView_ = SpeedSettingVC::addRateTable(*this);
}

int SpeedVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(speedArr().size()); }

std::shared_ptr<ui::TableViewCell> SpeedVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SpeedSettingCell>(tableView.dequeueReusableCell(SpeedSettingCell::kNib, indexPath));
    if (!cell)
        return std::make_shared<ui::TableViewCell>();
    const std::string& rate = speedArr()[static_cast<size_t>(indexPath.row)];
    cell->detailLabel()->setHidden(true);
    cell->nameLabel()->setText(SpeedSettingVC::detailText(rate));
    // Both colours are set explicitly because a reused cell may still be red from another row. The
    // comparison is on the text, so a stored rate outside the list marks no row.
    cell->nameLabel()->setTextColor(
        rate == currentRate() ? ui::Color::rgb255(240, 72, 72) : ui::Color::rgb255(51, 51, 51));
    return cell;
}

void SpeedVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const std::string& rate = speedArr()[static_cast<size_t>(indexPath.row)];
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString(speedType_ == 0 ? SpeedSettingVC::kWifiKey : SpeedSettingVC::kCellularKey, rate);
    defaults.synchronize();
    // The rate of the other network kind waits until that kind is in use.
    if (appliesNow(speedType_, NetworkStatusMonitor::getInstance()->getNetworkStatus())) {
        int32_t kbps = 0;
        // The engine takes a number while the list holds text: "768" becomes 768.
        std::from_chars(rate.data(), rate.data() + rate.size(), kbps);
        GlobalManager::shareManager()->zrengiObj()->setBandwidth(kbps);
        QNLogWrapper::logInfo("zrengine.setBandwidth(" + rate + ")");
    }
    if (auto* nav = navigationController())
        nav->popViewController(true);
}
