#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class Layer;
} // namespace ui

// The screen of an outgoing or visitor call being set up: the other party's name and
// picture over the wallpaper, a pulsing ring behind the picture and the hang-up button.
// Root of the call manager's connect window; made once and reused. Main thread.
class ConnectingViewController : public ui::ViewController {
public:
    static constexpr const char* kNibName = "ConnectingViewController";
    static constexpr const char* kPulseAnimationKey = "kPulseAnimation";
    // The clear view right under the picture that holds the rings.
    static constexpr const char* kPulseViewId = "pulse";
    // Registers the screen's interface file (once).
    static void registerInterfaceFile();

    ConnectingViewController(std::string nibName = kNibName);
    ~ConnectingViewController() override;

    void viewDidLoad() override;

    // Fills the screen and starts one more ring. With an address (an empty one too) the
    // picture comes through the image cache over the placeholder; without one the
    // placeholder shows directly.
    void viewDidShowDisPlayName(const std::string& name, const std::optional<std::string>& avaterImg);
    // The dashboard's connecting presentation: a display model's name and picture address.
    void viewDidShow(bool landscape, const std::optional<std::string>& name,
        const std::optional<std::string>& imageURL, bool withVideo);
    // Hides the pick-up button and shows the progress bar picture.
    void landscapeLayout(bool landscape);
    // A ring layer of the diameter behind the view, pulsing for ever with that period.
    std::shared_ptr<ui::Layer> waveAnimationLayerWithView(ui::View& view, double diameter, double duration);

    // Actions.
    void cancelConnecting();
    void answerConnecting() { }
    void updatePickUpButtonState();
    void updateHangUpButtonState();
    void viewDidHide() { }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
    {
        return ui::isLandscape(orientation);
    }

    // Outlets.
    const std::shared_ptr<ui::Label>& labelCallName() const { return labelCallName_; }
    double callNameSize() const { return callNameSize_; }
    const std::shared_ptr<ui::ImageView>& photoImage() const { return photoImage_; }
    const std::shared_ptr<ui::ImageView>& imageBorder() const { return imageBorder_; }
    const std::shared_ptr<ui::ImageView>& backgroupImage() const { return backgroupImage_; }
    const std::shared_ptr<ui::View>& backgroundLayer() const { return backgroundLayer_; }
    const std::shared_ptr<ui::Label>& labelConnectingInfo() const { return labelConnectingInfo_; }
    const std::shared_ptr<ui::ImageView>& imageViewConnecting() const { return imageViewConnecting_; }
    const std::shared_ptr<ui::Button>& buttonCancel() const { return buttonCancel_; }
    const std::shared_ptr<ui::Button>& buttonPickup() const { return buttonPickup_; }
    bool isVideoMode() const { return isVideoMode_; }

    void setLabelCallName(std::shared_ptr<ui::Label> v) { labelCallName_ = std::move(v); }
    void setPhotoImage(std::shared_ptr<ui::ImageView> v) { photoImage_ = std::move(v); }
    void setImageBorder(std::shared_ptr<ui::ImageView> v) { imageBorder_ = std::move(v); }
    void setBackgroupImage(std::shared_ptr<ui::ImageView> v) { backgroupImage_ = std::move(v); }
    void setBackgroundLayer(std::shared_ptr<ui::View> v) { backgroundLayer_ = std::move(v); }
    void setLabelConnectingInfo(std::shared_ptr<ui::Label> v) { labelConnectingInfo_ = std::move(v); }
    void setImageViewConnecting(std::shared_ptr<ui::ImageView> v) { imageViewConnecting_ = std::move(v); }
    void setButtonCancel(std::shared_ptr<ui::Button> v) { buttonCancel_ = std::move(v); }
    void setButtonPickup(std::shared_ptr<ui::Button> v) { buttonPickup_ = std::move(v); }
    // The name's vertical offset below the picture.
    void setCallNameSize(double constant);

private:
    // The picture and its ring, round and shown.
    void showPicture();
    void enableButtons();

    std::shared_ptr<ui::Label> labelCallName_;
    double callNameSize_ = 20;
    std::shared_ptr<ui::ImageView> photoImage_;
    std::shared_ptr<ui::ImageView> imageBorder_;
    std::shared_ptr<ui::ImageView> backgroupImage_;
    std::shared_ptr<ui::View> backgroundLayer_;
    std::shared_ptr<ui::Label> labelConnectingInfo_;
    std::shared_ptr<ui::ImageView> imageViewConnecting_;
    std::shared_ptr<ui::Button> buttonCancel_;
    std::shared_ptr<ui::Button> buttonPickup_;
    bool isVideoMode_ = false;
};
