#pragma once

#include "platform/ui/Color.h"

#include <optional>

namespace ui {

// The process-wide keyboard helper that keeps the editing field above the keyboard and
// adds a toolbar over it: only its switch and the toolbar's tint are kept here, for the
// screens that set them. Main thread.
class KeyboardManager {
public:
    static KeyboardManager& shared();

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    std::optional<Color> toolbarTintColor() const { return toolbarTint_; }
    void setToolbarTintColor(std::optional<Color> color) { toolbarTint_ = color; }
    void reset()
    {
        enabled_ = true;
        toolbarTint_.reset();
    }

private:
    KeyboardManager() = default;
    bool enabled_ = true;
    std::optional<Color> toolbarTint_;
};

} // namespace ui
