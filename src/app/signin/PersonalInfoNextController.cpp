/*
 * Runs the screen where a new user checks the profile and sets a portrait, then sends it or skips
 * to the dashboard. loadView builds the form, viewDidLoad adds the bar and the portrait, and
 * viewWillAppear fills the fields from the login info. A submit goes through typedUser to
 * CloudManager and comes back in didUpdateUser. A new portrait is picked, scaled, cropped and
 * uploaded; the cropper and the upload each wait until the screen before them is dismissed.
 * Portrait work on the global queue holds the screen weakly and returns to the main thread before
 * touching views.
 */
#include "app/signin/PersonalInfoNextController.h"

#include "app/RootNavigationViewController.h"
#include "app/signin/SignInForm.h"
#include "components/ColorHex.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/User.h"
#include "components/Utils.h"
#include "controls/KWAlertView.h"
#include "controls/TotastView.h"
#include "controls/WQNavView.h"
#include "controls/WebImageCache.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCropViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"

#include <algorithm>

namespace {

// Both the width from which a picture is scaled and the length its shorter side then gets.
constexpr double kPortraitMaxSide = 640;
constexpr const char* kImageMediaType = "public.image";
constexpr const char* kMovieMediaType = "public.movie";

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

} // namespace

// Only the width decides whether to scale: 600 x 2000 stays as it is, while 1280 x 960 becomes
// 853.3 x 640 and 960 x 1280 becomes 640 x 853.3.
ui::Size PersonalInfoNextController::scaledSizeForMaxSize(ui::Size size)
{
    // The height check keeps the division below from running on zero.
    if (size.width < kPortraitMaxSide || size.width <= 0 || size.height <= 0)
        return size;
    if (size.width >= size.height)
        return { size.width * kPortraitMaxSide / size.height, kPortraitMaxSide };
    return { kPortraitMaxSide, size.height * kPortraitMaxSide / size.width };
}

ui::Rect PersonalInfoNextController::fillingRect(ui::Size source, ui::Size target)
{
    // A source without area has no usable scale factor, so the whole target is returned instead of
    // dividing by zero.
    if (source.width <= 0 || source.height <= 0)
        return { 0, 0, target.width, target.height };
    // For a 1000 x 500 source and a 640 x 640 target the factors are 0.64 and 1.28. The larger
    // gives 1280 x 640 at x = -320, y = 0, which cuts 320 off each side; the smaller would leave
    // bands uncovered.
    const double scale = std::max(target.width / source.width, target.height / source.height);
    const double width = source.width * scale, height = source.height * scale;
    return { (target.width - width) / 2, (target.height - height) / 2, width, height };
}

std::shared_ptr<ui::Image> PersonalInfoNextController::imageByScalingToMaxSize(const std::shared_ptr<ui::Image>& image)
{
    if (!image)
        return nullptr;
    const ui::Size size = image->size();
    if (size.width < kPortraitMaxSide)
        return image;
    return imageByScalingAndCroppingForSourceImage(image, scaledSizeForMaxSize(size));
}

// A null image, or a target side below 1, skips the drawing, writes a log line and gives null, so
// callers have to test the result as didFinishPickingMedia does.
std::shared_ptr<ui::Image> PersonalInfoNextController::imageByScalingAndCroppingForSourceImage(
    const std::shared_ptr<ui::Image>& image, ui::Size targetSize)
{
    std::shared_ptr<ui::Image> result;
    if (image && targetSize.width >= 1 && targetSize.height >= 1) {
        ui::GraphicsContext context(targetSize, 1.0);
        context.drawImage(*image, fillingRect(image->size(), targetSize));
        result = context.makeImage();
    }
    if (!result)
        QNLogWrapper::logInfo("could not scale image");
    return result;
}

