/*
 * Moves views by an edge, middle or centre and classifies how two frames lie. The edge and middle
 * setters rewrite the frame's origin from its current size, while the centre setters go through
 * the view's centre and keep the other coordinate.
 */
#include "components/ViewHelpers.h"

void ViewHelpers::setBottom(ui::View& view, double bottom)
{
    ui::Rect frame = view.frame();
    frame.origin.y = bottom - frame.size.height;
    view.setFrame(frame);
}

void ViewHelpers::setTail(ui::View& view, double tail)
{
    ui::Rect frame = view.frame();
    frame.origin.x = tail - frame.size.width;
    view.setFrame(frame);
}

void ViewHelpers::setMiddleX(ui::View& view, double middle)
{
    ui::Rect frame = view.frame();
    frame.origin.x = middle - frame.size.width / 2;
    view.setFrame(frame);
}

void ViewHelpers::setMiddleY(ui::View& view, double middle)
{
    ui::Rect frame = view.frame();
    frame.origin.y = middle - frame.size.height / 2;
    view.setFrame(frame);
}

void ViewHelpers::setCenterX(ui::View& view, double x)
{
    view.setCenter({ x, view.center().y });
}

void ViewHelpers::setCenterY(ui::View& view, double y)
{
    view.setCenter({ view.center().x, y });
}

int64_t ViewHelpers::determineThePositionShipWithOtherView(const ui::View& view, const ui::View* other)
{
    if (!other)
        return 3;
    const ui::Rect a = view.frame();
    const ui::Rect b = other->frame();
    // Containment comes before the overlap test, because a contained frame also intersects and
    // would otherwise give 0. Equal frames count as contained and give 1.
    if (a.minX() <= b.minX() && a.minY() <= b.minY() && a.maxX() >= b.maxX() && a.maxY() >= b.maxY())
        return 1;
    if (a.intersects(b))
        return 0;
    return 2;
}
