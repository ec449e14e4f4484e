#include "app/settings/SpeedSettingVC.h"

#include "platform/foundation/UserDefaults.h"

std::vector<std::string> SpeedSettingVC::storedRates()
{
    auto& defaults = foundation::UserDefaults::standard();
    return { defaults.string(kWifiKey).value_or(kDefaultRate), defaults.string(kCellularKey).value_or(kDefaultRate) };
}

std::string SpeedSettingVC::rowName(int row)
{
    return row == 0 ? "WiFi" : "3G/4G";
}
