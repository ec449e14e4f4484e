#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Common services of the client.
class PublicUtil {
public:
    // "" for none; otherwise the bytes as UTF-8 text, or none when they are not valid UTF-8.
    static std::optional<std::string> NSStringFromCString(const char* text);
    // The same for a byte run that may hold NUL characters.
    static std::optional<std::string> NSStringFromCString(const char* text, size_t length);
};
