/*
 * Answers questions about the device and the application from the platform's device, bundle and
 * network classes, and keeps one UUID in the keychain. The UUID path reads the stored item first,
 * and only when that yields nothing makes a new value, saves it and reads it back. The other
 * methods hold no state beyond a constant name table, and several return a fixed text instead of
 * an error when a fact cannot be found.
 */
#include "components/DeviceTools.h"

#include "components/QNLogWrapper.h"
#include "components/SecureRandom.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NetworkInterfaces.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace {

// Selects the item by its service name. Reading and updating share this query so that both address
// the same item.
foundation::KeychainQuery uuidQuery()
{
    foundation::KeychainQuery query;
    query.service = DeviceTools::kUUIDItem;
    return query;
}

// A failed lookup, no match and an item with empty data all come back as the empty text, so
// callers cannot tell them apart.
std::string storedUUID()
{
    std::vector<foundation::KeychainItem> items;
    if (foundation::Keychain::shared().copyMatching(uuidQuery(), items) != foundation::kKeychainSuccess
        || items.empty())
        return {};
    return items.front().data;
}

} // namespace

std::string DeviceTools::getDeviceUUID()
{
    std::string uuid = storedUUID();
    if (!uuid.empty())
        return uuid;
    uuid = getUUIDString();
    saveUUIDToKeyChainWithUUIDString(uuid);
    // Reading back returns what the keychain really holds, even if the save kept another value. If
    // nothing can be read, the new UUID is still returned, but it was not retained and the next
    // call may produce a different one.
    const std::string kept = storedUUID();
    return kept.empty() ? uuid : kept;
}

void DeviceTools::saveUUIDToKeyChainWithUUIDString(const std::string& uuid)
{
    // An existing value wins: it is left in place whether or not it equals the new one, which
    // keeps the device's UUID stable.
    const std::string stored = storedUUID();
    if (!stored.empty()) {
        if (stored != uuid)
            QNLogWrapper::logInfo("警告警告：需要查找原因，为什么会出现不相等的情况");
        return;
    }
    foundation::KeychainItem item;
    item.service = kUUIDItem;
    item.generic = kUUIDItem;
    item.data = uuid;
    auto& keychain = foundation::Keychain::shared();
    // A duplicate can be reported although the read above gave nothing, for instance when the item
    // exists with empty data. Its data is then replaced instead of adding a second item.
    if (keychain.add(item) == foundation::kKeychainDuplicateItem)
        keychain.update(uuidQuery(), uuid);
}

std::string DeviceTools::getUUIDString()
{
    return securerandom::uuid(false);
}

std::string DeviceTools::getDeviceName()
{
    // Built once, on the first call. Keys must match the machine identifier exactly, including the
    // comma.
    static const std::unordered_map<std::string, std::string> names = {
        { "iPhone1,1", "iPhone 1G" },
        { "iPhone1,2", "iPhone 3G" },
        { "iPhone2,1", "iPhone 3GS" },
        { "iPhone3,2", "Verizon iPhone 4" },
        { "iPhone3,1", "iPhone 4" },
        { "iPhone4,1", "iPhone 4S" },
        { "iPhone4,2", "iPhone 4S" },
        { "iPhone4,3", "iPhone 4S" },
        { "iPhone5,1", "iPhone 5" },
        { "iPhone5,2", "iPhone 5" },
        { "iPhone5,3", "iPhone 5C" },
        { "iPhone5,4", "iPhone 5C" },
        { "iPhone6,1", "iPhone 5S" },
        { "iPhone6,2", "iPhone 5S" },
        { "iPhone7,1", "iPhone 6 Plus" },
        { "iPhone7,2", "iPhone 6" },
        { "iPhone8,1", "iPhone 6S" },
        { "iPhone8,2", "iPhone 6S Plus" },
        { "iPhone8,4", "iPhone SE" },
        { "iPhone9,1", "iPhone 7" },
        { "iPhone9,3", "iPhone 7" },
        { "iPhone9,2", "iPhone 7 Plus" },
        { "iPhone9,4", "iPhone 7 Plus" },
        { "iPhone10,1", "iphone 8" },
        { "iPhone10,4", "iphone 8" },
        { "iPhone10,5", "iphone 8" },
        { "iPhone10,2", "iphone 8 plus" },
        { "iPhone10,3", "iphone X" },
        { "iPhone10,6", "iphone X" },
        { "iPhone11,2", "iphone XS" },
        { "iPhone11,4", "iphone XS Max" },
        { "iPhone11,6", "iphone XS Max" },
        { "iPhone11,8", "iphone XR" },
        { "iPod1,1", "iPod Touch 1G" },
        { "iPod2,1", "iPod Touch 2G" },
        { "iPod3,1", "iPod Touch 3G" },
        { "iPod4,1", "iPod Touch 4G" },
        { "iPad1,1", "iPad" },
        { "iPad2,1", "iPad 2 (WiFi)" },
        { "iPad2,2", "iPad 2 (GSM)" },
        { "iPad2,3", "iPad 2 (CDMA)" },
        { "i386", "Simulator" },
        { "x86_64", "Simulator" },
    };
    const std::string machine = foundation::Device::current().machineIdentifier();
    if (auto it = names.find(machine); it != names.end())
        return it->second;
    QNLogWrapper::logInfo(std::string(__func__) + " Error NOTE: Unknown device type: " + machine);
    return "iPhone";
}

// strtof stops at the second dot, so "14.4.1" is read as 14.4 and written "14.40"; the patch
// number is lost. Use getSystemVersion for the full text.
std::string DeviceTools::getOriginalSystemVersion()
{
    const std::string version = foundation::Device::current().systemVersion();
    const float number = std::strtof(version.c_str(), nullptr);
    // Text without a leading number parses as 0 and ends here; written this way, the test also
    // catches a NaN.
    if (!(number > 0))
        return "IOS version is unknow";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(number));
    return text;
}

std::string DeviceTools::getSystemVersion()
{
    return foundation::Device::current().systemVersion();
}

std::string DeviceTools::getiPhoneName()
{
    return foundation::Device::current().name();
}

float DeviceTools::getBatteryLevel()
{
    return -1.0f;
}

std::string DeviceTools::getAppVersion()
{
    return foundation::Bundle::main().infoString("CFBundleShortVersionString");
}

std::string DeviceTools::getAppBuild()
{
    return foundation::Bundle::main().infoString("CFBundleVersion");
}

std::string DeviceTools::getAppBundleIdentify()
{
    return foundation::Bundle::main().infoString("CFBundleIdentifier");
}

std::string DeviceTools::getDeviceIPAdress()
{
    std::string address;
    // There is no early exit, so if "en0" has several IPv4 addresses the last one listed is
    // returned.
    for (const auto& entry : foundation::NetworkInterfaces::addresses())
        if (entry.family == AF_INET && entry.name == "en0")
            address = entry.address;
    // Failure is reported as a sentence, not as an empty text, so callers must not take any
    // non-empty result for an address.
    return address.empty() ? "an error occurred when obtaining ip address" : address;
}
