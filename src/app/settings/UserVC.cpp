/*
 * Runs the personal information table and the three flows that start from its rows. A new avatar
 * goes from picker to cropper to a staged file and the engine's upload, and appears in the row
 * only when the kUpdateHeadImg notification arrives. A new display name goes from the dialog to
 * the server, and didUpdateUser writes the answer into the current login record. Server answers
 * need a registration with CloudManager, which is made on appearing, dropped on disappearing and
 * renewed before a name is sent. Row positions are fixed numbers shared by the table methods.
 */
#include "app/settings/UserVC.h"

#include "app/ViewControllerCustom.h"
#include "app/settings/AvatarFile.h"
#include "app/settings/CellNib.h"
#include "app/settings/UpdatePropertiesViewController.h"
#include "app/settings/UserCell.h"
#include "components/ConferenceModel.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "components/Utils.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Color.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCropViewController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>

namespace {

// Serves both as the width below which a picture is left alone and as the target length of the
// shorter side.
constexpr double kReducedSide = 640;

std::string text(const std::string& key) { return PublicUtil::multiLanguageString(key); }

// Shows a short-lived message over the given view. The overlay removes itself from the view once
// hidden, so repeated tips do not pile up.
void showWrongTip(ui::View& view, const std::string& message)
{
    auto overlay = ui::ProgressOverlay::showAddedTo(view, true);
    overlay->setMode(ui::ProgressOverlayMode::CustomView);
    overlay->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    overlay->setLabelText(message);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->hide(true, 3);
}

} // namespace

UserVC::UserVC() = default;

// The notification centre and the cloud manager both outlast this screen, so both registrations
// end here. The token is zero if viewDidLoad never ran.
UserVC::~UserVC()
{
    if (headImgToken_)
        foundation::NotificationCenter::defaultCenter().removeObserver(headImgToken_);
    CloudManager::sharedInstance()->removeDelegate(this);
}

// Goes through sharedController so that the pointer handed out shares ownership with the one
// already holding this screen; a new shared_ptr made from this would delete it a second time.
std::shared_ptr<CloudManagerDelegate> UserVC::asListener()
{
    return std::dynamic_pointer_cast<CloudManagerDelegate>(sharedController());
}

// Safe to repeat: the old registration is removed first, so calling this while already registered
// does not add a second one and have each answer handled twice.
void UserVC::listenAgain()
{
    auto cloud = CloudManager::sharedInstance();
    cloud->removeDelegate(this);
    cloud->addDelegate(asListener());
}

ui::Size UserVC::reducedSize(ui::Size size)
{
    // The height test matters for a picture that is wide enough but has no height, which would
    // otherwise lead to a division by zero below.
    if (size.width < kReducedSide || size.width <= 0 || size.height <= 0)
        return size;
    // For 3000 x 4000 the factor is 640 / 3000, giving 640 x about 853. For 640 x 960 it is 1, so
    // the size comes back equal and the caller can keep the original picture.
    const double factor = kReducedSide / std::min(size.width, size.height);
    return { size.width * factor, size.height * factor };
}

void UserVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(text("login.personal.title"));
    // Sections of three, three and one row. valueFor, cellForRowAtIndexPath and
    // didSelectRowAtIndexPath address these rows by number, so moving a title here means changing
    // them too.
    dataAraay_ = { { text("me.image"), text("me.account"), text("me.name") },
        { text("me.mobile"), text("me.extension"), text("me.email") }, { text("me.logout") } };
    auto& root = *view();
    mainTableView_ = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Grouped);
    mainTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    mainTableView_->setTableHeaderView(std::make_shared<ui::View>());
    mainTableView_->setTableFooterView(std::make_shared<ui::View>());
    // Moves the content up by 35 points, against the blank space a grouped table leaves above its
    // first section.
    mainTableView_->setContentInset({ -35, 0, 0, 0 });
    // The cell must be registered under this identifier before the table asks for rows, because
    // cellForRowAtIndexPath dequeues by it.
    CellNib::registerWith<UserCell>(*mainTableView_, UserCell::kNib, UserCell::kNib);
    mainTableView_->setDataSource(this);
    mainTableView_->setDelegate(this);
    root.addSubview(mainTableView_);
    ViewControllerCustom::createBackItem(*this);

    // The blocks below may run after the screen has gone. They hold this reference instead of a
    // plain this, and do nothing when lock gives null.
    ui::DelegateRef<UserVC> self(this);
    headImgToken_ = foundation::NotificationCenter::defaultCenter().addObserver(
        GlobalManager::kUpdateHeadImg, nullptr, [self](const foundation::Notification&) {
            // The notification may be posted from another thread, while the picture and the table
            // are to be touched on the main one.
            foundation::dispatchMain([self] {
                if (auto screen = self.lock())
                    screen->updateImg();
            });
        });
    // The first avatar is set in a block handed to the main queue, followed by a reload so that
    // the row picks it up. A saved file wins over the default picture.
    foundation::dispatchMain([self] {
        auto screen = self.lock();
        if (!screen)
            return;
        auto saved = AvatarFile::saved();
        screen->iconImgStr_ = saved ? saved : ui::Image::named("img_default.png");
        screen->mainTableView_->reloadData();
    });
}

void UserVC::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Read again on each appearance, so values changed on another screen, such as the contact
    // editor, show when the user comes back.
    loginInfo_ = CloudManager::sharedInstance()->currentLoginInfo();
    mainTableView_->reloadData();
    listenAgain();
}

void UserVC::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    CloudManager::sharedInstance()->removeDelegate(this);
}

// Promotes the picture kept by uploadCropped to the one the avatar row draws; until then the row
// goes on showing the old one.
void UserVC::updateImg()
{
    iconImgStr_ = editeHeaderImg_;
    mainTableView_->reloadData();
}

int UserVC::numberOfSections(ui::TableView&) { return static_cast<int>(dataAraay_.size()); }

int UserVC::numberOfRowsInSection(ui::TableView&, int section)
{
    // The negative test comes before the cast, since a negative section turned into size_t would
    // become a huge number. A section out of range has no rows.
    return section >= 0 && static_cast<size_t>(section) < dataAraay_.size()
        ? static_cast<int>(dataAraay_[static_cast<size_t>(section)].size())
        : 0;
}

// Gives the text at the right of a row. The avatar and sign-out rows have none and get an empty
// string, as does every row while there is no login record.
std::string UserVC::valueFor(const ui::IndexPath& indexPath) const
{
    if (!loginInfo_)
        return {};
    // Packs section and row into one number: section 1, row 2 gives 12, the e-mail row. This stays
    // unambiguous only while a section has fewer than ten rows.
    switch (indexPath.section * 10 + indexPath.row) {
    case 1:
        return loginInfo_->account();
    case 2:
        // An account without a display name shows its name instead.
        return loginInfo_->displayName().empty() ? loginInfo_->name() : loginInfo_->displayName();
    case 10:
        return loginInfo_->cellphone();
    case 11:
        return loginInfo_->telephone();
    case 12:
        return loginInfo_->email();
    default:
        return {};
    }
}

std::shared_ptr<ui::TableViewCell> UserVC::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // A cell of another type, or none, is answered with a blank cell, so the table still gets a
    // valid pointer.
    auto cell = std::dynamic_pointer_cast<UserCell>(tableView.dequeueReusableCell(UserCell::kNib, indexPath));
    if (!cell)
        return std::make_shared<ui::TableViewCell>();
    const std::string& title = dataAraay_[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.row)];
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const bool logout = indexPath.section == 2;
    const bool avatar = indexPath.section == 0 && indexPath.row == 0;
    // Cells are reused, so visibility, texts and the accessory are set for each row in both
    // directions; a cell that last showed the sign-out text would otherwise keep it hidden or
    // shown wrongly.
    cell->nameLab()->setHidden(logout);
    cell->introLab()->setHidden(logout || avatar);
    cell->logoutLab()->setHidden(!logout);
    cell->iconImg()->setHidden(!avatar);
    cell->iconImg()->setUserInteractionEnabled(false);
    cell->nameLab()->setText(title);
    cell->logoutLab()->setText(logout ? title : std::string());
    cell->introLab()->setText(valueFor(indexPath));
    if (avatar)
        cell->iconImg()->setImage(iconImgStr_);
    // Only the avatar and display name rows carry the arrow, the two that open something in
    // section 0. The others get a null accessory, which clears one left from earlier use.
    const bool arrow = indexPath.section == 0 && indexPath.row != 1;
    cell->setAccessoryView(arrow ? std::make_shared<ui::ImageView>(ui::Image::named("icon_arrow")) : nullptr);
    return cell;
}