bool PersonalInfoNextController::isCameraAvailable()
{
    return ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerController::SourceType::Camera);
}
bool PersonalInfoNextController::isRearCameraAvailable()
{
    return ui::ImagePickerController::isCameraDeviceAvailable(ui::ImagePickerController::CameraDevice::Rear);
}
bool PersonalInfoNextController::isFrontCameraAvailable()
{
    return ui::ImagePickerController::isCameraDeviceAvailable(ui::ImagePickerController::CameraDevice::Front);
}
bool PersonalInfoNextController::doesCameraSupportTakingPhotos()
{
    return cameraSupportsMedia(kImageMediaType, ui::ImagePickerController::SourceType::Camera);
}
bool PersonalInfoNextController::isPhotoLibraryAvailable()
{
    return ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerController::SourceType::PhotoLibrary);
}
bool PersonalInfoNextController::canUserPickVideosFromPhotoLibrary()
{
    return cameraSupportsMedia(kMovieMediaType, ui::ImagePickerController::SourceType::PhotoLibrary);
}
bool PersonalInfoNextController::canUserPickPhotosFromPhotoLibrary()
{
    return cameraSupportsMedia(kImageMediaType, ui::ImagePickerController::SourceType::PhotoLibrary);
}
bool PersonalInfoNextController::cameraSupportsMedia(
    const std::string& mediaType, ui::ImagePickerController::SourceType source)
{
    if (mediaType.empty())
        return false;
    const auto types = ui::ImagePickerController::availableMediaTypes(source);
    return std::find(types.begin(), types.end(), mediaType) != types.end();
}

PersonalInfoNextController::PersonalInfoNextController() = default;

PersonalInfoNextController::~PersonalInfoNextController() = default;

// The layout of the screen's storyboard scene.
void PersonalInfoNextController::loadView()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.size.width;
    auto root = SignInForm::newRootView();
    // Rows start 56 apart, the 44 high field plus a gap of 12, and each is 30 in from both sides:
    // on a screen 375 wide, a field and its line are 315 wide.
    auto field = [&](double y, const char* placeholder, const char* id, ui::KeyboardType keyboard) {
        auto f = SignInForm::addField(*root, { 30, y, width - 60, 44 }, width - 60, text(placeholder), id);
        f->setKeyboardType(keyboard);
        return f;
    };
    displayNameField_ = field(176, "login.personal.displayName", "displayName", ui::KeyboardType::Default);
    cellphoneField_ = field(232, "login.personal.cellphone", "cellphone", ui::KeyboardType::PhonePad);
    emailField_ = field(288, "login.personal.email", "email", ui::KeyboardType::EmailAddress);
    submitBtn_ = std::make_shared<ui::Button>(ui::Rect { { 30, 364 }, { width - 60, 46 } });
    submitBtn_->setTitle(text("login.personal.button.submit"));
    submitBtn_->setTitleColor(ui::Color::whiteColor());
    submitBtn_->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    submitBtn_->titleLabel().setFont(ui::Font::boldSystemFont(17));
    submitBtn_->setAccessibilityIdentifier("submit");
    submitBtn_->addTarget(this, &PersonalInfoNextController::doUpdatePersonInfo, ui::ControlEvent::TouchUpInside);
    root->addSubview(submitBtn_);
    setView(root);
}

// Needs the view from loadView, as the bar takes its width from it. navH_ goes in by reference and
// comes back as 64 if it was 0. Hiding the left button and its image leaves skipping as the bar's
// one action.
void PersonalInfoNextController::createNav()
{
    navView_ = SignInForm::addPersonalBar(*this, static_cast<WQNavViewDelegate*>(this), navH_);
    navView_->rightBtn()->setTitle(text("login.personal.button.skip"));
    navView_->rightBtn()->setTitleColor(ui::Color::rgb255(240, 72, 72));
    navView_->rightBtn()->setAccessibilityIdentifier("skip");
    navView_->leftBtn()->setHidden(true);
    navView_->leftButtonImage()->setHidden(true);
}

void PersonalInfoNextController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    createNav();
    imagePikerViewController_ = std::make_shared<ui::ImagePickerController>();
    imagePikerViewController_->setAllowsEditing(true);
    imagePikerViewController_->setDelegate(static_cast<ui::ImagePickerDelegate*>(this));
    // This first call creates the image view and centres it by the view's width at that moment;
    // loadPortrait later fills the same object.
    view()->addSubview(portraitImageView());
    loadPortrait();
    // A non-empty colour replaces the red set in loadView.
    if (const std::string colour = Utils::getBtnColor(); !colour.empty())
        submitBtn_->setBackgroundColor(ColorHex::colorWithHexString(colour));
    submitBtn_->layer().setCornerRadius(4);
    // The aliasing shared_ptr shares ownership with the controller but points at its
    // CloudManagerDelegate base. One built from the bare pointer would start a second owner and
    // delete the screen twice.
    CloudManager::sharedInstance()->addDelegate(
        std::shared_ptr<CloudManagerDelegate>(sharedController(), static_cast<CloudManagerDelegate*>(this)));
}

