#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppVersionInfo;
class KWAlertView;
namespace ui {
class AlertView;
class Label;
class TableView;
}

// The about screen: the application's name and version, the copyright notice, the
// agreement row and the version check, against the server or the application store.
class AboutFenwaVC : public MineSuperVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kLatestTitle = "已经是最新版本";
    static constexpr const char* kHeaderNib = "AboutFenwaHeaderView";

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

    // The update-style offer of a newer version, shown: its other button opens the store
    // page of "Apple_ID" when one is set, else the download address when it is https.
    static std::shared_ptr<KWAlertView> showUpdateOffer(const std::shared_ptr<AppVersionInfo>& info, const std::string& version);

    // A configuration text, in the user's language where the localised list has it.
    static std::string localizedInfo(const std::string& key);

    void viewDidLoad() override;

    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::vector<Row>& shownRows() const { return rows_; }
    const std::shared_ptr<ui::Label>& appNameLb() const { return appNameLb_; }
    const std::shared_ptr<ui::Label>& versionText() const { return versionText_; }
    const std::shared_ptr<ui::Label>& noticeLabel();
    // The header's nib hands its labels to its owner.
    void connectHeader(std::shared_ptr<ui::Label> appName, std::shared_ptr<ui::Label> version);

    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 10; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Asks the server for the latest version off the main thread; the offer or the
    // up-to-date notice follows on the main queue.
    void checkKSVVersion();
    // The main-queue end of the check, with the reply and its status.
    void handleVersionReply(const nlohmann::json& reply, int32_t status);
    // The offer of a newer version; its update button opens the store page when an
    // "Apple_ID" is set, else the record's download address when it is https.
    void updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version);
    // The application store's look-up for "Apple_ID", off the main thread; its result
    // ({"status": "1", "version"} or {"status": "-1"}) goes to receiveData on the main queue.
    void checkVersion();
    // Opens the store page when the store's version is newer than the local one, else
    // shows the no-update notice.
    void receiveData(const nlohmann::json& result);
    // The look-up answer as a result for receiveData.
    static nlohmann::json storeResult(const nlohmann::json& answer, int32_t status);
    // The "CFBundleVersion" value.
    static std::string getLocalAppVersion();
    // A notice without buttons, gone 2 s after it was shown.
    static std::shared_ptr<ui::AlertView> showNotice(const std::string& title);
    static void dissmissAlert(const std::shared_ptr<ui::AlertView>& alert);

private:
    std::shared_ptr<ui::TableView> mainTableView_;
    std::vector<Row> rows_;
    std::shared_ptr<ui::Label> appNameLb_;
    std::shared_ptr<ui::Label> versionText_;
    std::shared_ptr<ui::Label> noticeLabel_;
};
