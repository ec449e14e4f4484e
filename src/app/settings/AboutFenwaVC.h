#pragma once

#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The about screen: the application's name and version, the copyright notice, the
// agreement row and the version check.
class AppVersionInfo;
namespace ui {
class AlertView;
}

class AboutFenwaVC : public ui::ViewController {
public:
    static constexpr const char* kLatestTitle = "已经是最新版本";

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

    // Asks the server for the latest version off the main thread; the offer or the
    // up-to-date notice follows on the main queue.
    void checkKSVVersion();
    // The main-queue end of the check, with the reply and its status.
    void handleVersionReply(const nlohmann::json& reply, int32_t status);
    // The offer of a newer version; its update button opens the store page when an
    // "Apple_ID" is set, else the record's download address when it is https.
    void updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version);
    // The "CFBundleVersion" value.
    static std::string getLocalAppVersion();
    // A notice without buttons, gone 2 s after it was shown.
    static std::shared_ptr<ui::AlertView> showNotice(const std::string& title);
    static void dissmissAlert(const std::shared_ptr<ui::AlertView>& alert);
};
