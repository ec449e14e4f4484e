/*
 * Holds a page index within what the page count allows and turns a finished touch into a step of
 * one page. Both setters clamp without notifying; endTracking alone sends value changed, and just
 * when the index really moved.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(int pages)
{
    pages_ = std::max(pages, 0);
    // The inner max keeps the upper bound at 0 when there are no pages, since std::clamp needs low
    // <= high.
    current_ = std::clamp(current_, 0, std::max(pages_ - 1, 0));
}

void PageControl::setCurrentPage(int page) { current_ = std::clamp(page, 0, std::max(pages_ - 1, 0)); }

// Three pages give 16 * 3 - 9 + 16 = 55 points.
Size PageControl::sizeThatFits(Size) const { return {pages_ > 0 ? 16.0 * pages_ - 9 + 16 : 0.0, 37}; }

void PageControl::endTracking(const Touch* touch, const Event* event)
{
    if (!touch || pages_ < 2)
        return;
    Point p = touch->locationIn(this);
    if (!bounds().contains(p))
        return;
    int next = p.x >= bounds().midX() ? current_ + 1 : current_ - 1;
    next = std::clamp(next, 0, pages_ - 1);
    if (next == current_)
        return;
    current_ = next;
    sendActions(ControlEvent::ValueChanged, event);
}

void PageControl::describe(std::vector<std::string>& out) const
{
    out.push_back("page=" + std::to_string(current_) + "/" + std::to_string(pages_));
    Control::describe(out);
}

} // namespace ui
