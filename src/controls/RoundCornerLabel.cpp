/*
 * Rounds the label at nib load and after each draw, which also covers labels created in code.
 */
#include "controls/RoundCornerLabel.h"

#include "controls/RoundCornerView.h"

void RoundCornerLabel::awakeFromNib()
{
    roundViewCorners(*this, frame().height() / 2);
}

void RoundCornerLabel::drawRect(ui::GraphicsContext& context, const ui::Rect& rect)
{
    ui::Label::drawRect(context, rect);
    roundViewCorners(*this, frame().height() / 2);
}
