/*
 * Reads application settings from the main bundle, replacing absent values with the empty text.
 */
#include "components/GetConfig.h"

#include "platform/foundation/Bundle.h"

nlohmann::json GetConfig::getInfoPlistString(const std::string& key)
{
    nlohmann::json value = foundation::Bundle::main().infoValue(key);
    return value.is_null() ? nlohmann::json("") : value;
}

std::string GetConfig::getInfoPlistAddress(const std::string& key)
{
    const nlohmann::json value = getInfoPlistString(key);
    // Checking the type first avoids the exception that get would throw for a number or a list.
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    // Searching resumes just past the slash written.
    for (size_t at = text.find("\\/"); at != std::string::npos; at = text.find("\\/", at + 1))
        text.replace(at, 2, "/");
    return text;
}
