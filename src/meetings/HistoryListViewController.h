#pragma once

#include "meetings/CallLogEntry.h"
#include "meetings/HistoryCell.h"
#include "server/CloudManagerDelegate.h"

#include "platform/ui/TableViewController.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CallRecordModel;
class KWAlertView;
class LoginInfo;

namespace ui {
class Button;
class TextField;
class View;
}

// Hands a details screen's delete request back to the list.
class UIHistoryDetailDelegate {
public:
    virtual ~UIHistoryDetailDelegate() = default;
    virtual void removeCallLogForIndex(
        const std::shared_ptr<CallRecordModel>& model, const std::vector<std::shared_ptr<CallLogEntry>>& callLogs) = 0;
};

// The history tab: the engine's call log, one row per peer number, with an action row
// under a tapped row, and the dial box over the list.
class HistoryListViewController : public ui::TableViewController,
                                  public ui::TextFieldDelegate,
                                  public HistoryCellDelegate,
                                  public UIHistoryDetailDelegate,
                                  public CloudManagerDelegate {
public:
    static constexpr double kRowHeight = 92;
    static constexpr double kDialBarHeight = 60;
    static constexpr int kOverlayTag = 10;
    static constexpr const char* kStoryboard = "Call";
    static constexpr const char* kDetailSegue = "HistoryDetailSegue";
    static constexpr const char* kEmptyNumberMessage = "请输入呼叫ID(加*密码)";

    HistoryListViewController();
    ~HistoryListViewController() override;

    // The last loaded list, or none.
    static std::shared_ptr<HistoryListViewController> sharedInstance();
    // The tab's storyboard: the list in a navigation controller.
    static void registerInterfaceFile();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The rows stay as they are until the next getHistoryCall.
    void loadData() { }
    void getHistoryCall();

    void enterRoom();
    void joinConf(const std::string& text, bool withVideoEnable);
    void joinNumMeeting() { dialBoxJoin(true); }
    void audioNumMeeting() { dialBoxJoin(false); }
    void joinMeeting() { callOpenPeer(true); }
    void audioMeeting() { callOpenPeer(false); }
    void detailCell();
    void deleteCell();
    void onBackspace();
    void choseTerm(const std::string& term);
    void choseTerm(const std::string& term, const std::string& callNumber) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    // The details screen's delete: removes the entries of the peer it shows.
    void removeCallLogForIndex(const std::shared_ptr<CallRecordModel>& model,
        const std::vector<std::shared_ptr<CallLogEntry>>& callLogs) override;

    // The number box.
    void didBeginEditing(ui::TextField& field) override;
    void didEndEditing(ui::TextField& field) override;

    // Table.
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    const std::vector<std::shared_ptr<CallLogEntry>>& callArray() const { return callArray_; }
    // The rows: an empty group is the open action row.
    const std::vector<CallLogGroups::Group>& dateMutablearray() const { return dateMutablearray_; }
    int64_t indexPathRow() const { return indexPathRow_; }
    const std::shared_ptr<ui::TextField>& confNumberText() const { return confNumberText_; }
    const std::shared_ptr<ui::Button>& btn_enterRoom() const { return btnEnterRoom_; }
    const std::shared_ptr<ui::View>& backSpaceView() const { return backSpaceView_; }
    const std::shared_ptr<KWAlertView>& currentAlert() const { return alert_; }
    const std::shared_ptr<CallRecordModel>& targetModel() const { return targetModel_; }
    void setTargetModel(std::shared_ptr<CallRecordModel> model) { targetModel_ = std::move(model); }


private:
    void buildDialBar();
    void dialBoxJoin(bool video);
    void callOpenPeer(bool video);
    // The group the open action row belongs to: found by its peer number, so a list
    // rebuilt meanwhile never makes an action reach another peer.
    std::optional<CallLogGroups::Group> openGroup() const;
    // A two-button confirmation before a dial over cellular; continue runs the dial.
    void confirmCellular(std::function<void()> onContinue, std::function<void()> onCancel = {});
    void showOverlay(bool shown);
    void observe(const char* name, void (HistoryListViewController::*action)());

    std::vector<std::shared_ptr<CallLogEntry>> callArray_;
    std::vector<CallLogGroups::Group> dateMutablearray_;
    int64_t indexPathRow_ = -1;
    std::string openPeer_; // the peer number whose action row was opened last
    std::shared_ptr<ui::TextField> confNumberText_;
    std::shared_ptr<ui::Button> btnEnterRoom_;
    std::shared_ptr<ui::View> backSpaceView_;
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<LoginInfo> loginInfo_;
    std::shared_ptr<KWAlertView> alert_;
    std::shared_ptr<CallRecordModel> targetModel_;
};
