/*
 * Builds the bar once in the constructor and passes taps on its two buttons to the delegate.
 * Everything sits in one background strip, so child positions count from the strip's top and not
 * from the view's. Replacing a part through its setter changes only the stored pointer, not what
 * is on screen.
 */
#include "controls/WQNavView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using ui::Rect;

WQNavView::WQNavView(const Rect& frame)
    : View(frame)
{
    const double width = frame.width();
    // With a frame 320 by 64 the strip is 44 high, the title starts at x 80 and the left button at
    // y 2. That button spans x 10 to 60, covering the whole arrow.
    const double stripHeight = frame.height() - 20;

    navBackground_ = std::make_shared<ui::View>(Rect(0, 20, width, stripHeight));
    addSubview(navBackground_);

    navTitle_ = std::make_shared<ui::Label>(Rect((width - 160) / 2, 0, 160, stripHeight));
    navTitle_->setFont(ui::Font::boldSystemFont(17));
    navTitle_->setTextColor(ui::Color::whiteColor());
    navTitle_->setTextAlignment(ui::TextAlignment::Center);
    navBackground_->addSubview(navTitle_);

    leftButtonImage_ = std::make_shared<ui::ImageView>(Rect(10, 10, 26, 26));
    leftButtonImage_->setImage(ui::Image::named("icon_back"));
    navBackground_->addSubview(leftButtonImage_);

    // Above the arrow, so that a tap on the arrow reaches the button.
    leftBtn_ = std::make_shared<ui::Button>(Rect(10, (stripHeight - 40) / 2, 50, 40), ui::ButtonType::Custom);
    leftBtn_->titleLabel().setFont(ui::Font::systemFont(14));
    leftBtn_->addTarget(this, &WQNavView::leftButtonClick, ui::ControlEvent::TouchUpInside);
    navBackground_->addSubview(leftBtn_);

    rightBtn_ = std::make_shared<ui::Button>(Rect(width - 40, (stripHeight - 30) / 2, 35, 35), ui::ButtonType::Custom);
    rightBtn_->titleLabel().setFont(ui::Font::boldSystemFont(14));
    rightBtn_->addTarget(this, &WQNavView::rightButtonClick, ui::ControlEvent::TouchUpInside);
    navBackground_->addSubview(rightBtn_);
}

WQNavView::~WQNavView() = default;

void WQNavView::leftButtonClick()
{
    // Without a delegate the tap does nothing.
    if (auto d = delegate_.lock())
        d->touchLeftButtonClick();
}

void WQNavView::rightButtonClick()
{
    if (auto d = delegate_.lock())
        d->touchRightButtonClick();
}
