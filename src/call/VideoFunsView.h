#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
} // namespace ui

// The video call screen's control bar: mute, camera on and off, conference control,
// camera switch and hang-up.
class VideoFunsView : public ui::View {
public:
    static std::shared_ptr<VideoFunsView> create();

    const std::shared_ptr<ui::Button>& vorceBtn() const { return vorceBtn_; }
    const std::shared_ptr<ui::Label>& vorceLbl() const { return vorceLbl_; }
    const std::shared_ptr<ui::Button>& stopVideoBtn() const { return stopVideoBtn_; }
    const std::shared_ptr<ui::Label>& stopVideoLbl() const { return stopVideoLbl_; }
    const std::shared_ptr<ui::Button>& meetingBtn() const { return meetingBtn_; }
    const std::shared_ptr<ui::Label>& meetingLbl() const { return meetingLbl_; }
    const std::shared_ptr<ui::Button>& switchCamBtn() const { return switchCamBtn_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }

private:
    std::shared_ptr<ui::Button> vorceBtn_;
    std::shared_ptr<ui::Label> vorceLbl_;
    std::shared_ptr<ui::Button> stopVideoBtn_;
    std::shared_ptr<ui::Label> stopVideoLbl_;
    std::shared_ptr<ui::Button> meetingBtn_;
    std::shared_ptr<ui::Label> meetingLbl_;
    std::shared_ptr<ui::Button> switchCamBtn_;
    std::shared_ptr<ui::Button> closeBtn_;
};
