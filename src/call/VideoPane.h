#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class View;
} // namespace ui

// Geometry of the video call screen's picture-in-picture panes, from the screen's size.
struct PipGeometry {
    static constexpr double kRatio = 16.0 / 9.0;
    static constexpr double kBottom = 30;
    static constexpr double kGap = 10;

    double width = 0;  // long side of the screen
    double height = 0; // short side
    double margin = 0; // half of the width beyond 16:9
    ui::Size thumb;    // thumbnail size
    double right = 0;  // corner slot's right edge, from the screen's right edge

    // w and h are taken as the long and the short side as given (landscape during a call).
    static PipGeometry of(double w, double h);
    static PipGeometry ofScreen();
    // A thumbnail whose right edge lies `extra` points further left than the corner slot.
    ui::Rect slot(double extra = 0) const;
    ui::Rect full() const;
};

// A pane's hide button: small, round, at the content view's top-left corner; posts `name`.
std::shared_ptr<ui::Button> makePaneHideButton(const std::string& name);

// Pins a pane's content view to the pane's own size and centre, or to the screen's.
void pinContent(ui::View& pane, ui::View& content, bool toScreen = false);
