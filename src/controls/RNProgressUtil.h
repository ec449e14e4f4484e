#pragma once

#include <memory>
#include <string>

namespace ui {
class ProgressOverlay;
class View;
} // namespace ui

// Short messages of the screens: a plain text for 2 s, a text with a success or error
// icon for 0.7 s. Each call lays a new overlay over the view (the front-most window when
// none is given), which leaves the view when it hides. Texts come localised.
class RNProgressUtil {
public:
    static constexpr double messageDuration = 2.0;
    static constexpr double iconDuration = 0.7;

    static std::shared_ptr<ui::ProgressOverlay> showOnlyMsg(const std::string& text, ui::View& view);
    static std::shared_ptr<ui::ProgressOverlay> show(const std::string& text, const std::string& icon, ui::View* view);
    static std::shared_ptr<ui::ProgressOverlay> showSuccess(const std::string& text);
    static std::shared_ptr<ui::ProgressOverlay> showSuccess(const std::string& text, ui::View& view);
    static std::shared_ptr<ui::ProgressOverlay> showError(const std::string& text);
    static std::shared_ptr<ui::ProgressOverlay> showError(const std::string& text, ui::View& view);
};
