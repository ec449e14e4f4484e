#pragma once

#include <memory>
#include <string>

namespace ui {
class ProgressOverlay;
class View;
class ViewController;
} // namespace ui

// Toasts of the call manager: a warning as plain text for 1 s, an error with the error
// picture for 3 s. Each call lays a new overlay over the view and returns it. Texts come
// localised.
class TotastView {
public:
    // The sign-in screen, whose own progress overlay an error toast hides first.
    class SpinnerScreen {
    public:
        virtual ~SpinnerScreen() = default;
        // The overlay shown while signing in; may be none.
        virtual const std::shared_ptr<ui::ProgressOverlay>& HUD() const = 0;
    };

    static constexpr double toastDuration = 1.0;
    static constexpr double errorDuration = 3.0;

    static std::shared_ptr<ui::ProgressOverlay> showToast(const std::string& text, ui::View& view);
    // First hides the sign-in screen's progress overlay when the sign-in screen is the
    // controller on top.
    static std::shared_ptr<ui::ProgressOverlay> showToastErrorImg(const std::string& text, ui::View& view);
    // The same, with the sign-in test made on the controller, over its view.
    static std::shared_ptr<ui::ProgressOverlay> showToastErrorImg(
        const std::string& text, ui::ViewController& controller);
};
