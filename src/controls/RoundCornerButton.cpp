/*
 * Applies the shared corner rounding to a button, with a configurable radius.
 */
#include "controls/RoundCornerButton.h"

#include "controls/RoundCornerView.h"

void RoundCornerButton::awakeFromNib()
{
    roundViewCorners(*this, 5);
}

void RoundCornerButton::configCornerRadius(double radius)
{
    roundViewCorners(*this, radius);
}
