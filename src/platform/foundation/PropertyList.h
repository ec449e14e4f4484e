#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Property lists (XML or binary on reading, XML on writing) as JSON values:
//   dictionary <-> object        array <-> array         string <-> string
//   boolean <-> boolean          real <-> floating number
//   integer <-> integer (signed 64-bit; an unsigned JSON number above that range is
//               written as a real)
//   date    <-> {"$date": milliseconds since 1970}
//   data    <-> {"$data": "<Base64 of the bytes>"}
// A JSON object whose only key is "$date" (a number) or "$data" (a text) is written as that
// type. JSON null has no property-list form: null members and elements are left out.
class PropertyList {
public:
    // The value of a property list held in memory; none when the bytes are not one.
    static std::optional<nlohmann::json> parse(std::string_view bytes);
    // The XML form of a dictionary or an array; none for any other root.
    static std::optional<std::string> toXml(const nlohmann::json& value);

    // The file's value. A missing file gives null. A damaged one is reported in the log,
    // kept aside as a copy ("<name>.corrupt-<time>") and also gives null, so callers treat
    // it as empty.
    static nlohmann::json readFile(const std::filesystem::path& path);
    // Writes the XML form atomically; false (logged) when the root is neither a dictionary
    // nor an array or the file cannot be written.
    static bool writeFile(const std::filesystem::path& path, const nlohmann::json& value);
};

} // namespace foundation