std::optional<double> UserVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // 80 leaves 13 points above and below the 54-point avatar.
    if (indexPath.section == 0 && indexPath.row == 0)
        return 80;
    return ui::Screen::main().bounds().size.height == 736 ? 50 : 45;
}

std::shared_ptr<ui::View> UserVC::viewForHeaderInSection(ui::TableView&, int) { return std::make_shared<ui::View>(); }

std::shared_ptr<ui::View> UserVC::viewForFooterInSection(ui::TableView&, int) { return std::make_shared<ui::View>(); }

// Three rows lead somewhere: the avatar, the display name and sign-out. Other rows are just
// deselected.
void UserVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.section == 0 && indexPath.row == 0) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        showAvatarMenu();
    } else if (indexPath.section == 0 && indexPath.row == 2) {
        // Deselected when the dialog closes.
        showNameDialog();
    } else if (indexPath.section == 2) {
        tableView.deselectRowAtIndexPath(indexPath, true);
        showLogoutMenu();
    } else {
        tableView.deselectRowAtIndexPath(indexPath, true);
    }
}

// --- The avatar ---

void UserVC::showAvatarMenu()
{
    ui::DelegateRef<UserVC> self(this);
    // Kept in a member so that the sheet lives on after this method returns.
    actionSheet_ = std::make_shared<ui::ActionSheet>();
    actionSheet_->addButton(text("set.takePhoto"), ui::ActionSheet::ButtonStyle::Default, [self] {
        auto screen = self.lock();
        using Picker = ui::ImagePickerController;
        if (!screen || !Picker::isSourceTypeAvailable(Picker::SourceType::Camera))
            return;
        // A camera may be present yet not offer still pictures, so the image type is looked up
        // before the picker is built; without it the choice does nothing.
        const auto types = Picker::availableMediaTypes(Picker::SourceType::Camera);
        if (std::find(types.begin(), types.end(), Picker::imageType) == types.end())
            return;
        auto picker = std::make_shared<Picker>();
        picker->setSourceType(Picker::SourceType::Camera);
        // The front camera is preferred for a portrait; without one the picker keeps its default
        // device.
        if (Picker::isCameraDeviceAvailable(Picker::CameraDevice::Front))
            picker->setCameraDevice(Picker::CameraDevice::Front);
        picker->setMediaTypes({ Picker::imageType });
        picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerDelegate>(screen->sharedController()));
        screen->presentViewController(picker, true);
    });
    actionSheet_->addButton(text("set.takeLibrary"), ui::ActionSheet::ButtonStyle::Default, [self] {
        auto screen = self.lock();
        using Picker = ui::ImagePickerController;
        if (!screen || !Picker::isSourceTypeAvailable(Picker::SourceType::PhotoLibrary))
            return;
        auto picker = std::make_shared<Picker>();
        picker->setSourceType(Picker::SourceType::PhotoLibrary);
        picker->setMediaTypes({ Picker::imageType });
        picker->navigationBar().setTranslucent(false);
        picker->navigationBar().setBarTintColor(ui::Color::rgb255(49, 49, 49));
        picker->navigationBar().setBarStyle(ui::BarStyle::Default);
        picker->setDelegate(std::dynamic_pointer_cast<ui::ImagePickerDelegate>(screen->sharedController()));
        screen->presentViewController(picker, true);
    });
    actionSheet_->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel, [self] {
        if (auto screen = self.lock())
            screen->mainTableView_->reloadData();
    });
    if (auto* nav = navigationController())
        actionSheet_->showInView(*nav->view());
    else
        actionSheet_->showInView(*view());
}

