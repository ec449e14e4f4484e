#pragma once

#include <string>

// Facts about the device and the application, and a device UUID kept in the keychain.
class DeviceTools {
public:
    // The UUID of the keychain item "Identifier", made and stored on first use.
    static std::string getDeviceUUID();
    // Stores the UUID unless the item already holds one (a different one is kept and
    // reported in the log).
    static void saveUUIDToKeyChainWithUUIDString(const std::string& uuid);
    // A new random UUID: 32 upper-case hexadecimal digits.
    static std::string getUUIDString();

    // The model name of the machine identifier; "iPhone" for one the table lacks.
    static std::string getDeviceName();
    // The system version as a number with two decimals ("14.40").
    static std::string getOriginalSystemVersion();
    static std::string getSystemVersion();
    static std::string getiPhoneName();
    // 0 to 1; -1 while battery monitoring is off, which it always is here.
    static float getBatteryLevel();
    static std::string getAppVersion();
    static std::string getAppBuild();
    static std::string getAppBundleIdentify();
    // The IPv4 address of the Wi-Fi interface "en0".
    static std::string getDeviceIPAdress();

    static constexpr const char* kUUIDItem = "Identifier";
};
