#pragma once

namespace ui {
class TabBar;
}

// Red dots on a four-tab bar: a 10 x 10 dot in 240, 72, 72, tagged 888 + the tab's index,
// near the top right of the tab's picture.
class UITabBarLittleRedDotBadge {
public:
    static constexpr int kDotTagBase = 888;
    static constexpr double kDotSize = 10;

    // The tab's dot, replacing any it had.
    static void showBadgeOnItemIndex(ui::TabBar& bar, int index);
    // Every view of the bar tagged for the tab goes.
    static void hideBadgeOnItemIndex(ui::TabBar& bar, int index);
    static void removeBadgeOnItemIndex(ui::TabBar& bar, int index);
};