// Closes the picker, then opens the square cropper on a reduced copy of the picture. The image
// pointer is copied first because the completion block runs after info may have ended.
void UserVC::didFinishPickingMedia(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info)
{
    auto original = info.originalImage;
    ui::DelegateRef<UserVC> self(this);
    // The cropper is presented from the completion block, since a screen should not present a new
    // controller while the picker is still being dismissed.
    picker.dismissViewController(true, [self, original] {
        auto screen = self.lock();
        if (!screen || !original)
            return;
        const ui::Size size = original->size();
        const ui::Size reduced = reducedSize(size);
        // A picture whose size does not change is passed on as it is, without a needless redraw.
        auto picture = reduced == size ? original : Utils::imageByScalingAndCroppingForSourceImage(original, reduced);
        auto cropper = std::make_shared<ui::ImageCropViewController>(picture, ui::ImageCropViewController::CropMode::Square);
        const double side = screen->view()->bounds().size.width;
        // The crop square is as wide as the view and starts 100 points from its top: 375 x 375 on
        // a 375-point screen.
        cropper->setMaskRect({ { 0, 100 }, { side, side } });
        cropper->setMaximumZoomScale(3);
        cropper->setDelegate(std::dynamic_pointer_cast<ui::ImageCropDelegate>(screen->sharedController()));
        screen->presentViewController(cropper, true);
    });
}

void UserVC::didCancel(ui::ImagePickerController& picker) { picker.dismissViewController(true); }

// Puts up the waiting overlay before the cropper closes, so it is already there when this view is
// uncovered. The upload starts once the dismissal is complete.
void UserVC::didCropImage(ui::ImageCropViewController& cropper, const std::shared_ptr<ui::Image>& croppedImage, const ui::Rect&)
{
    waiting_ = ui::ProgressOverlay::showAddedTo(*view(), true);
    waiting_->setMode(ui::ProgressOverlayMode::Indeterminate);
    waiting_->setLabelText(text("note.waiting"));
    waiting_->setRemoveFromSuperViewOnHide(true);
    ui::DelegateRef<UserVC> self(this);
    cropper.dismissViewController(true, [self, croppedImage] {
        if (auto screen = self.lock())
            screen->uploadCropped(croppedImage);
    });
}

void UserVC::didCancelCrop(ui::ImageCropViewController& cropper) { cropper.dismissViewController(true); }

// Scales the cropped picture, stages it as a file and passes that file's path to the engine. The
// picture is kept in editeHeaderImg_ for updateImg to show later; if scaling or staging fails,
// nothing is uploaded and the kept picture stays as it was.
void UserVC::uploadCropped(const std::shared_ptr<ui::Image>& cropped)
{
    auto scaled = Utils::imageByScalingToSize(cropped);
    // The old avatar stays on disk until the engine reports the upload complete.
    if (scaled && AvatarFile::stage(*scaled)) {
        GlobalManager::shareManager()->zrengiObj()->uploadUserImage(AvatarFile::pendingPath());
        editeHeaderImg_ = scaled;
    }
    // Reached on failure as well, so the overlay never stays behind. It goes when the upload call
    // has returned, not when the new avatar appears.
    if (waiting_)
        waiting_->hide(true);
    waiting_.reset();
}

// --- The display name ---

void UserVC::showNameDialog()
{
    nameAlert_ = std::make_shared<ui::AlertView>(
        text("set.updateName.title"), "", this, text("alert.button.cancel"), std::vector<std::string> { text("alert.button.ok") });
    nameAlert_->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    auto current = CloudManager::sharedInstance()->currentLoginInfo();
    nameAlert_->textFieldAtIndex(0)->setText(current ? current->displayName() : std::string());
    nameAlert_->show();
}

