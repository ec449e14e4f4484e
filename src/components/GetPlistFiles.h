#pragma once

#include <nlohmann/json.hpp>

// The documents folder's property list "userPlist".
class GetPlistFiles {
public:
    // Its dictionary; empty when the file is missing or holds no dictionary.
    static nlohmann::json getUserPlist();
};
