/*
 * Keeps the open alerts in order and drives their visibility through hide() and showInternal(). A
 * push hides the older alerts before the new one appears, and a pop brings back the newest one
 * left.
 */
#include "controls/KWAlertViewStack.h"

#include "controls/KWAlertView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/View.h"

#include <algorithm>

KWAlertViewStack& KWAlertViewStack::sharedInstance()
{
    static KWAlertViewStack stack;
    return stack;
}

bool KWAlertViewStack::contains(const KWAlertView* alertView) const
{
    return std::any_of(alertViews_.begin(), alertViews_.end(), [&](const auto& a) { return a.get() == alertView; });
}

void KWAlertViewStack::push(const std::shared_ptr<KWAlertView>& alertView)
{
    ui::assertMainThread();
    auto keep = alertViews_;
    // Walks a copy, so a change to the stack during hide() cannot upset the loop.
    for (const auto& alert : keep) {
        if (alert == alertView)
            return;
        alert->hide();
    }
    alertViews_.push_back(alertView);
    alertView->showInternal();
}

void KWAlertViewStack::pop(const std::shared_ptr<KWAlertView>& alertView)
{
    ui::assertMainThread();
    alertView->hide();
    alertViews_.erase(std::remove(alertViews_.begin(), alertViews_.end(), alertView), alertViews_.end());
    if (alertViews_.empty())
        return;
    auto last = alertViews_.back();
    // Popping A from [A, B] leaves B in its window, so B is not shown twice.
    if (last->isViewLoaded() && !last->view()->window())
        last->showInternal();
}
