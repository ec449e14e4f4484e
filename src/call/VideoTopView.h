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
    static constexpr const char* kNibName = "VideoTopView";
    // The bar of the interface file of that name.
    static std::shared_ptr<VideoTopView> create();

    const std::shared_ptr<ui::ImageView>& netLbl() const { return netLbl_; }
    const std::shared_ptr<ui::Label>& confLbl() const { return confLbl_; }
    const std::shared_ptr<ui::Label>& timeLbl() const { return timeLbl_; }
    const std::shared_ptr<ui::Label>& numLbl() const { return numLbl_; }
    const std::shared_ptr<ui::Button>& numBtn() const { return numBtn_; }
    // Outlets, set by the interface file.
    void setOutlets(std::shared_ptr<ui::ImageView> net, std::shared_ptr<ui::Label> conf,
        std::shared_ptr<ui::Label> time, std::shared_ptr<ui::Label> num, std::shared_ptr<ui::Button> numBtn);

    void layoutSubviews() override;
    std::string className() const override { return "VideoTopView"; }

private:
    std::shared_ptr<ui::ImageView> netLbl_;
    std::shared_ptr<ui::Label> confLbl_;
    std::shared_ptr<ui::Label> timeLbl_;
    std::shared_ptr<ui::Label> numLbl_;
    std::shared_ptr<ui::Button> numBtn_;
};
