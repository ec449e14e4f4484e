#pragma once

#include <string>

// The client's one entry point to its application log. Each line carries its level
// prefix ("[Info]", "[Error]", "[Verbose]").
class QNLogWrapper {
public:
    static void logInfo(const std::string& text);
    static void logError(const std::string& text);
    static void logVerbose(const std::string& text);
};
