/*
 * Keeps the progress within its range, reports it in descriptions and turns touches off in both
 * constructors.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cstdio>

namespace ui {

ProgressView::ProgressView() : View(Rect(0, 0, 0, 2)) { setUserInteractionEnabled(false); }

ProgressView::ProgressView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// Clamped, so 1.5 is stored as 1 and -0.2 as 0.
void ProgressView::setProgress(double progress, bool) { progress_ = std::clamp(progress, 0.0, 1.0); }

void ProgressView::describe(std::vector<std::string>& out) const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "progress=%g", progress_);
    out.push_back(buf);
    View::describe(out);
}

} // namespace ui
