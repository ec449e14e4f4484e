/*
 * Turns instants and durations into display text, measures and cuts text by display weight, and
 * reports device facts. Date methods create a fresh formatter for each call and so share no
 * formatter state. Text limits work on UTF-16 units, either counted singly or weighted by a common
 * helper that the measuring, shortening and text field methods all use. Units of the arguments
 * differ between methods: some take milliseconds, others seconds.
 */
#include "components/Helper.h"

#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/TextTools.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/TextField.h"

#include <cmath>
#include <unordered_map>

namespace {

std::string localized(const std::string& key)
{
    return PublicUtil::multiLanguageString(key);
}

std::string formatLocal(double millis, const std::string& pattern)
{
    return DateFormatter(pattern).stringFromDate(millis);
}

// Units from 0x4E01 to 0x9FFE, which are Chinese characters, count 2 and others 1, so "a中" weighs
// 3.
int weight(char16_t unit)
{
    return unit >= 0x4E01 && unit <= 0x9FFE ? 2 : 1;
}

} // namespace

// Compares calendar fields in the device's time zone, not elapsed hours: at 00:10 on the 15th, an
// instant at 23:50 on the 14th is yesterday although only 20 minutes have passed.
std::string Helper::formaterDate(int64_t dateMillis)
{
    const auto date = DateFormatter::fields(double(dateMillis));
    const auto today = DateFormatter::fields(double(foundation::nowMillis()));
    const bool sameMonth = date.year == today.year && date.month == today.month;
    if (sameMonth && date.day == today.day)
        return localized("time.today");
    if (sameMonth && date.day == today.day + 1)
        return localized("time.tomorrow");
    if (sameMonth && date.day == today.day - 1)
        return localized("time.yesterday");
    return formatLocal(double(dateMillis), "MM-dd");
}

// Rounding down keeps a fractional instant before 1970 on its own side of midnight: -0.5 becomes
// -1, not 0.
std::string Helper::formaterTime(double millis)
{
    return formaterDate(foundation::clampedInteger<int64_t>(std::floor(millis)));
}

std::string Helper::formaterDateByConf(int64_t dateMillis)
{
    return formatLocal(double(dateMillis), "yyyy-MM-dd HH:mm");
}

std::string Helper::formaterDateByConf2(int64_t dateMillis)
{
    return formatLocal(double(dateMillis), "yyyy-MM-dd");
}

std::string Helper::formaterDateByPush(int64_t dateMillis)
{
    return formatLocal(double(dateMillis), "MM-dd HH:mm");
}

std::string Helper::formaterTimeByConf(double millis)
{
    const std::u16string text = texttools::toUtf16(formatLocal(millis, "yyyy-MM-dd HH:mm"));
    // Drops the ten units of the date, so "2024-03-05 14:30" leaves " 14:30" with its leading
    // space. The length test keeps substr from being called past the end, which would throw.
    return text.size() <= 10 ? std::string() : texttools::fromUtf16(std::u16string_view(text).substr(10));
}

// Takes seconds, unlike the methods above; exactly 0 stands for the current time, so 1970 itself
// cannot be requested.
std::string Helper::formaterTimeByFormatter(double seconds, const std::string& dateFormatStr)
{
    const double millis = seconds == 0 ? double(foundation::nowMillis()) : seconds * 1000.0;
    return formatLocal(millis, dateFormatStr);
}

std::string Helper::formaterDateBy12(int64_t dateMillis)
{
    const std::string day = formatLocal(double(dateMillis), "yyyy年MM月dd ");
    const auto f = DateFormatter::fields(double(dateMillis));
    const bool afternoon = f.hour > 12;
    const int hour = afternoon ? f.hour - 12 : f.hour;
    return day + (afternoon ? "下午" : "上午") + texttools::twoDigits(hour) + ":" + texttools::twoDigits(f.minute);
}

// The pattern comes from the language resources. The formatter is returned by value, so a caller
// may change it without affecting others.
DateFormatter Helper::getDateTimeFormatter()
{
    DateFormatter formatter(localized("call.detial.format.dateTime"));
    formatter.setTimeZone(std::nullopt);
    return formatter;
}

// Leftover seconds round up to a full minute, while a remainder under one second is dropped first:
// 61000 ms count as 2 minutes, 500 ms as 0.
std::string Helper::formaterDuration(int64_t millis)
{
    int64_t hours = millis / 3'600'000;
    const int64_t rest = (millis / 1000) % 3600;
    int64_t minutes = rest / 60 + (rest % 60 > 0 ? 1 : 0);
    // Rounding up can reach 60: 3590000 ms give 59 minutes and 50 seconds, hence 60, which is
    // carried over to 1 hour and 0 minutes.
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    return texttools::twoDigits(hours) + "小时" + texttools::twoDigits(minutes) + "分钟";
}

