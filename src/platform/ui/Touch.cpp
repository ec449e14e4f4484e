/*
 * Keeps a finger's current and previous positions in window coordinates and converts them only
 * when asked, using the view's geometry at that moment. Without a view, or once the window is
 * gone, the unconverted position is returned.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/Window.h"

namespace ui {

Touch::Touch(const std::shared_ptr<Window>& window, Point locationInWindow, double timestamp, int tapCount)
    : location_(locationInWindow)
    , previous_(locationInWindow)
    , timestamp_(timestamp)
    , tapCount_(tapCount)
    , window_(window)
{
}

Point Touch::locationIn(const View* view) const
{
    auto w = window_.lock();
    if (!view || !w)
        return location_;
    return view->convertPointFrom(location_, w.get());
}

Point Touch::previousLocationIn(const View* view) const
{
    auto w = window_.lock();
    if (!view || !w)
        return previous_;
    return view->convertPointFrom(previous_, w.get());
}

void Touch::update(TouchPhase phase, Point locationInWindow, double timestamp)
{
    // The old location must be saved before it is overwritten, or previous and current would be
    // equal.
    previous_ = location_;
    location_ = locationInWindow;
    phase_ = phase;
    timestamp_ = timestamp;
}

TouchList Event::touchesFor(const View* view) const
{
    TouchList out;
    for (auto& t : touches_)
        if (t->view().get() == view)
            out.push_back(t);
    return out;
}

} // namespace ui
