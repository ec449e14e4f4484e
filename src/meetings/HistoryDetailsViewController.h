/*
 * Declares the row cell and the screen for one peer, whose state falls into three parts: what the
 * opener hands in, what is read from the call log, and what the directory says about the person.
 * The opener sets the target model, delegate and peer before the view loads, since loading reads
 * the log at once. Contact answers then fill the person part, which the call and add actions use.
 * The header views are null until the view has loaded.
 */
#pragma once

#include "meetings/CallLogEntry.h"
#include "server/CloudManagerDelegate.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <string>
#include <vector>

// These types appear here only behind pointers, so a declaration is enough; code that uses their
// members includes the headers.
class CallRecordModel;
class KWAlertView;
class SectionModel;
class UIHistoryDetailDelegate;
class User;

namespace ui {
class Button;
class ImageView;
class Label;
}

// A row of the history details table.
class UIHistoryDetailCell : public ui::TableViewCell {
public:
    // Also the constructor's default, so a cell made without arguments is found again by the
    // dequeue in cellForRowAtIndexPath.
    static constexpr const char* kReuseIdentifier = "HistoryDetailCellIdentifier";
    explicit UIHistoryDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::ImageView>& img_callMode() const { return imgCallMode_; }
    const std::shared_ptr<ui::Label>& txt_callTime() const { return txtCallTime_; }
    const std::shared_ptr<ui::Label>& txt_callStatus() const { return txtCallStatus_; }
    const std::shared_ptr<ui::Label>& txt_duration() const { return txtDuration_; }

private:
    std::shared_ptr<ui::ImageView> imgCallMode_;
    std::shared_ptr<ui::Label> txtCallTime_;
    std::shared_ptr<ui::Label> txtCallStatus_;
    std::shared_ptr<ui::Label> txtDuration_;
};

// One peer of the call history: avatar and name from the directory, adding the peer to
// the contacts, redialling, and deleting the peer's history through the list.
class HistoryDetailsViewController : public ui::TableViewController, public CloudManagerDelegate {
public:
    static constexpr const char* kPlaceholder = "img_default.png";
    static constexpr const char* kAddFailed = "添加失败！";

    HistoryDetailsViewController();

    static std::shared_ptr<HistoryDetailsViewController> sharedInstance();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void update() { }
    void setCallLogId(const std::string& id)
    {
        callLogId_ = id;
        update();
    }
    const std::string& callLogId() const { return callLogId_; }
    const std::shared_ptr<CallRecordModel>& targetModel() const { return targetModel_; }
    // Its number is what gets redialled, searched for in the directory and passed on for deletion.
    // It may be null, in which case that number counts as empty.
    void setTargetModel(std::shared_ptr<CallRecordModel> model) { targetModel_ = std::move(model); }
    // Not owned: the delegate has to outlive the screen or be reset to null, the only state
    // checked before it is called.
    void setDelegate(UIHistoryDetailDelegate* delegate) { delegate_ = delegate; }
    const std::string& peer() const { return peer_; }
    // Only stored. getHistoryCall reads it, so a change after loading shows only when that runs
    // again.
    void setPeer(std::string peer) { peer_ = std::move(peer); }

    void getHistoryCall();
    void initTopView(const std::string& number);
    // Ends in loadPersonInfo on the main queue, after a detour over a background queue.
    void didGetContacts(const ModelsOrNone<Contact>& contacts) override;
    void loadPersonInfo();
    void callVideoEvent() { redial(true); }
    void callAudioEvent() { redial(false); }
    void addContact();
    // An empty message with a status from 200 to 299 counts as success; the button is offered
    // again after any other outcome.
    void didAddContact(const std::optional<std::string>& message, int32_t status) override;
    void deleteCallLog();
    void didScroll(ui::ScrollView& scrollView) override;

    // Table.
    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Empty until getHistoryCall finds a group for the peer.
    const std::vector<std::shared_ptr<CallLogEntry>>& dataArray() const { return dataArray_; }
    // Null before the first loadPersonInfo and whenever it finds no user for the number.
    const std::shared_ptr<User>& inconmingUser() const { return inconmingUser_; }
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::ImageView>& avatarImage() const { return avatarImage_; }
    const std::shared_ptr<ui::Label>& displayName() const { return displayName_; }
    const std::shared_ptr<ui::View>& view_AddContact() const { return viewAddContact_; }
    const std::shared_ptr<ui::Button>& btn_addContact() const { return btnAddContact_; }
    // 0 when there is nobody to add.
    int64_t addContactUserId() const { return addUserId_; }
    const std::shared_ptr<KWAlertView>& currentAlert() const { return alert_; }
    // Replaces the table's sections without reloading it, so the caller has to reload. The
    // pointers must not be null, as the table methods dereference them.
    void setDataSource(std::vector<std::shared_ptr<SectionModel>> sections) { dataSource_ = std::move(sections); }


private:
    void buildTopView();
    void redial(bool video);
    void showAlert(const std::string& message);

    std::shared_ptr<CallRecordModel> targetModel_;
    std::string callLogId_;
    UIHistoryDetailDelegate* delegate_ = nullptr;
    std::string peer_;
    // The whole log as last read; dateMutablearray_ holds it grouped by peer, and dataArray_ the
    // one group for peer_.
    std::vector<std::shared_ptr<CallLogEntry>> callArray_;
    std::vector<CallLogGroups::Group> dateMutablearray_;
    std::vector<std::shared_ptr<CallLogEntry>> dataArray_;
    std::vector<std::shared_ptr<CallLogEntry>> callLogs_;
    std::vector<std::shared_ptr<SectionModel>> dataSource_;
    std::shared_ptr<User> inconmingUser_;
    std::shared_ptr<KWAlertView> alert_;
    // This and the other header views are created in buildTopView, so code running before
    // viewDidLoad must not dereference them.
    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::ImageView> avatarImage_;
    std::shared_ptr<ui::Label> displayName_;
    std::shared_ptr<ui::View> viewAddContact_;
    std::shared_ptr<ui::Button> btnAddContact_;
    int64_t addUserId_ = 0; // the button's tag is too narrow for every user id
};