// Parts equal to zero are left out: 3605 seconds show 1 hour and 5 seconds without minutes, and 0
// gives the empty text.
std::string Helper::formaterHistoryRecordDuration(int64_t seconds)
{
    std::string text;
    if (const int64_t hours = seconds / 3600)
        text += std::to_string(hours) + localized("time.hour");
    if (const int64_t minutes = (seconds % 3600) / 60)
        text += std::to_string(minutes) + localized("time.minute");
    if (const int64_t rest = seconds % 60)
        text += std::to_string(rest) + localized("time.second");
    return text;
}

std::string Helper::formaterDurationTemp(int64_t value, bool isShowSecond)
{
    // The flag also decides the unit of value: seconds when it is set, milliseconds otherwise.
    const int64_t total = isShowSecond ? value : value / 1000;
    const int64_t hours = total / 3600;
    const int64_t rest = total % 3600;
    // A remainder counts as another minute only above 30 seconds: 90 seconds give 1 minute, 91
    // give 2.
    const int64_t minutes = rest / 60 + (rest % 60 > 30 ? 1 : 0);
    std::string text;
    if (hours != 0)
        text += std::to_string(hours) + localized("time.hour");
    if (minutes != 0)
        text += std::to_string(minutes) + localized("time.minute");
    // Reached for up to 30 seconds: 25 with the flag set shows 25 seconds, without it 0 minutes.
    if (hours == 0 && minutes == 0)
        text += isShowSecond ? std::to_string(value) + localized("time.second")
                             : std::string("0") + localized("time.minute");
    return text;
}

std::string Helper::formaterSecondsToTimer(int64_t seconds)
{
    return texttools::twoDigits(seconds / 3600) + ":" + texttools::twoDigits((seconds % 3600) / 60) + ":"
        + texttools::twoDigits(seconds % 60);
}

// Both length limits are inclusive and count UTF-16 units, not bytes; a missing text is treated as
// empty. An empty validChars or invalidChars switches that check off, and an empty text is judged
// by length alone.
bool Helper::CheckString(const std::optional<std::string>& text, int32_t minLen, int32_t maxLen,
    const std::string& validChars, const std::string& invalidChars)
{
    const std::u16string units = texttools::toUtf16(text.value_or(std::string()));
    const int64_t length = int64_t(units.size());
    if (length > maxLen || length < minLen)
        return false;
    if (!units.empty() && !validChars.empty()) {
        const std::u16string valid = texttools::toUtf16(validChars);
        for (char16_t unit : units)
            if (valid.find(unit) == std::u16string::npos)
                return false;
    }
    if (!units.empty() && !invalidChars.empty()) {
        const std::u16string invalid = texttools::toUtf16(invalidChars);
        for (char16_t unit : units)
            if (invalid.find(unit) != std::u16string::npos)
                return false;
    }
    return true;
}

// Sums the weights, so "ab中" gives 4; a missing text gives 0.
int32_t Helper::convertToInt(const std::optional<std::string>& text)
{
    int32_t sum = 0;
    for (char16_t unit : texttools::toUtf16(text.value_or(std::string())))
        sum += weight(unit);
    return sum;
}

// Cuts before the unit that brings the weight up to len: "abcdef" with 4 becomes "abc...". The
// dots are not counted, and a text is returned whole only while its weight stays below len.
std::string Helper::convertToString(const std::string& text, int32_t len)
{
    if (text.empty())
        return text;
    const std::u16string units = texttools::toUtf16(text);
    int64_t sum = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        sum += weight(units[i]);
        if (sum >= len)
            return texttools::fromUtf16(std::u16string_view(units).substr(0, i)) + "...";
    }
    return text;
}

void Helper::textFiledEditChanged(ui::TextField& textField, int32_t maxLength)
{
    const std::string text = textField.text();
    // With the simplified Chinese keyboard maxLength is a weight; with other keyboards it is a
    // plain count of UTF-16 units.
    if (textField.textInputMode().primaryLanguage() == "zh-Hans") {
        // Composed text is cut only once it is committed.
        if (textField.markedTextRange() || convertToInt(text) <= maxLength)
            return;
        const std::u16string units = texttools::toUtf16(text);
        int64_t sum = 0;
        size_t keep = units.size();
        // Finds the longest prefix whose weight fits. With a limit of 4, "中中中" reaches 4 at the
        // second unit and keeps 2; "a中中" goes 1, 3, 5 and also keeps 2, leaving out the unit that
        // overshoots.
        for (size_t i = 0; i < units.size(); ++i) {
            sum += weight(units[i]);
            if (sum == maxLength) {
                keep = i + 1;
                break;
            }
            if (sum > maxLength) {
                keep = i;
                break;
            }
        }
        textField.setText(foundation::utf16Prefix(text, keep));
        return;
    }
    // The sign is tested before the cast, since a negative limit would turn into a huge unsigned
    // number; here a negative limit means no cutting.
    if (maxLength >= 0 && texttools::utf16Length(text) > size_t(maxLength))
        textField.setText(foundation::utf16Prefix(text, size_t(maxLength)));
}

