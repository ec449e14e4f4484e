#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/MailComposeDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class AlertView;
class Switch;
class TableView;
}

// The settings list: SIP information, the call rate, the HD, frame-rate and auto-answer
// switches, the diagnostic mail and feedback. Before sign-in (isLoginSet) the SIP row is
// left out.
class SettingVC : public MineSuperVC,
                  public ui::TableViewDataSource,
                  public ui::TableViewDelegate,
                  public ui::MailComposeDelegate,
                  public CloudManagerDelegate {
public:
    struct Row {
        std::string name;
        bool isSwitch = false;
    };
    static constexpr const char* kRateDefault = "2048";
    // The support address of the diagnostic mail: an Info.plist key.
    static constexpr const char* kSupportMailKey = "SupportMailAddress";

    SettingVC();
    ~SettingVC() override;

    bool isLoginSet() const { return isLoginSet_; }
    void setIsLoginSet(bool loginSet) { isLoginSet_ = loginSet; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupUI();

    const std::shared_ptr<ui::TableView>& mainTabview() const { return mainTabview_; }
    const std::vector<std::vector<Row>>& dataArray() const { return dataArray_; }
    // The "no mail account" alert, once shown.
    const std::shared_ptr<ui::AlertView>& noMailAlert() const { return noMailAlert_; }

    // "wifi:… 4g:…" from the stored rates.
    static std::string rateText();
    // The attachment's name: display name, "Version:", short version, "_log.zip".
    static std::string attachmentName(const std::string& displayName, const std::string& version);
    // The grouped list of the settings screens on the screen's view, with the bar look
    // and the back item.
    static std::shared_ptr<ui::TableView> addSettingsList(
        MineSuperVC& screen, ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate);

    void setEnableHD(ui::Switch* sender);
    void setCallframRate(ui::Switch* sender);
    void encodeSwitch(ui::Switch* sender);
    void audioSwitch(ui::Switch* sender);
    // Packs the logs and opens the mail to support.
    void CloseZipFile();

    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 10; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    void didFinish(ui::MailComposeViewController& controller, ui::MailComposeResult result,
        const std::optional<std::string>& error) override;

private:
    bool isHidden(const ui::IndexPath& indexPath) const;
    void showMessage(const std::string& key);

    bool isLoginSet_ = false;
    std::shared_ptr<ui::TableView> mainTabview_;
    std::vector<std::vector<Row>> dataArray_;
    std::shared_ptr<ui::AlertView> noMailAlert_;
};
