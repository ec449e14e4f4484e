/*
 * Rounds an image view when it is constructed or loaded from a nib; the radius then stays fixed
 * until configCornerRadius sets another.
 */
#include "controls/RoundImageView.h"

#include "controls/RoundCornerView.h"

RoundImageView::RoundImageView()
{
    roundViewCorners(*this, frame().width() / 2);
}

RoundImageView::RoundImageView(const ui::Rect& frame)
    : ui::ImageView(frame)
{
    roundViewCorners(*this, frame.width() / 2);
}

void RoundImageView::awakeFromNib()
{
    roundViewCorners(*this, frame().width() / 2);
}

void RoundImageView::configCornerRadius(double radius)
{
    roundViewCorners(*this, radius);
}
