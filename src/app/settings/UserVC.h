/*
 * Declares one controller that acts as data source and delegate for its table and as delegate for
 * the picker, the cropper, the name alert and the cloud manager, so each step of a flow returns to
 * the same object. The view must be loaded before the table callbacks and updateImg are used,
 * since viewDidLoad creates the table. The login record and the avatar picture are the state the
 * rows are drawn from; changing either needs a reload to be seen.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageCropDelegate.h"
#include "platform/ui/ImagePickerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <string>
#include <vector>

class LoginInfo;
namespace ui {
class ActionSheet;
class Image;
class ProgressOverlay;
class TableView;
}

// The signed-in user's own information: the avatar (camera or library, cropped square,
// scaled and uploaded), the account, the display name with its dialog, the contact values,
// and signing out.
class UserVC : public ui::ViewController,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate,
               public CloudManagerDelegate,
               public ui::ImagePickerDelegate,
               public ui::ImageCropDelegate,
               public ui::AlertViewDelegate {
public:
    UserVC();
    ~UserVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;

    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::vector<std::vector<std::string>>& dataAraay() const { return dataAraay_; }
    const std::shared_ptr<LoginInfo>& loginInfo() const { return loginInfo_; }
    const std::shared_ptr<ui::Image>& iconImgStr() const { return iconImgStr_; }
    // Null until a cropped picture has been staged for upload.
    const std::shared_ptr<ui::Image>& editeHeaderImg() const { return editeHeaderImg_; }
    // The sheet or dialog last shown, while it is.
    const std::shared_ptr<ui::ActionSheet>& actionSheet() const { return actionSheet_; }
    const std::shared_ptr<ui::AlertView>& nameAlert() const { return nameAlert_; }

    // The avatar row's menu, the name row's dialog and the sign-out row's menu.
    void showAvatarMenu();
    void showNameDialog();
    void showLogoutMenu();
    // The avatar shown after the engine reported the upload complete.
    void updateImg();

    // A picture at least 640 points wide scaled so that its shorter side is 640 points;
    // a narrower one unchanged.
    static ui::Size reducedSize(ui::Size size);

    int numberOfSections(ui::TableView& tableView) override;
    int numberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Headers take no height; the 10-point footers make the gaps between sections.
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 10; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Answers the update sent by sendName, and arrives only while this screen is registered with
    // the cloud manager.
    void didUpdateUser(const nlohmann::json& reply, int32_t status) override;

    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info) override;
    void didCancel(ui::ImagePickerController& picker) override;
    void didCropImage(ui::ImageCropViewController& cropper, const std::shared_ptr<ui::Image>& croppedImage,
        const ui::Rect& cropRect) override;
    void didCancelCrop(ui::ImageCropViewController& cropper) override;

    // Asked by the alert to decide whether OK can be pressed.
    bool shouldEnableFirstOtherButton(ui::AlertView& alert) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    // This screen as the shared pointer that addDelegate takes; needs the controller to be held by
    // a shared_ptr.
    std::shared_ptr<CloudManagerDelegate> asListener();
    // Renews the registration for server answers without doubling it.
    void listenAgain();
    void sendName(const std::string& name);
    // Runs after the cropper has closed and also ends the waiting overlay.
    void uploadCropped(const std::shared_ptr<ui::Image>& cropped);
    std::string valueFor(const ui::IndexPath& indexPath) const;

    std::shared_ptr<ui::TableView> mainTableView_;
    // Row titles by section, then row, filled in viewDidLoad.
    std::vector<std::vector<std::string>> dataAraay_;
    // The record the rows read; null when nobody is signed in, which leaves the values blank.
    std::shared_ptr<LoginInfo> loginInfo_;
    // The avatar the row draws now, as opposed to the one below, which waits for the engine's
    // notification.
    std::shared_ptr<ui::Image> iconImgStr_;
    std::shared_ptr<ui::Image> editeHeaderImg_;
    std::shared_ptr<ui::ActionSheet> actionSheet_;
    std::shared_ptr<ui::AlertView> nameAlert_;
    // Set from the crop until uploadCropped has finished, null otherwise.
    std::shared_ptr<ui::ProgressOverlay> waiting_;
    // Zero means no observer is registered, which the destructor checks.
    foundation::NotificationCenter::Token headImgToken_ = 0;
};
