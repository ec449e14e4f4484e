#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The video call screen's top bar: signal quality, conference number, elapsed time and
// participant count.
class VideoTopView : public ui::View {
public:
    static std::shared_ptr<VideoTopView> create();

    const std::shared_ptr<ui::ImageView>& netLbl() const { return netLbl_; }
    const std::shared_ptr<ui::Label>& confLbl() const { return confLbl_; }
    const std::shared_ptr<ui::Label>& timeLbl() const { return timeLbl_; }
    const std::shared_ptr<ui::Label>& numLbl() const { return numLbl_; }
    const std::shared_ptr<ui::Button>& numBtn() const { return numBtn_; }

private:
    std::shared_ptr<ui::ImageView> netLbl_;
    std::shared_ptr<ui::Label> confLbl_;
    std::shared_ptr<ui::Label> timeLbl_;
    std::shared_ptr<ui::Label> numLbl_;
    std::shared_ptr<ui::Button> numBtn_;
};
