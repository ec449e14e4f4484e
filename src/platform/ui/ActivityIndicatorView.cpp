/*
 * Keeps a spinner's size, visibility and running flag in step: the style fixes the size, and
 * starting or stopping shows or hides the view. A new spinner is stopped and hidden until
 * startAnimating.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style)
{
    Size s = sizeThatFits({});
    setFrame(Rect(0, 0, s.width, s.height));
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setStyle(Style style)
{
    style_ = style;
    // The size changes about the centre: a 20-point spinner centred at (50, 50) that turns large
    // gets the frame (31.5, 31.5, 37, 37).
    Rect f = frame();
    Size s = sizeThatFits({});
    setFrame(Rect(f.midX() - s.width / 2, f.midY() - s.height / 2, s.width, s.height));
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    if (!animating_)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const
{
    if (style_ == Style::WhiteLarge || style_ == Style::Large)
        return {37, 37};
    return {20, 20};
}

void ActivityIndicatorView::describe(std::vector<std::string>& out) const
{
    out.push_back(animating_ ? "animating" : "stopped");
    View::describe(out);
}

} // namespace ui
