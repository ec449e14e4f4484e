#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// One operation called on the engine, as its operation log keeps it: the member's name,
// its arguments by parameter name, and when it was called on the current clock.
struct ZROperation {
    std::string name;
    nlohmann::json args;
    int64_t atMicros = 0;
};