void PersonalInfoNextController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
    // Runs on each appearance, so the fields take the account's values afresh each time; with no
    // login info they keep their text.
    if (auto info = CloudManager::sharedInstance()->currentLoginInfo()) {
        displayNameField_->setText(info->displayName());
        cellphoneField_->setText(info->cellphone());
        emailField_->setText(info->email());
    }
    for (auto* f : { displayNameField_.get(), cellphoneField_.get(), emailField_.get() }) {
        f->setDelegate(static_cast<ui::TextFieldDelegate*>(this));
        f->setTintColor(ui::Color::rgb255(21, 125, 251));
    }
    auto cloud = CloudManager::sharedInstance();
    // viewDidLoad has already registered the screen before its first appearance, so the old entry
    // is taken out before a new one goes in. A second entry could bring the same reply to
    // didUpdateUser twice.
    cloud->removeDelegate(this);
    cloud->addDelegate(std::shared_ptr<CloudManagerDelegate>(sharedController(), static_cast<CloudManagerDelegate*>(this)));
}

void PersonalInfoNextController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    CloudManager::sharedInstance()->removeDelegate(this);
}

void PersonalInfoNextController::touchesBegan(const ui::TouchList&, const ui::Event&) { view()->endEditing(true); }

// Return walks down the form from display name to cellphone to e-mail, and on the last field it
// submits just like the button.
bool PersonalInfoNextController::shouldReturn(ui::TextField& field)
{
    if (&field == displayNameField_.get())
        cellphoneField_->becomeFirstResponder();
    else if (&field == cellphoneField_.get())
        emailField_->becomeFirstResponder();
    else if (&field == emailField_.get())
        doUpdatePersonInfo();
    return true;
}

void PersonalInfoNextController::showAlert(const std::string& message) { SignInForm::showAlert(lastAlert_, message); }

// Builds a separate User instead of editing the login info, so typed values stay out of the
// account's data until the server accepts them. With no login info only the three typed fields are
// set.
std::shared_ptr<User> PersonalInfoNextController::typedUser() const
{
    auto user = std::make_shared<User>();
    if (auto info = CloudManager::sharedInstance()->currentLoginInfo()) {
        user->setUserId(info->accountId());
        user->setName(info->name());
        user->setTelephone(info->telephone());
        user->setSipUserName(info->sipUserName());
        user->setSipAuthName(info->sipAuthName());
        user->setSipPassword(info->sipPassword());
        user->setVmr(info->vmr());
        user->setCompany(info->company());
    }
    user->setDisplayName(displayNameField_->text());
    user->setCellphone(cellphoneField_->text());
    user->setEmail(emailField_->text());
    return user;
}

// The keyboard goes first, then the fields are read, then the connection is tested before the
// name, so being offline with an empty name shows the toast and no alert. Only the display name is
// required here; cellphone and e-mail go out as typed, even empty. The answer arrives in
// didUpdateUser.
void PersonalInfoNextController::doUpdatePersonInfo()
{
    for (auto* f : { displayNameField_.get(), cellphoneField_.get(), emailField_.get() })
        f->resignFirstResponder();
    auto user = typedUser();
    if (PublicUtil::isNetNotLink()) {
        TotastView::showToastErrorImg(text("error.webDisconnected"), *view());
        return;
    }
    if (user->displayName().empty()) {
        showAlert(text("conf.session.note.writeName"));
        displayNameField_->becomeFirstResponder();
        return;
    }
    CloudManager::sharedInstance()->asyncUpdateUser(user);
}

void PersonalInfoNextController::didUpdateUser(const nlohmann::json& reply, int32_t status)
{
    // Success is the server's status; the server client has stored the new values.
    if (status >= 200 && status < 300) {
        // Unregistered before leaving, so that a further reply does not call gotoDashboard again.
        CloudManager::sharedInstance()->removeDelegate(this);
        RootNavigationViewController::sharedInstance()->gotoDashboard();
        return;
    }
    // The server's text is used only when the reply is an object whose errorInfo is a string,
    // since get<std::string> throws on another type. A missing or empty errorInfo ends in the
    // general text.
    std::string message;
    if (reply.is_object()) {
        auto it = reply.find("errorInfo");
        if (it != reply.end() && it->is_string())
            message = it->get<std::string>();
    }
    showAlert(message.empty() ? text("error.unConnectedServer") : message);
}

void PersonalInfoNextController::touchRightButtonClick() { RootNavigationViewController::sharedInstance()->gotoDashboard(); }

