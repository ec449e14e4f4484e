/*
 * Puts a bordered style layer inside the view and sends the pop-up's background colour to that
 * layer, not to the view itself.
 */
#include "controls/MyView.h"

MyView::MyView(const ui::Rect& frame)
    : View(frame)
{
    auto style = std::make_shared<ui::Layer>();
    style->setCornerRadius(4);
    style->setBorderWidth(1);
    style->setBorderColor(ui::Color::whiteColor());
    style->setShadowColor(ui::Color::whiteColor());
    style->setShadowOffset({ 0, 0 });
    style->setShadowOpacity(0.5);
    // A 100 x 80 view gets a 76 x 56 layer at (12, 12).
    style->setFrame(bounds().insetBy(12, 12));
    layer().addSublayer(style);
    styleLayer_ = style;
}

void MyView::setPopBackgroundColor(std::optional<ui::Color> color)
{
    if (color == popBackgroundColor_)
        return;
    popBackgroundColor_ = color;
    if (auto style = styleLayer_.lock())
        style->setBackgroundColor(color);
}
