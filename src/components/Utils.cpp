#include "components/Utils.h"

#include "components/BaseModel.h"
#include "components/ColorHex.h"
#include "components/DateFormatter.h"
#include "components/SecureRandom.h"
#include "components/TextTools.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"

#include <cmath>

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded; none for a broken escape or bytes that are no UTF-8.
std::optional<std::string> removePercentEncoding(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(char(hi * 16 + lo));
        i += 2;
    }
    if (texttools::fromCodePoints(texttools::toCodePoints(out)) != out)
        return std::nullopt;
    return out;
}

} // namespace

std::string Utils::getBtnColor() { return foundation::Bundle::main().infoString("BtnHexColor"); }

ui::Color Utils::colorWithHexString(const std::string& text) { return ColorHex::colorWithHexString(text, 1.0); }

std::string Utils::judgeString(const std::string& name)
{
    std::u16string units = texttools::toUtf16(name);
    std::erase(units, u' ');
    static const std::u16string special = u"~!/@#$%^&*()-_=+\\|[{}];:,<.>?'\"";
    if (units.size() == 1 && special.find(units[0]) != std::u16string::npos)
        return "Iphone";
    return name;
}

bool Utils::judgeSpecialCharacter(const std::vector<std::string>& characters, const std::string& text)
{
    for (const auto& piece : characters)
        if (!piece.empty() && text.find(piece) != std::string::npos)
            return false;
    return true;
}

std::optional<nlohmann::json> Utils::getURLParameters(const std::string& url)
{
    const size_t mark = url.find('?');
    if (mark == std::string::npos)
        return std::nullopt;
    const std::string query = url.substr(mark + 1);
    if (query.find('&') != std::string::npos) {
        nlohmann::json parameters = nlohmann::json::object();
        for (const auto& piece : split(query, '&')) {
            const auto parts = split(piece, '=');
            auto key = removePercentEncoding(parts.front());
            auto value = removePercentEncoding(parts.back());
            if (!key || !value)
                continue;
            auto it = parameters.find(*key);
            if (it == parameters.end()) {
                parameters[*key] = *value;
            } else if (it->is_array()) {
                it->push_back(*value);
            } else {
                *it = nlohmann::json::array({ *it, *value });
            }
        }
        return parameters;
    }
    const auto parts = split(query, '=');
    if (parts.size() == 1)
        return std::nullopt;
    auto key = removePercentEncoding(parts.front());
    auto value = removePercentEncoding(parts.back());
    if (!key || !value)
        return std::nullopt;
    return nlohmann::json { { *key, *value } };
}

std::string Utils::uuid() { return securerandom::uuid(true); }

std::vector<std::string> Utils::defaultEmoticons()
{
    std::vector<std::string> out;
    for (char32_t cp = 0x1F600; cp <= 0x1F64F; ++cp)
        if (cp < 0x1F641 || cp > 0x1F644)
            out.push_back(texttools::fromCodePoints(std::u32string(1, cp)));
    return out;
}

nlohmann::json Utils::getObjectData(const BaseModel& object)
{
    auto out = nlohmann::json::object();
    for (const auto& column : object.classInfo().columns()) {
        nlohmann::json value
            = column.field->value(object, [](const BaseModel& record) { return getObjectData(record); });
        out[column.fieldName] = getObjectInternal(value);
    }
    return out;
}

nlohmann::json Utils::getObjectInternal(const nlohmann::json& value)
{
    if (value.is_array()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& element : value)
            list.push_back(getObjectInternal(element));
        return list;
    }
    if (value.is_object()) {
        nlohmann::json dictionary = nlohmann::json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            dictionary[it.key()] = getObjectInternal(it.value());
        return dictionary;
    }
    return value;
}

std::string Utils::getDateDisplayString(int64_t millis)
{
    const double instant = double(millis);
    const double now = double(foundation::nowMillis());
    const auto date = DateFormatter::fields(instant);
    const auto today = DateFormatter::fields(now);
    const int64_t daysAgo = DateFormatter::daysBetween(instant, now);

    DateFormatter formatter;
    bool marked = true;
    if (date.year != today.year || date.era != today.era) {
        formatter.setDateFormat("yyyy-MM-dd hh:mm");
        marked = false;
    } else if (daysAgo == 0) {
        formatter.setDateFormat("aaa hh:mm");
    } else if (daysAgo == 1) {
        formatter.setDateFormat("昨天 aaahh:mm");
    } else if (daysAgo >= 2 && daysAgo <= 7) {
        static const char* const weekdays[] = { "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六" };
        formatter.setDateFormat(std::string(weekdays[(date.weekday - 1) % 7]) + " aaahh:mm");
    } else {
        // More than a week before, and days after today.
        formatter.setDateFormat("MM-dd hh:mm");
        marked = false;
    }
    if (marked) {
        formatter.setAMSymbol("上午");
        formatter.setPMSymbol("下午");
    }
    return formatter.stringFromDate(instant);
}

std::optional<std::string> Utils::userVisibleDateTimeStringForRFC3339DateTimeString(const std::string& text)
{
    static DateFormatter formatter = [] {
        DateFormatter f;
        f.setLocale("en_US_POSIX");
        f.setTimeZone("GMT");
        return f;
    }();
    switch (texttools::utf16Length(text)) {
    case 20:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
        break;
    case 22:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.S'Z'");
        break;
    case 23:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SS'Z'");
        break;
    default:
        formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:sss.SSS'Z'");
        break;
    }
    auto date = formatter.dateFromString(text);
    if (!date)
        return std::nullopt;
    return getDateDisplayString(int64_t(std::floor(*date)));
}
