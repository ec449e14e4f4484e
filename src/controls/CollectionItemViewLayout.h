#pragma once

#include "platform/ui/CollectionViewFlowLayout.h"

// A grid of square cells without gaps: five across a phone's screen, eight across a
// tablet's.
class CollectionItemViewLayout : public ui::CollectionViewFlowLayout {
public:
    CollectionItemViewLayout();

    // The side of the cells.
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

private:
    double height_ = 0;
};