// Keeps OK disabled while the field is empty, so an empty name is not sent from the dialog. Spaces
// count as text.
bool UserVC::shouldEnableFirstOtherButton(ui::AlertView& alert)
{
    const auto& field = alert.textFieldAtIndex(0);
    return field && !field->text().empty();
}

void UserVC::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    // Done before any return, because didSelectRowAtIndexPath leaves the name row selected while
    // the dialog is open. Row 2 of section 0 is that row.
    mainTableView_->deselectRowAtIndexPath(ui::IndexPath::forRow(2, 0), true);
    if (buttonIndex == alert.cancelButtonIndex())
        return;
    if (PublicUtil::isNetNotLink()) {
        showWrongTip(*view(), text("error.webDisconnected"));
        return;
    }
    // Comes before the request so that didUpdateUser is sure to receive its answer.
    listenAgain();
    sendName(alert.textFieldAtIndex(0)->text());
}

void UserVC::sendName(const std::string& name)
{
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    if (!info)
        return;
    // The update starts from the account's whole profile and replaces only the display name, so
    // the record sent also carries the other values.
    auto user = UpdatePropertiesViewController::userFromAccount(*info);
    user->setDisplayName(name);
    CloudManager::sharedInstance()->asyncUpdateUser(user);
}

// Handles the server's answer to a name change. The login record takes the name from the reply,
// not the text typed, and the table then redraws from that record. Any other status, or a reply
// that is not an object, goes to showRefusal, which stays silent if the server gave no error text.
void UserVC::didUpdateUser(const nlohmann::json& reply, int32_t status)
{
    // Judged by the answer's status, not by how many keys it has.
    if (status >= 200 && status <= 299 && reply.is_object()) {
        auto user = User::createModelFromDic(reply);
        auto record = CloudManager::sharedInstance()->currentLoginInfo();
        if (user && record)
            record->setDisplayName(user->displayName());
        loginInfo_ = record;
        mainTableView_->reloadData();
        return;
    }
    UpdatePropertiesViewController::showRefusal(reply, false);
}

// --- Signing out ---

void UserVC::showLogoutMenu()
{
    actionSheet_ = std::make_shared<ui::ActionSheet>("", text("set.note.loginout"));
    // The block captures nothing from the screen, so it works even if the screen has gone. It
    // starts the sign-off and then clears the stored ConferenceModel rows.
    actionSheet_->addButton(text("alert.button.ok"), ui::ActionSheet::ButtonStyle::Destructive, [] {
        CloudManager::sharedInstance()->asyncLogoff();
        DBManager::sharedInstance()->cleanTableData<ConferenceModel>();
    });
    actionSheet_->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    if (auto* nav = navigationController())
        actionSheet_->showInView(*nav->view());
    else
        actionSheet_->showInView(*view());
}

// --- The contact-value editor ---

void UserVC::prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender)
{
    auto editor = std::dynamic_pointer_cast<UpdatePropertiesViewController>(segue.destination());
    // The pointer form of any_cast gives null for a sender of another type, where the reference
    // form would throw.
    const auto* values = std::any_cast<nlohmann::json>(&sender);
    if (!editor || !values || !values->is_object())
        return;
    // A missing or non-string entry becomes an empty string, so reading it cannot throw.
    auto field = [&](const char* key) {
        return values->contains(key) && (*values)[key].is_string() ? (*values)[key].get<std::string>() : std::string();
    };
    const std::string type = field("upType");
    editor->setUpType(type);
    if (type == UpdatePropertiesViewController::kMobile)
        editor->setMobileNumValue(field("upValue"));
    else if (type == UpdatePropertiesViewController::kEmail)
        editor->setEmailValue(field("upValue"));
    else if (type == UpdatePropertiesViewController::kCell)
        editor->setCellPhoneValue(field("upValue"));
}
