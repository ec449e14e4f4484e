#pragma once

#include <functional>
#include <optional>

namespace ui {
class ViewController;
}

// From system version 13 on, every screen presented modally covers the whole screen
// instead of the platform's sheet, except the classes whose default says otherwise
// (image pickers and alert controllers); any single screen may opt in or out. The rule
// runs before every presentation of the process once installed.
class ViewControllerLLUtils {
public:
    // Puts the rule before every presentation (again, when called again).
    static void install();

    // The screen's own value when set, else its class's default.
    static bool LL_automaticallySetModalPresentationStyle(const ui::ViewController& screen);
    // From then on the screen answers the value, whatever its class's default.
    static void setLL_automaticallySetModalPresentationStyle(ui::ViewController& screen, bool value);
    // The default of the screen's class: the most recently registered class default that
    // the screen is an instance of, else YES.
    static bool classDefault(const ui::ViewController& screen);
    // A screen class answers its own default (it and its subclasses).
    template <class T> static void setClassDefault(bool value)
    {
        addClassDefault([](const ui::ViewController& screen) { return dynamic_cast<const T*>(&screen) != nullptr; },
            value);
    }

    // The interposed step: on system version 13 or later, a presented screen whose value
    // is YES is set to full screen; its style is otherwise left as it is.
    static void LL_presentViewController(ui::ViewController& presenter, ui::ViewController& presented);

private:
    static void addClassDefault(std::function<bool(const ui::ViewController&)> isInstance, bool value);
};
