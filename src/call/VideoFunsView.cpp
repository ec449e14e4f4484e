#include "call/VideoFunsView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

std::shared_ptr<VideoFunsView> VideoFunsView::create()
{
    auto bar = std::make_shared<VideoFunsView>();
    bar->setFrame(ui::Rect(0, 0, 350, 100));
    auto place = [&](std::shared_ptr<ui::Button>& button, std::shared_ptr<ui::Label>* label, double x) {
        button = std::make_shared<ui::Button>(ui::Rect(x + 19, 10, 50, 50));
        bar->addSubview(button);
        if (label) {
            *label = std::make_shared<ui::Label>(ui::Rect(x, 66, 88, 20));
            (*label)->setTextColor(ui::Color::whiteColor());
            (*label)->setTextAlignment(ui::TextAlignment::Center);
            bar->addSubview(*label);
        }
    };
    place(bar->vorceBtn_, &bar->vorceLbl_, 0);
    place(bar->stopVideoBtn_, &bar->stopVideoLbl_, 88);
    place(bar->switchCamBtn_, nullptr, 176);
    place(bar->meetingBtn_, &bar->meetingLbl_, 264);
    place(bar->closeBtn_, nullptr, 352);
    return bar;
}
