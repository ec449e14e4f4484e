#pragma once

#include "platform/ui/PanGestureRecognizer.h"

namespace ui {

// A pan that starts within 20 points of the left edge of the window (the swipe back of
// a navigation controller).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static constexpr double edgeWidth = 20;
    using PanGestureRecognizer::PanGestureRecognizer;

protected:
    bool mayBeginAt(Point windowPoint) const override { return windowPoint.x <= edgeWidth; }
};

} // namespace ui
