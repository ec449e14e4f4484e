#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Image;
class NavigationBar;
class NavigationController;
class ViewController;
} // namespace ui

// Operations every screen shares: the client's bar look, the back item, the right items,
// keyboard dismissal and the font hook. Screens call them from their own set-up.
class ViewControllerCustom {
public:
    static constexpr double kBackItemWidth = 42;
    static constexpr double kBackItemHeight = 40;
    static constexpr double kBackItemSpace = -17;
    static constexpr double kRightItemSpace = -12;
    static constexpr double kRightTextItemWidth = 60;

    // Pops the screen from its navigation container, animated.
    static void goBack(ui::ViewController& screen);

    // The back item on the left of the screen's bar, replacing whatever was there: a
    // fixed space of -17 points, then a 42 x 40 button with the "icon_back" picture above
    // it (taps go through the picture to the button). A tap runs goBack, or the action.
    static void createBackItem(ui::ViewController& screen);
    static void createBackItem(ui::ViewController& screen, std::function<void()> action);
    template <class T> static void createBackItem(T& screen, void (T::*action)())
    {
        createBackItem(screen, bind(screen, action));
    }

    // An item on the right of the bar, replacing whatever was there; the button is
    // returned so that the caller can change it later.
    static std::shared_ptr<ui::Button> createRightItemWithImage(
        ui::ViewController& screen, std::shared_ptr<ui::Image> image, std::function<void()> action);
    template <class T>
    static std::shared_ptr<ui::Button> createRightItemWithImage(
        T& screen, std::shared_ptr<ui::Image> image, void (T::*action)())
    {
        return createRightItemWithImage(screen, std::move(image), bind(screen, action));
    }
    static std::shared_ptr<ui::Button> createRightItemWithTitle(
        ui::ViewController& screen, const std::string& title, std::function<void()> action);
    template <class T>
    static std::shared_ptr<ui::Button> createRightItemWithTitle(T& screen, const std::string& title, void (T::*action)())
    {
        return createRightItemWithTitle(screen, title, bind(screen, action));
    }

    // The client's bar look on the screen's own navigation controller: bar colour 49, 49,
    // 49, white bold 17-point titles, white items, no images, and a 1-point line of 21,
    // 21, 21 along the bar's bottom edge (each call adds one). Also sets, process-wide,
    // black bar-item tint and back-button titles moved out of sight.
    static void customNavItem(ui::ViewController& screen);
    // The same look on another navigation controller, keeping its images, without the line.
    static void customNavItem(ui::ViewController& screen, ui::NavigationController& navigation);
    // The look of customNavItem without the line.
    static void customRightNav(ui::ViewController& screen);

    // Pieces of the bar look, shared with the base screens: the bar colour, white bold
    // 17-point titles, the bar's item colour, and process-wide the bar items' tint and
    // back-button titles out of sight.
    static void applyBarLook(ui::NavigationBar& bar, ui::Color barItemTint);
    // Empty shadow and background images, so the plain bar colour shows.
    static void clearBarImages(ui::NavigationBar& bar);
    // A 1-point line of 21, 21, 21 along the bar's bottom edge.
    static void addBottomLine(ui::NavigationBar& bar);

    // Ends editing in the screen's view.
    static void removeKeyboard(ui::ViewController& screen);
    // A tap anywhere on the screen's view ends editing.
    static void addGestureForKeyboardDismiss(ui::ViewController& screen);
    // The font unchanged (none stays none).
    static std::optional<ui::Font> adjustFont(ui::ViewController& screen, std::optional<ui::Font> font);

private:
    // A screen's own operation as an action that does not keep the screen alive.
    template <class T> static std::function<void()> bind(T& screen, void (T::*action)())
    {
        ui::DelegateRef<T> ref(&screen);
        return [ref, action] {
            if (auto target = ref.lock())
                (target.get()->*action)();
        };
    }
};
