#pragma once

#include "platform/ui/Color.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class BaseModel;

// Application utilities of the shell, the call manager and the call screens.
class Utils {
public:
    // The configuration's "BtnHexColor", or the empty text.
    static std::string getBtnColor();
    static ui::Color colorWithHexString(const std::string& text);
    // "Iphone" for a name that is one special character once its spaces are removed.
    static std::string judgeString(const std::string& name);
    // NO when any of the texts occurs in the text.
    static bool judgeSpecialCharacter(const std::vector<std::string>& characters, const std::string& text);
    // The query parameters of a URL (a repeated key gives a list); none without a query
    // or for a lone piece that cannot be read.
    static std::optional<nlohmann::json> getURLParameters(const std::string& url);
    // A new random UUID, 36 characters.
    static std::string uuid();
    // U+1F600 to U+1F64F without U+1F641 to U+1F644.
    static std::vector<std::string> defaultEmoticons();
    // The declared fields of a record, each converted by getObjectInternal.
    static nlohmann::json getObjectData(const BaseModel& object);
    static nlohmann::json getObjectInternal(const nlohmann::json& value);

    // Relative to today: "aaa hh:mm" today, "昨天 aaahh:mm", a weekday within the week
    // before, else "MM-dd hh:mm" (another year: "yyyy-MM-dd hh:mm"). Days are calendar days.
    static std::string getDateDisplayString(int64_t millis);
    // An RFC 3339 UTC time ("2020-01-02T03:04:05Z", with up to three fraction digits)
    // as getDateDisplayString; none when it cannot be read.
    static std::optional<std::string> userVisibleDateTimeStringForRFC3339DateTimeString(const std::string& text);
};
