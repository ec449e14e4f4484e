#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Property-list files in the documents folder, "<name>.plist".
class PlistUtils {
public:
    // A dictionary or a list, written atomically; failures are only logged.
    static void savePlistFile(const nlohmann::json& value, const std::string& fileName);
    // The dictionary of the file; none when there is no such file or it holds no
    // dictionary.
    static std::optional<nlohmann::json> loadPlistFilewithFileName(const std::string& fileName);
};
