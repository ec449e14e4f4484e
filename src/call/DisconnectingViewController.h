#pragma once

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class ImageView;
class Label;
}

// Why a call ended, as the engine describes it; the banner reads none of it.
struct DisconnectCause {
    std::string fields[16];
};

// A call-ended banner that no flow of the client opens; laid out at fixed frames.
class DisconnectingViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void viewDidShowWithDisconnectCause(const DisconnectCause* cause);
    void disconnectComplete() {}
    void viewDidHide() {}
    void landscapeLayout();

    int32_t duration() const { return duration_; }
    void setDuration(int32_t duration) { duration_ = duration; }
    const std::shared_ptr<ui::Label>& labelDisconnectingInfo() const { return labelDisconnectingInfo_; }
    const std::shared_ptr<ui::ImageView>& imageViewDisconnecting() const { return imageViewDisconnecting_; }
    const std::shared_ptr<ui::ImageView>& imageViewright() const { return imageViewright_; }
    const std::shared_ptr<ui::Label>& labelDuration() const { return labelDuration_; }
    const std::shared_ptr<foundation::Timer>& showCallingViewTimer() const { return showCallingViewTimer_; }

private:
    std::shared_ptr<ui::Label> labelDisconnectingInfo_;
    std::shared_ptr<ui::ImageView> imageViewDisconnecting_;
    std::shared_ptr<ui::ImageView> imageViewright_;
    std::shared_ptr<ui::Label> labelDuration_;
    int32_t duration_ = 0;
    std::shared_ptr<foundation::Timer> showCallingViewTimer_;
};
