#pragma once

#include <any>

namespace ui {
class Control;
}

// One value attached to a control, kept as long as the control lives. Main thread.
class ControlCategory {
public:
    // Empty when nothing is attached.
    static std::any OrderTags(const ui::Control& control);
    // An empty value detaches.
    static void setOrderTags(ui::Control& control, std::any value);
};
