/*
 * Builds the call screen's top bar and places its five controls along one centred line. The create
 * method registers the builder once and loads the bar; the builder makes the controls with empty
 * frames and hands them over in one setOutlets call, which attaches them and asks for layout.
 * Layout uses all five without null checks, so it relies on that call having come first.
 */
#include "call/VideoTopView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"

namespace {

// The interface file: signal and number on the left, the time in the middle, the count on
// the right.
std::vector<std::shared_ptr<ui::View>> buildNib(ui::Responder*)
{
    auto bar = std::make_shared<VideoTopView>();
    bar->setFrame(ui::Rect(0, 0, 667, 60));
    auto net = std::make_shared<ui::ImageView>(ui::Rect());
    net->setContentMode(ui::ContentMode::ScaleAspectFit);
    net->setAccessibilityIdentifier("signal");
    auto conf = std::make_shared<ui::Label>(ui::Rect());
    auto time = std::make_shared<ui::Label>(ui::Rect());
    time->setTextAlignment(ui::TextAlignment::Center);
    time->setFont(ui::Font::systemFont(16));
    auto num = std::make_shared<ui::Label>(ui::Rect());
    num->setTextAlignment(ui::TextAlignment::Right);
    auto numBtn = std::make_shared<ui::Button>(ui::Rect());
    numBtn->setAccessibilityIdentifier("numBtn");
    for (const auto& label : { conf, time, num })
        label->setTextColor(ui::Color::whiteColor());
    bar->setOutlets(net, conf, time, num, numBtn);
    return { bar };
}

} // namespace

std::shared_ptr<VideoTopView> VideoTopView::create()
{
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, buildNib);
    return factory.loadNibView<VideoTopView>(kNibName);
}

void VideoTopView::setOutlets(std::shared_ptr<ui::ImageView> net, std::shared_ptr<ui::Label> conf,
    std::shared_ptr<ui::Label> time, std::shared_ptr<ui::Label> num, std::shared_ptr<ui::Button> numBtn)
{
    netLbl_ = std::move(net);
    confLbl_ = std::move(conf);
    timeLbl_ = std::move(time);
    numLbl_ = std::move(num);
    numBtn_ = std::move(numBtn);
    // The list type is spelled out because the members have three different classes. Order
    // matters: the button is added last and so lies above the count label it covers, where it
    // receives the taps.
    for (const std::shared_ptr<ui::View>& v :
        std::initializer_list<std::shared_ptr<ui::View>> { netLbl_, confLbl_, timeLbl_, numLbl_, numBtn_ })
        addSubview(v);
    setNeedsLayout();
}

void VideoTopView::layoutSubviews()
{
    const double w = bounds().width();
    const double h = bounds().height();
    const double line = 22;
    // A bar 60 high puts the 22-point line at y = 19.
    const double y = (h - line) / 2;
    netLbl_->setFrame(ui::Rect(20, y, line, line));
    // The width makes this label end where the time begins: in a bar 667 wide it runs from 52 to
    // 273.5, and the time from there to 393.5.
    confLbl_->setFrame(ui::Rect(52, y, w / 2 - 112, line));
    timeLbl_->setFrame(ui::Rect(w / 2 - 60, y, 120, line));
    numLbl_->setFrame(ui::Rect(w - 120, y, 100, line));
    // Covers the count with 20 points to spare on each side and the full height, which gives a
    // larger area to tap than the text.
    numBtn_->setFrame(ui::Rect(w - 140, 0, 140, h));
}
