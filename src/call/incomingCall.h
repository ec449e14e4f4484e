#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
} // namespace ui

// The screen of a ringing call: the caller's name and picture over a blurred picture of
// what lies behind, and the buttons that answer with video, answer with audio only or
// refuse. Root of the call manager's incoming window (clear background); made once and
// reused. Main thread.
class incomingCall : public ui::ViewController {
public:
    static constexpr const char* kNibName = "incomingCall";
    static void registerInterfaceFile();

    incomingCall(std::string nibName = kNibName);
    ~incomingCall() override;

    // Fills the screen: name, picture (none keeps the one shown), the audio panel for a
    // call without video, and the blurred background of what lies behind.
    void viewDidShowDisPlayName(const std::string& name, const std::optional<std::string>& avaterImg, bool isVideo);
    // The dashboard's incoming presentation: a display model's call number and name.
    void viewDidShow(bool landscape, const std::optional<std::string>& callNumber,
        const std::optional<std::string>& name, bool withVideo);
    void landscapeLayout(bool landscape);

    // The view's layer as a picture of its bounds at scale 1.
    static std::shared_ptr<ui::Image> imageWithUIView(ui::View& view);
    // One box convolution in both directions: box 50 for a level outside 0 to 1, else
    // level x 100; its edge is made odd by going down (level 4: 49). On a convolution
    // error the picture comes back unchanged.
    static std::shared_ptr<ui::Image> blurryImage(const std::shared_ptr<ui::Image>& image, double blurLevel);
    // The box edge that blurryImage uses for a level.
    static int blurBoxEdge(double blurLevel);

    // Actions, straight to the engine.
    void cancelConnecting();
    void acceptAudio();
    void acceptVideo();
    void viewDidHide() { }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const
    {
        return ui::isLandscape(orientation);
    }

    bool isVideo() const { return isVideo_; }
    bool isVideoMode() const { return isVideoMode_; }

    // Outlets.
    const std::shared_ptr<ui::Label>& labelCallName() const { return labelCallName_; }
    const std::shared_ptr<ui::ImageView>& photoImage() const { return photoImage_; }
    const std::shared_ptr<ui::ImageView>& backgroundImg() const { return backgroundImg_; }
    const std::shared_ptr<ui::View>& controlViews() const { return controlViews_; }
    const std::shared_ptr<ui::View>& view_audio() const { return view_audio_; }
    const std::shared_ptr<ui::Button>& buttonVideo() const { return buttonVideo_; }
    const std::shared_ptr<ui::Button>& buttonAudio() const { return buttonAudio_; }
    const std::shared_ptr<ui::Button>& buttonCancel() const { return buttonCancel_; }
    const std::shared_ptr<ui::Button>& btn_audio_only() const { return btn_audio_only_; }
    const std::shared_ptr<ui::Button>& btn_audio_cancel() const { return btn_audio_cancel_; }
    const std::shared_ptr<ui::ImageView>& imageViewConnecting() const { return imageViewConnecting_; }
    const std::shared_ptr<ui::Label>& labelConnectingInfo() const { return labelConnectingInfo_; }

private:
    friend struct IncomingNib;
    void applyBlur(const std::shared_ptr<ui::Image>& snapshot);

    std::shared_ptr<ui::Label> labelCallName_;
    std::shared_ptr<ui::ImageView> photoImage_;
    std::shared_ptr<ui::ImageView> backgroundImg_;
    std::shared_ptr<ui::View> controlViews_;
    std::shared_ptr<ui::View> view_audio_;
    std::shared_ptr<ui::Button> buttonVideo_;
    std::shared_ptr<ui::Button> buttonAudio_;
    std::shared_ptr<ui::Button> buttonCancel_;
    std::shared_ptr<ui::Button> btn_audio_only_;
    std::shared_ptr<ui::Button> btn_audio_cancel_;
    std::shared_ptr<ui::ImageView> imageViewConnecting_;
    std::shared_ptr<ui::Label> labelConnectingInfo_;
    bool isVideo_ = false;
    bool isVideoMode_ = false;
};
