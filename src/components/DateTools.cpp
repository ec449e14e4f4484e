/*
 * Converts between date texts in six numbered patterns and instants in milliseconds, and compares
 * days. The pattern conversions go through one static formatter, which is set up again before each
 * use, so a call changes the pattern for whoever still holds the reference. Comparisons first
 * bring a text to a plain day and then read that day with a separate GMT formatter, so the
 * device's time zone does not enter the arithmetic.
 */
#include "components/DateTools.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Numbers.h"

#include <cmath>

namespace {

// Null for an unlisted type tells createDateFormatterForType to leave the pattern alone.
const char* patternForType(int64_t type)
{
    switch (type) {
    case 0:
        return "yyyyMM";
    case 1:
        return "yyyyMMdd";
    case 2:
        return "yyyy-MM-dd";
    case 3:
        return "yy-MM-dd HH";
    case 4:
        return "yyyy-MM-dd hh:mm";
    case 5:
        return "yyyy-MM-dd hh:mm:ss";
    default:
        return nullptr;
    }
}

// A type-1 day read with the system locale in GMT.
std::optional<double> readDay(const std::string& text, int64_t type)
{
    const std::string day = DateTools::transformDate(text, type, 1);
    DateFormatter reader("yyyyMMdd");
    reader.setLocale(std::string());
    reader.setTimeZone("GMT");
    return reader.dateFromString(day);
}

int64_t compareInstants(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Two-digit groups: 0 to 9 with a leading zero, anything else as it is.
std::string group(int64_t value)
{
    return (value >= 0 && value <= 9 ? "0" : "") + std::to_string(value);
}

} // namespace

// Locale and time zone are reset on each call, so changes a caller made to them through the
// reference do not last. Use the result before the next DateTools call that formats or reads.
DateFormatter& DateTools::createDateFormatterForType(int64_t type)
{
    static DateFormatter formatter;
    formatter.setLocale("zh_CN");
    formatter.setTimeZone(std::nullopt);
    if (const char* pattern = patternForType(type))
        formatter.setDateFormat(pattern);
    return formatter;
}

std::string DateTools::getNowDateWithFormatterType(int64_t type)
{
    return createDateFormatterForType(type).stringFromDate(double(foundation::nowMillis()));
}

std::string DateTools::getDateWithDate(std::optional<int64_t> dateMillis, int64_t type)
{
    if (!dateMillis)
        return {};
    return createDateFormatterForType(type).stringFromDate(double(*dateMillis));
}

// The formatter yields floating-point milliseconds; they are rounded to the nearest whole one and
// clamped to the 64-bit range.
std::optional<int64_t> DateTools::getDateWithString(const std::string& text, int64_t type)
{
    if (auto date = createDateFormatterForType(type).dateFromString(text))
        return foundation::clampedInteger<int64_t>(std::round(*date));
    return std::nullopt;
}

// Equal types return early without reading, so the text is not validated on that path. Otherwise
// "2024-03-05" from type 2 to type 1 gives "20240305".
std::string DateTools::transformDate(const std::string& text, int64_t fromType, int64_t toType)
{
    if (fromType == toType)
        return text;
    auto date = getDateWithString(text, fromType);
    if (!date)
        return {};
    return getDateWithDate(date, toType);
}

bool DateTools::checkDateValid(const std::string& text, int64_t type)
{
    const std::string day = transformDate(text, type, 1);
    if (day.empty())
        return false;
    if (!day.starts_with("19") && !day.starts_with("20"))
        return false;
    // A type 1 text came through transformDate unread, so this strict read is what rejects an
    // impossible day such as "20240230".
    return readDay(day, 1).has_value();
}

int64_t DateTools::compareDate(const std::string& text, int64_t type)
{
    auto day = readDay(text, type);
    if (!day)
        return 0;
    return compareInstants(*day, double(foundation::nowMillis()));
}

int64_t DateTools::compareDate(const std::string& text, int64_t type, const std::string& endText, int64_t endType)
{
    auto first = readDay(text, type);
    if (!first)
        return 0;
    auto second = readDay(endText, endType);
    if (!second)
        return 0;
    return compareInstants(*first, *second);
}

int64_t DateTools::calculateIntervalFromBeginDate(
    const std::string& begin, int64_t beginType, const std::string& end, int64_t endType)
{
    const std::string from = transformDate(begin, beginType, 2);
    const std::string to = transformDate(end, endType, 2);
    if (from.empty() || to.empty())
        return 0;
    // Read as GMT days, so that a day with a daylight-saving change still counts whole.
    DateFormatter reader("yyyy-MM-dd");
    reader.setLocale(std::string());
    reader.setTimeZone("GMT");
    auto a = reader.dateFromString(from);
    auto b = reader.dateFromString(to);
    if (!a || !b)
        return 0;
    // From "2024-03-01" to "2024-03-04" the difference is 259200 seconds, which divided by 86400
    // gives 3.
    const int64_t seconds = int64_t((*b - *a) / 1000.0);
    if (seconds < 1)
        return 0;
    return seconds / 86400;
}

std::string DateTools::formaterSecondsToTimer(int32_t seconds)
{
    const int64_t s = seconds;
    // 3725 seconds give 1, 2 and 5, written "01:02:05"; 360000 give "100:00:00".
    return group(s / 3600) + ":" + group((s % 3600) / 60) + ":" + group(s % 60);
}
