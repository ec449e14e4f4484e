#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Values of the application's information property list.
class GetConfig {
public:
    // The value as it is stored; the empty text when the key is absent.
    static nlohmann::json getInfoPlistString(const std::string& key);
    // A text value with every "\\/" read as "/" (addresses are stored escaped); the empty
    // text when the key is absent or not a text.
    static std::string getInfoPlistAddress(const std::string& key);
};
