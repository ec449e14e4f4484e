#include "controls/RoundCornerLabel.h"

#include "controls/RoundCornerView.h"

void RoundCornerLabel::awakeFromNib() { roundViewCorners(*this, frame().height() / 2); }
