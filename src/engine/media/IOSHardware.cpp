/*
 * Answers hardware questions from two strings: the start of the machine identifier decides between
 * 1280 x 720 and 640 x 480, and the last character of a camera identifier tells front from back.
 */
#include "engine/media/IOSHardware.h"

#include "platform/foundation/Device.h"

#include <array>
#include <string_view>

std::string IOSHardware::platform() { return foundation::Device::current().machineIdentifier(); }

bool IOSHardware::isHDVideoCapableDevice(const std::string& platform)
{
    // Matched as prefixes, so "iPhone10,3" is accepted through "iPhone10"; an identifier that
    // begins with no entry gives false.
    static constexpr std::array<std::string_view, 15> kModels { "iPhone5", "iPhone6", "iPhone7", "iPhone8", "iPhone9",
        "iPhone10", "iPad3", "iPad4", "iPad5", "iPad6", "iPad7", "iPad8", "iPod5", "x86_64", "i386" };
    for (std::string_view model : kModels)
        if (std::string_view(platform).starts_with(model))
            return true;
    return false;
}

bool IOSHardware::isHDVideoCapable() { return isHDVideoCapableDevice(platform()); }

VideoSize IOSHardware::HDVideoSize(const std::string&)
{
    return isHDVideoCapable() ? VideoSize { 1280, 720 } : VideoSize { 640, 480 };
}

bool IOSHardware::isFrontCamera(const std::string& cameraId) { return std::string_view(cameraId).ends_with("1"); }

bool IOSHardware::isBackCamera(const std::string& cameraId) { return std::string_view(cameraId).ends_with("0"); }
