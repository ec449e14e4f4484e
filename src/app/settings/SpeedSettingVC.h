#pragma once

#include <string>
#include <vector>

// The call-rate overview: one row for Wi-Fi and one for the cellular network, each with
// its stored rate.
class SpeedSettingVC {
public:
    static constexpr const char* kWifiKey = "set_Band_Wifi";
    static constexpr const char* kCellularKey = "set_Band_4G";
    static constexpr const char* kDefaultRate = "2048";

    // The stored rates, Wi-Fi first; "2048" for a key without a value.
    static std::vector<std::string> storedRates();
    // "WiFi" for row 0, "3G/4G" for row 1.
    static std::string rowName(int row);
    static std::string detailText(const std::string& rate) { return rate + " Kbps"; }
};