// Only the exact model text "iPad" gives true.
bool Helper::getIsIpad()
{
    const std::string model = foundation::Device::current().model();
    if (model == "iPhone" || model == "iPod touch")
        return false;
    return model == "iPad";
}

std::string Helper::getIOSVersion()
{
    return foundation::Device::current().systemVersion();
}

// Separate from DeviceTools::getDeviceName: the names differ for some machines ("iPhone 5s (GSM)"
// here, "iPhone 5S" there), and an unknown machine returns its raw identifier, not "iPhone".
std::string Helper::getDeviceName()
{
    static const std::unordered_map<std::string, std::string> names = {
        { "iPhone3,1", "iPhone 4" },
        { "iPhone3,2", "iPhone 4" },
        { "iPhone3,3", "iPhone 4" },
        { "iPhone4,1", "iPhone 4S" },
        { "iPhone5,1", "iPhone 5" },
        { "iPhone5,2", "iPhone 5 (GSM+CDMA)" },
        { "iPhone5,3", "iPhone 5c (GSM)" },
        { "iPhone5,4", "iPhone 5c (GSM+CDMA)" },
        { "iPhone6,1", "iPhone 5s (GSM)" },
        { "iPhone6,2", "iPhone 5s (GSM+CDMA)" },
        { "iPhone7,1", "iPhone 6 Plus" },
        { "iPhone7,2", "iPhone 6" },
        { "iPhone8,1", "iPhone 6s" },
        { "iPhone8,2", "iPhone 6s Plus" },
        { "iPhone8,4", "iPhone SE" },
        { "iPhone9,1", "iPhone 7" },
        { "iPhone9,2", "iPhone 7 Plus" },
        { "iPod1,1", "iPod Touch 1G" },
        { "iPod2,1", "iPod Touch 2G" },
        { "iPod3,1", "iPod Touch 3G" },
        { "iPod4,1", "iPod Touch 4G" },
        { "iPod5,1", "iPod Touch (5 Gen)" },
        { "iPad1,1", "iPad" },
        { "iPad1,2", "iPad 3G" },
        { "iPad2,1", "iPad 2 (WiFi)" },
        { "iPad2,2", "iPad 2" },
        { "iPad2,3", "iPad 2 (CDMA)" },
        { "iPad2,4", "iPad 2" },
        { "iPad2,5", "iPad Mini (WiFi)" },
        { "iPad2,6", "iPad Mini" },
        { "iPad2,7", "iPad Mini (GSM+CDMA)" },
        { "iPad3,1", "iPad 3 (WiFi)" },
        { "iPad3,2", "iPad 3 (GSM+CDMA)" },
        { "iPad3,3", "iPad 3" },
        { "iPad3,4", "iPad 4 (WiFi)" },
        { "iPad3,5", "iPad 4" },
        { "iPad3,6", "iPad 4 (GSM+CDMA)" },
        { "iPad4,1", "iPad Air (WiFi)" },
        { "iPad4,2", "iPad Air (Cellular)" },
        { "iPad4,4", "iPad Mini 2 (WiFi)" },
        { "iPad4,5", "iPad Mini 2 (Cellular)" },
        { "iPad4,6", "iPad Mini 2" },
        { "iPad4,7", "iPad Mini 3" },
        { "iPad4,8", "iPad Mini 3" },
        { "iPad4,9", "iPad Mini 3" },
        { "iPad5,1", "iPad Mini 4 (WiFi)" },
        { "iPad5,2", "iPad Mini 4 (LTE)" },
        { "iPad5,3", "iPad Air 2" },
        { "iPad5,4", "iPad Air 2" },
        { "iPad6,3", "iPad Pro 9.7" },
        { "iPad6,4", "iPad Pro 9.7" },
        { "iPad6,7", "iPad Pro 12.9" },
        { "iPad6,8", "iPad Pro 12.9" },
        { "i386", "Simulator" },
        { "x86_64", "Simulator" },
    };
    const std::string machine = foundation::Device::current().machineIdentifier();
    if (auto it = names.find(machine); it != names.end())
        return it->second;
    QNLogWrapper::logInfo("NOTE: Unknown device type: " + machine);
    return machine;
}
