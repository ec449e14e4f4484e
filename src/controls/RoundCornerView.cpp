/*
 * Rounds a view's layer, with masking switched on because a radius alone does not clip sublayers.
 */
#include "controls/RoundCornerView.h"

void roundViewCorners(ui::View& view, double radius)
{
    view.layer().setCornerRadius(radius);
    view.layer().setMasksToBounds(true);
}

void RoundCornerView::awakeFromNib()
{
    roundViewCorners(*this, frame().width() / 2);
}

void RoundCornerView::configCornerRadius(double radius)
{
    roundViewCorners(*this, radius);
}
