/*
 * Finds a tab's dot again by its tag alone, so no state is kept outside the bar. Showing removes
 * the old dot first, and repeated calls leave one.
 */
#include "app/UITabBarLittleRedDotBadge.h"

#include "platform/ui/Color.h"
#include "platform/ui/TabBar.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The dots are placed for four tabs, whatever the bar holds.
constexpr double kTabShare = 0.25;

} // namespace

void UITabBarLittleRedDotBadge::showBadgeOnItemIndex(ui::TabBar& bar, int index)
{
    removeBadgeOnItemIndex(bar, index);
    const ui::Rect frame = bar.frame();
    // On a bar 375 wide and 49 high, tab 1 gets x = 375 * 1.6 * 0.25 = 150 and y = 4.9 rounded up
    // to 5.
    auto dot = std::make_shared<ui::View>(ui::Rect(std::ceil(frame.width() * (index + 0.6) * kTabShare),
        std::ceil(frame.height() * 0.1), kDotSize, kDotSize));
    dot->setTag(kDotTagBase + index);
    dot->layer().setCornerRadius(kDotSize / 2);
    dot->setBackgroundColor(ui::Color::rgb255(240, 72, 72));
    bar.addSubview(dot);
}

void UITabBarLittleRedDotBadge::hideBadgeOnItemIndex(ui::TabBar& bar, int index) { removeBadgeOnItemIndex(bar, index); }

void UITabBarLittleRedDotBadge::removeBadgeOnItemIndex(ui::TabBar& bar, int index)
{
    // Collected first, because removing a view while looping would change the list being walked.
    std::vector<std::shared_ptr<ui::View>> dots;
    for (const auto& view : bar.subviews())
        if (view->tag() == kDotTagBase + index)
            dots.push_back(view);
    for (const auto& dot : dots)
        dot->removeFromSuperview();
}
