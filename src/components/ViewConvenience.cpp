/*
 * Implements frame and subview shorthand on top of the view's own calls. The setters go through
 * changeFrame, which reads the frame, lets a small lambda alter one part and writes the whole
 * frame back once. The edge setters derive the origin from the current size, so they move a view
 * without resizing it. The subview queries look at direct children, not deeper. No state is kept
 * here between calls; it lives in the view passed in.
 */
#include "components/ViewConvenience.h"

#include <typeindex>

namespace {

template <class F> void changeFrame(ui::View& view, F&& change)
{
    ui::Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

} // namespace

void ViewConvenience::setFrameOrigin(ui::View& view, ui::Point origin)
{
    changeFrame(view, [&](ui::Rect& f) { f.origin = origin; });
}

void ViewConvenience::setFrameSize(ui::View& view, ui::Size size)
{
    changeFrame(view, [&](ui::Rect& f) { f.size = size; });
}

void ViewConvenience::setFrameX(ui::View& view, double x)
{
    changeFrame(view, [&](ui::Rect& f) { f.origin.x = x; });
}

void ViewConvenience::setFrameY(ui::View& view, double y)
{
    changeFrame(view, [&](ui::Rect& f) { f.origin.y = y; });
}

void ViewConvenience::setFrameWidth(ui::View& view, double width)
{
    changeFrame(view, [&](ui::Rect& f) { f.size.width = width; });
}

void ViewConvenience::setFrameHeight(ui::View& view, double height)
{
    changeFrame(view, [&](ui::Rect& f) { f.size.height = height; });
}

double ViewConvenience::frameRight(const ui::View& view)
{
    return view.frame().origin.x + view.frame().size.width;
}

// A view 80 wide given right = 300 gets x = 220. The current width is used, so when both change,
// set the width first: widening to 100 afterwards would put the right edge at 320.
void ViewConvenience::setFrameRight(ui::View& view, double right)
{
    changeFrame(view, [&](ui::Rect& f) { f.origin.x = right - f.size.width; });
}

double ViewConvenience::frameBottom(const ui::View& view)
{
    return view.frame().origin.y + view.frame().size.height;
}

void ViewConvenience::setFrameBottom(ui::View& view, double bottom)
{
    changeFrame(view, [&](ui::Rect& f) { f.origin.y = bottom - f.size.height; });
}

bool ViewConvenience::containsSubView(const ui::View& view, const ui::View* subview)
{
    for (const auto& child : view.subviews())
        if (child.get() == subview)
            return true;
    return false;
}

bool ViewConvenience::containsSubViewOfClassType(const ui::View& view, const std::type_info& type)
{
    // typeid of the dereferenced child gives its run-time class, so a derived view is not found by
    // asking for its base.
    for (const auto& child : view.subviews())
        if (std::type_index(typeid(*child)) == std::type_index(type))
            return true;
    return false;
}

void ViewConvenience::removeAllSubViews(ui::View& view)
{
    const auto children = view.subviews(); // removing changes the list
    for (const auto& child : children)
        child->removeFromSuperview();
}

std::shared_ptr<ui::View> ViewConvenience::drawLineWithRect(
    ui::View& view, const ui::Rect& rect, const ui::Color& color, ui::AutoresizingMask mask)
{
    auto line = std::make_shared<ui::View>(rect);
    line->setBackgroundColor(color);
    line->setAutoresizingMask(mask);
    view.addSubview(line);
    return line;
}
