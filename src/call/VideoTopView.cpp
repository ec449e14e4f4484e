#include "call/VideoTopView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<VideoTopView> VideoTopView::create()
{
    auto bar = std::make_shared<VideoTopView>();
    bar->setFrame(ui::Rect(0, 0, 667, 44));
    bar->netLbl_ = std::make_shared<ui::ImageView>(ui::Rect(12, 12, 20, 20));
    bar->confLbl_ = std::make_shared<ui::Label>(ui::Rect(40, 12, 200, 20));
    bar->timeLbl_ = std::make_shared<ui::Label>(ui::Rect(250, 12, 100, 20));
    bar->numLbl_ = std::make_shared<ui::Label>(ui::Rect(360, 12, 60, 20));
    bar->numBtn_ = std::make_shared<ui::Button>(ui::Rect(360, 12, 60, 20));
    for (auto label : { bar->confLbl_, bar->timeLbl_, bar->numLbl_ })
        label->setTextColor(ui::Color::whiteColor());
    bar->addSubview(bar->netLbl_);
    bar->addSubview(bar->confLbl_);
    bar->addSubview(bar->timeLbl_);
    bar->addSubview(bar->numLbl_);
    bar->addSubview(bar->numBtn_);
    return bar;
}