const std::shared_ptr<ui::ImageView>& PersonalInfoNextController::portraitImageView()
{
    if (portraitImageView_)
        return portraitImageView_;
    // On a view 375 wide the portrait sits at x = 153.5; from y = 80 to 148 it fits between the
    // default 64 high bar and the first field at 176.
    const double width = view()->bounds().size.width;
    portraitImageView_ = std::make_shared<ui::ImageView>(
        ui::Rect { { (width - kPortraitSide) / 2, kPortraitTop }, { kPortraitSide, kPortraitSide } });
    portraitImageView_->layer().setCornerRadius(kPortraitSide / 2);
    portraitImageView_->setClipsToBounds(true);
    portraitImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    portraitImageView_->setUserInteractionEnabled(true);
    portraitImageView_->setAccessibilityIdentifier("portrait");
    // The recognizer hangs on a view this screen owns, so a strong pointer in its handler would
    // keep the screen alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    portraitImageView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock()))
            self->editPortrait();
    }));
    auto& layer = portraitImageView_->layer();
    layer.setShadowColor(ui::Color::black());
    layer.setShadowOffset({ 4, 4 });
    layer.setShadowOpacity(0.5);
    layer.setShadowRadius(2);
    return portraitImageView_;
}

// Works out the address off the main thread, then sets the picture on it. With no login info the
// address is the bare server base.
void PersonalInfoNextController::loadPortrait()
{
    std::weak_ptr<ui::ViewController> weak = sharedController();
    foundation::dispatchGlobal([weak] {
        auto cloud = CloudManager::sharedInstance();
        auto info = cloud->currentLoginInfo();
        const std::string address = cloud->rootHttpsUrlBase() + (info ? info->imageURL() : std::string());
        // The synchronous hop is what allows capture by reference: address stays on this block's
        // stack until the inner block has run. An asynchronous dispatch would need copies.
        foundation::dispatchMainSync([&] {
            if (auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock()))
                WebImageCache::setImage(*self->portraitImageView(), address, "img_default.png");
        });
    });
}

void PersonalInfoNextController::editPortrait()
{
    portraitSheet_ = std::make_shared<ui::ActionSheet>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // As a class local to a member function, Actions may call the private presentPicker, but it
    // cannot use this or weak, so the screen is passed in.
    struct Actions {
        static void camera(PersonalInfoNextController& s)
        {
            // Both the camera and its support for still pictures are required; if either is
            // missing, nothing is presented.
            if (isCameraAvailable() && doesCameraSupportTakingPhotos())
                s.presentPicker(ui::ImagePickerController::SourceType::Camera);
        }
        static void library(PersonalInfoNextController& s)
        {
            if (isPhotoLibraryAvailable())
                s.presentPicker(ui::ImagePickerController::SourceType::PhotoLibrary);
        }
    };
    portraitSheet_->addButton(text("set.takePhoto"), ui::ActionSheet::ButtonStyle::Default, [weak] {
        if (auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock()))
            Actions::camera(*self);
    });
    portraitSheet_->addButton(text("set.takeLibrary"), ui::ActionSheet::ButtonStyle::Default, [weak] {
        if (auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock()))
            Actions::library(*self);
    });
    portraitSheet_->addButton(text("alert.button.cancel"), ui::ActionSheet::ButtonStyle::Cancel);
    portraitSheet_->showInView(*view());
}

void PersonalInfoNextController::presentPicker(ui::ImagePickerController::SourceType source)
{
    auto picker = std::make_shared<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setMediaTypes({ kImageMediaType });
    picker->setDelegate(static_cast<ui::ImagePickerDelegate*>(this));
    if (source == ui::ImagePickerController::SourceType::Camera) {
        // The front camera is chosen where there is one; otherwise the picker keeps its default
        // device.
        if (isFrontCameraAvailable())
            picker->setCameraDevice(ui::ImagePickerController::CameraDevice::Front);
        picker->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    } else {
        picker->navigationBar().setTranslucent(false);
        picker->navigationBar().setBarTintColor(ui::Color::whiteColor());
        picker->navigationBar().setBarStyle(ui::BarStyle::Default);
    }
    presentViewController(picker, true, [] { QNLogWrapper::logInfo("Picker View Controller is presented"); });
}

