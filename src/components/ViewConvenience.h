#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <typeinfo>

// Shorthand for a view's frame and a few subview operations. Each setter changes one
// part of the frame and keeps the rest.
class ViewConvenience {
public:
    static ui::Point frameOrigin(const ui::View& view) { return view.frame().origin; }
    static void setFrameOrigin(ui::View& view, ui::Point origin);
    static ui::Size frameSize(const ui::View& view) { return view.frame().size; }
    static void setFrameSize(ui::View& view, ui::Size size);
    static double frameX(const ui::View& view) { return view.frame().origin.x; }
    static void setFrameX(ui::View& view, double x);
    static double frameY(const ui::View& view) { return view.frame().origin.y; }
    static void setFrameY(ui::View& view, double y);
    static double frameWidth(const ui::View& view) { return view.frame().size.width; }
    static void setFrameWidth(ui::View& view, double width);
    static double frameHeight(const ui::View& view) { return view.frame().size.height; }
    static void setFrameHeight(ui::View& view, double height);
    // x + width; the setter moves the view so that its right edge is there.
    static double frameRight(const ui::View& view);
    static void setFrameRight(ui::View& view, double right);
    // y + height; the setter moves the view so that its bottom edge is there.
    static double frameBottom(const ui::View& view);
    static void setFrameBottom(ui::View& view, double bottom);

    // The short names of the same operations.
    static ui::Point origin(const ui::View& view) { return frameOrigin(view); }
    static void setOrigin(ui::View& view, ui::Point origin) { setFrameOrigin(view, origin); }
    static ui::Size size(const ui::View& view) { return frameSize(view); }
    static void setSize(ui::View& view, ui::Size size) { setFrameSize(view, size); }
    static double x(const ui::View& view) { return frameX(view); }
    static void setX(ui::View& view, double x) { setFrameX(view, x); }
    static double y(const ui::View& view) { return frameY(view); }
    static void setY(ui::View& view, double y) { setFrameY(view, y); }
    static double width(const ui::View& view) { return frameWidth(view); }
    static void setWidth(ui::View& view, double width) { setFrameWidth(view, width); }
    static double height(const ui::View& view) { return frameHeight(view); }
    static void setHeight(ui::View& view, double height) { setFrameHeight(view, height); }

    // Whether a direct subview is that view.
    static bool containsSubView(const ui::View& view, const ui::View* subview);
    // Whether a direct subview is of exactly that class (a subclass does not count).
    static bool containsSubViewOfClassType(const ui::View& view, const std::type_info& type);
    template <class T> static bool containsSubViewOfClassType(const ui::View& view)
    {
        return containsSubViewOfClassType(view, typeid(T));
    }
    static void removeAllSubViews(ui::View& view);
    // A plain view with that frame, background and mask, added as a subview (a line).
    static std::shared_ptr<ui::View> drawLineWithRect(
        ui::View& view, const ui::Rect& rect, const ui::Color& color, ui::AutoresizingMask mask);
};
