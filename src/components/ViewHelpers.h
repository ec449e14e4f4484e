#pragma once

#include "components/ViewConvenience.h"

#include <cstdint>

// More frame shorthand: edges, middles and the centre, and how two frames lie. The
// origin, size, x, y, width and height accessors are those of ViewConvenience.
class ViewHelpers : public ViewConvenience {
public:
    // Largest y of the frame; the setter moves the frame so that its bottom is there.
    static double bottom(const ui::View& view) { return view.frame().maxY(); }
    static void setBottom(ui::View& view, double bottom);
    // Largest x of the frame; the setter moves the frame so that its right edge is there.
    static double tail(const ui::View& view) { return view.frame().maxX(); }
    static void setTail(ui::View& view, double tail);
    static double middleX(const ui::View& view) { return view.frame().midX(); }
    static void setMiddleX(ui::View& view, double middle);
    static double middleY(const ui::View& view) { return view.frame().midY(); }
    static void setMiddleY(ui::View& view, double middle);
    static double centerX(const ui::View& view) { return view.center().x; }
    static void setCenterX(ui::View& view, double x);
    static double centerY(const ui::View& view) { return view.center().y; }
    static void setCenterY(ui::View& view, double y);
    static ui::Point centerPoint(const ui::View& view) { return view.center(); }
    static void setCenterPoint(ui::View& view, ui::Point center) { view.setCenter(center); }
    // 3 without another view, 1 when this frame contains the other's, 0 when they
    // overlap otherwise, 2 when they do not meet. Frames are compared as they are.
    static int64_t determineThePositionShipWithOtherView(const ui::View& view, const ui::View* other);
    static int64_t determineThePositionShip(const ui::View& view, const ui::View* other)
    {
        return determineThePositionShipWithOtherView(view, other);
    }
};