void PersonalInfoNextController::didFinishPickingMedia(ui::ImagePickerController&, const ui::ImagePickerInfo& info)
{
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The picture's pointer is copied out because info is only a reference and the completion may
    // run after this call has returned.
    auto picked = info.originalImage;
    dismissViewController(true, [weak, picked] {
        // The cropper is presented from the completion, once the picker has gone. A vanished
        // screen, a missing picture or failed scaling ends the flow here.
        auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock());
        auto scaled = imageByScalingToMaxSize(picked);
        if (!self || !scaled)
            return;
        auto cropper = std::make_shared<ui::ImageCropViewController>(scaled);
        cropper->setDelegate(static_cast<ui::ImageCropDelegate*>(self.get()));
        const double side = self->view()->bounds().size.width;
        // A square as wide as the view: for a width of 375 it is 375 x 375 at (0, 100).
        cropper->setMaskRect({ { 0, kCropTop }, { side, side } });
        cropper->setMaximumZoomScale(kCropZoomLimit);
        cropper->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        self->presentViewController(cropper, true);
    });
}

void PersonalInfoNextController::didCancel(ui::ImagePickerController&) { dismissViewController(true); }

void PersonalInfoNextController::didCropImage(
    ui::ImageCropViewController&, const std::shared_ptr<ui::Image>& croppedImage, const ui::Rect&)
{
    // The overlay goes up before the cropper is dismissed and stays until uploadPortrait hides it,
    // on success and on failure alike.
    waiting_ = ui::ProgressOverlay::showAddedTo(*view(), true);
    waiting_->setDelegate(static_cast<ui::ProgressOverlayDelegate*>(this));
    waiting_->setRemoveFromSuperViewOnHide(true);
    waiting_->setLabelText(text("note.waiting"));
    std::weak_ptr<ui::ViewController> weak = sharedController();
    dismissViewController(true, [weak, croppedImage] {
        if (auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock()))
            self->uploadPortrait(croppedImage);
    });
}

void PersonalInfoNextController::uploadPortrait(std::shared_ptr<ui::Image> image)
{
    // The upload and the lookup block, so they run off the main thread; the screen
    // changes in the same order once they are done.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    foundation::dispatchGlobal([weak, image] {
        auto cloud = CloudManager::sharedInstance();
        // A null image counts as a failed upload without calling the server.
        const bool uploaded = image && cloud->uploadImage(*image);
        std::shared_ptr<User> user;
        if (uploaded) {
            // The upload itself answers only yes or no, so the new picture's address comes from
            // this lookup.
            if (auto info = cloud->currentLoginInfo())
                user = cloud->getUserById(info->accountId());
        }
        // Captured by value, since this dispatch does not wait and the outer block's locals may be
        // gone when it runs.
        foundation::dispatchMain([weak, image, uploaded, user] {
            auto self = std::static_pointer_cast<PersonalInfoNextController>(weak.lock());
            if (!self)
                return;
            if (uploaded) {
                self->portraitImageView()->setImage(image);
                // A failed lookup keeps the stored address.
                auto info = CloudManager::sharedInstance()->currentLoginInfo();
                if (info && user && !user->imageURL().empty()) {
                    // The login info is changed first, so that saveData writes the new address.
                    info->setImageURL(user->imageURL());
                    DBManager::sharedInstance()->saveData(*info);
                }
            } else {
                self->showAlert(text("set.failed.update"));
            }
            if (self->waiting_)
                self->waiting_->hide(true);
        });
    });
}

// Nothing needs undoing here: the overlay and the upload start only in didCropImage.
void PersonalInfoNextController::didCancelCrop(ui::ImageCropViewController&) { dismissViewController(true); }

void PersonalInfoNextController::cameraSelect(ui::SegmentedControl* sender)
{
    // Segment 0 is the front camera; another segment, or a null sender, means the rear one.
    const bool front = sender && sender->selectedSegmentIndex() == 0;
    imagePikerViewController_->setCameraDevice(
        front ? ui::ImagePickerController::CameraDevice::Front : ui::ImagePickerController::CameraDevice::Rear);
}

void PersonalInfoNextController::swtichCamera()
{
    const bool rear = imagePikerViewController_->cameraDevice() == ui::ImagePickerController::CameraDevice::Rear;
    imagePikerViewController_->setCameraDevice(
        rear ? ui::ImagePickerController::CameraDevice::Front : ui::ImagePickerController::CameraDevice::Rear);
}

void PersonalInfoNextController::takePicture() { imagePikerViewController_->takePicture(); }

void PersonalInfoNextController::cancelTakePicture() { dismissViewController(true); }
