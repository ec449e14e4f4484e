/*
 * Declares the screen that collects the profile details and the portrait, together with the
 * delegate interfaces that drive it. Text-field returns, bar taps, picked and cropped pictures and
 * server replies arrive as calls on this one object, which passes itself to their senders. The
 * fields, the bar and the submit button exist only after the view has loaded, and their accessors
 * return null pointers before that. The size calculations and availability queries are static and
 * need no screen.
 */
#pragma once

#include "controls/WQNavViewDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageCropDelegate.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImagePickerDelegate.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <string>

class KWAlertView;
class User;
class WQNavView;
namespace ui {
class Button;
class Image;
class ImageView;
class SegmentedControl;
class TextField;
}

// The first sign-in's personal information: display name, cellphone, e-mail and portrait.
class PersonalInfoNextController : public ui::ViewController,
                                   public CloudManagerDelegate,
                                   public ui::ImagePickerDelegate,
                                   public ui::TextFieldDelegate,
                                   public WQNavViewDelegate,
                                   public ui::ImageCropDelegate,
                                   public ui::ActionSheetDelegate,
                                   public ui::ProgressOverlayDelegate {
public:
    static constexpr double kPortraitSide = 68;
    // Measured from the view's top: with the default 64 high bar the portrait starts 16 below it
    // and ends at 148.
    static constexpr double kPortraitTop = 80;
    static constexpr double kCropTop = 100;
    static constexpr double kCropZoomLimit = 3;

    // A picked picture's size before the cropper: under 640 points wide it stays, otherwise
    // its shorter side becomes 640 and the longer one keeps the proportion.
    static ui::Size scaledSizeForMaxSize(ui::Size size);
    // Where the picture is drawn in a target of the given size: scaled to fill it (the larger
    // scale factor) and centred on the axis that overflows.
    static ui::Rect fillingRect(ui::Size source, ui::Size target);

    PersonalInfoNextController();
    ~PersonalInfoNextController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;

    void createNav();
    void doUpdatePersonInfo();
    void didUpdateUser(const nlohmann::json& reply, int32_t status) override;
    void touchRightButtonClick() override;
    bool shouldReturn(ui::TextField& field) override;

    // The circular portrait, made on first use; a tap edits it.
    const std::shared_ptr<ui::ImageView>& portraitImageView();
    // Returns at once; the picture is set later, and only if the screen still exists then.
    void loadPortrait();
    void editPortrait();
    // The account's profile as the screen sends it: the account's values with the three
    // fields as typed.
    std::shared_ptr<User> typedUser() const;

    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info) override;
    void didCancel(ui::ImagePickerController& picker) override;
    void didCropImage(ui::ImageCropViewController& cropper, const std::shared_ptr<ui::Image>& croppedImage,
        const ui::Rect& cropRect) override;
    void didCancelCrop(ui::ImageCropViewController& cropper) override;

    // Returns the same object, not a copy, below 640 wide, and null for a null image or when
    // drawing fails. The scaled size keeps the proportion, so nothing is cropped off.
    static std::shared_ptr<ui::Image> imageByScalingToMaxSize(const std::shared_ptr<ui::Image>& image);
    static std::shared_ptr<ui::Image> imageByScalingAndCroppingForSourceImage(
        const std::shared_ptr<ui::Image>& image, ui::Size targetSize);

    static bool isCameraAvailable();
    static bool isRearCameraAvailable();
    static bool isFrontCameraAvailable();
    static bool doesCameraSupportTakingPhotos();
    static bool isPhotoLibraryAvailable();
    static bool canUserPickVideosFromPhotoLibrary();
    static bool canUserPickPhotosFromPhotoLibrary();
    // Answers for whichever source is passed, the photo library included, by looking for an exact
    // match among the types that source reports; an empty type gives false.
    static bool cameraSupportsMedia(const std::string& mediaType, ui::ImagePickerController::SourceType source);

    // The camera overlay's actions on the screen's own picker.
    void cameraSelect(ui::SegmentedControl* sender);
    // Rear becomes Front, and anything else becomes Rear. Like cameraSelect and takePicture, it
    // needs the picker made in viewDidLoad.
    void swtichCamera();
    void takePicture();
    void cancelTakePicture();

    double navH() const { return navH_; }
    // Shapes the bar only if set before viewDidLoad builds it; 0 asks for the default of 64.
    void setNavH(double height) { navH_ = height; }
    const std::shared_ptr<WQNavView>& navView() const { return navView_; }
    const std::shared_ptr<ui::TextField>& displayNameField() const { return displayNameField_; }
    const std::shared_ptr<ui::TextField>& cellphoneField() const { return cellphoneField_; }
    const std::shared_ptr<ui::TextField>& emailField() const { return emailField_; }
    const std::shared_ptr<ui::Button>& submitBtn() const { return submitBtn_; }
    const std::shared_ptr<ui::ImagePickerController>& imagePikerViewController() const { return imagePikerViewController_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<ui::ActionSheet>& portraitSheet() const { return portraitSheet_; }
    const std::shared_ptr<ui::ProgressOverlay>& waitingOverlay() const { return waiting_; }

private:
    void showAlert(const std::string& message);
    // Makes a new still-picture picker on each call and leaves imagePikerViewController_
    // untouched.
    void presentPicker(ui::ImagePickerController::SourceType source);
    // Takes the pointer by value so that the image lives through the background upload.
    void uploadPortrait(std::shared_ptr<ui::Image> image);

    double navH_ = 0;
    std::shared_ptr<WQNavView> navView_;
    std::shared_ptr<ui::TextField> displayNameField_;
    std::shared_ptr<ui::TextField> cellphoneField_;
    std::shared_ptr<ui::TextField> emailField_;
    std::shared_ptr<ui::Button> submitBtn_;
    // Null until portraitImageView() is first called, so code should go through that method.
    std::shared_ptr<ui::ImageView> portraitImageView_;
    std::shared_ptr<ui::ImagePickerController> imagePikerViewController_;
    // Kept so that the next alert can dismiss this one.
    std::shared_ptr<KWAlertView> lastAlert_;
    std::shared_ptr<ui::ActionSheet> portraitSheet_;
    // Set by didCropImage and hidden by uploadPortrait; the pointer stays set after hiding.
    std::shared_ptr<ui::ProgressOverlay> waiting_;
};
