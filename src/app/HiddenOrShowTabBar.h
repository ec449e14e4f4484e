#pragma once

namespace ui {
class ViewController;
}

// Hides and shows the tab bar under a screen that wants the whole height (the meetings
// page), growing or shrinking the tab container's content by one standard bar.
class HiddenOrShowTabBar {
public:
    static void hiddenTabBar(ui::ViewController& screen);
    static void showTabBar(ui::ViewController& screen);
};
