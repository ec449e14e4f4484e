#pragma once

#include "app/MineSuperVC.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <string>
#include <vector>

class MineCell;
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}

// The "me" tab: the user's avatar and name over the rows to the settings, the password
// change (after the server confirmed the old password), the invitation and the about screen.
class MineVC : public MineSuperVC,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public CloudManagerDelegate,
               public ui::AlertViewDelegate {
public:
    struct Row {
        std::string icon;
        std::string name;
    };
    // Seconds after a long press before the next one opens the SIP screen again.
    static constexpr double kLongPressGuard = 9;
    // The header's interface file: the avatar in its ring over the name, a back button
    // (gotoBack) at the top left and an edit button (gotoEditSetView) at the top right.
    static constexpr const char* kHeaderNib = "MineTableHeaderView";

    MineVC();
    ~MineVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void setupUI();
    void tabbarShow();
    void personalInformation();
    void gotoEditSetView() { personalInformation(); }
    void gotoBack();
    void showSipInfo();
    static void changeshowStatus();
    static bool longPressGuarded();

    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::vector<Row>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::ImageView>& userImageView() const { return userImageView_; }
    const std::shared_ptr<ui::ImageView>& imageBorder() const { return imageBorder_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    // Shown only when the tab was pushed over another screen: a tab's own root has nothing
    // to go back to.
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& editButton() const { return editButton_; }
    // The header's outlets, as its interface file fills them.
    void connectHeader(std::shared_ptr<ui::ImageView> userImage, std::shared_ptr<ui::ImageView> border,
        std::shared_ptr<ui::Label> name, std::shared_ptr<ui::Button> back, std::shared_ptr<ui::Button> edit);
    const std::shared_ptr<MineCell>& passwordCell() const { return passwordCell_; }
    bool canChangePwd() const { return canChangePwd_; }
    const std::shared_ptr<ui::AlertView>& alertmsg() const { return alertmsg_; }
    // The password prompt while it is shown.
    const std::shared_ptr<ui::AlertView>& passwordAlert() const { return passwordAlert_; }
    const std::string& showWx() const { return showWx_; }

    int numberOfSections(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    bool shouldEnableFirstOtherButton(ui::AlertView& alert) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void alertViewCancel(ui::AlertView& alert);

    void didValidatePassword(const std::optional<std::string>& message, int32_t status) override;

private:
    void showPasswordPrompt();
    void pushHidingBar(const std::shared_ptr<ui::ViewController>& screen);

    std::shared_ptr<ui::TableView> mainTableView_;
    std::vector<Row> dataArray_;
    std::shared_ptr<ui::ImageView> userImageView_;
    std::shared_ptr<ui::ImageView> imageBorder_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> editButton_;
    std::shared_ptr<MineCell> passwordCell_;
    bool canChangePwd_ = false;
    // Only until it is handed to the password-change screen; never logged or stored.
    std::string password_;
    std::shared_ptr<ui::AlertView> alertmsg_;
    std::shared_ptr<ui::AlertView> passwordAlert_;
    std::string showWx_;
};
