#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
} // namespace ui

// The video call screen's control bar: mute, camera on and off, camera switch,
// conference control and hang-up.
class VideoFunsView : public ui::View {
public:
    static constexpr const char* kNibName = "VideoFunsView";
    // The bar of the interface file of that name.
    static std::shared_ptr<VideoFunsView> create();

    const std::shared_ptr<ui::Button>& vorceBtn() const { return vorceBtn_; }
    const std::shared_ptr<ui::Label>& vorceLbl() const { return vorceLbl_; }
    const std::shared_ptr<ui::Button>& stopVideoBtn() const { return stopVideoBtn_; }
    const std::shared_ptr<ui::Label>& stopVideoLbl() const { return stopVideoLbl_; }
    const std::shared_ptr<ui::Button>& meetingBtn() const { return meetingBtn_; }
    const std::shared_ptr<ui::Label>& meetingLbl() const { return meetingLbl_; }
    const std::shared_ptr<ui::Button>& switchCamBtn() const { return switchCamBtn_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    // Outlets, set by the interface file.
    void setVorceBtn(std::shared_ptr<ui::Button> v) { place(vorceBtn_, std::move(v)); }
    void setVorceLbl(std::shared_ptr<ui::Label> v) { place(vorceLbl_, std::move(v)); }
    void setStopVideoBtn(std::shared_ptr<ui::Button> v) { place(stopVideoBtn_, std::move(v)); }
    void setStopVideoLbl(std::shared_ptr<ui::Label> v) { place(stopVideoLbl_, std::move(v)); }
    void setMeetingBtn(std::shared_ptr<ui::Button> v) { place(meetingBtn_, std::move(v)); }
    void setMeetingLbl(std::shared_ptr<ui::Label> v) { place(meetingLbl_, std::move(v)); }
    void setSwitchCamBtn(std::shared_ptr<ui::Button> v) { place(switchCamBtn_, std::move(v)); }
    void setCloseBtn(std::shared_ptr<ui::Button> v) { place(closeBtn_, std::move(v)); }

    // A new size asks the screen to place the bar again, as a constraint would.
    void setFrame(const ui::Rect& frame) override;
    void layoutSubviews() override;
    std::string className() const override { return "VideoFunsView"; }

private:
    void place(std::shared_ptr<ui::Button>& slot, std::shared_ptr<ui::Button> button);
    void place(std::shared_ptr<ui::Label>& slot, std::shared_ptr<ui::Label> label);

    std::shared_ptr<ui::Button> vorceBtn_;
    std::shared_ptr<ui::Label> vorceLbl_;
    std::shared_ptr<ui::Button> stopVideoBtn_;
    std::shared_ptr<ui::Label> stopVideoLbl_;
    std::shared_ptr<ui::Button> meetingBtn_;
    std::shared_ptr<ui::Label> meetingLbl_;
    std::shared_ptr<ui::Button> switchCamBtn_;
    std::shared_ptr<ui::Button> closeBtn_;
};
