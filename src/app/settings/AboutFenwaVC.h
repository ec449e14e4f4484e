#pragma once

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The about screen: the application's name and version, the copyright notice, the
// agreement row and the version check.
class AboutFenwaVC : public ui::ViewController {
public:
    enum class Row { Agreement, VersionCheck };

    // 1 when a is the newer version, -1 when b is, 0 when equal. Parts compare as the
    // integers of their leading digits; when the shorter list's parts are all equal, the
    // longer list is the newer. A missing text is older than any other.
    static int compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b);

    // The agreement row when "HideUserLicense" is exactly "NO", then the version check
    // when a server is known.
    static std::vector<Row> rows(const std::string& hideUserLicense, const std::string& serverAddress);

    // The text of the update offer: version, publish day (local time) and description.
    static std::string updateMessage(const std::string& version, int64_t publishTimeMillis, const std::string& desc);
};
