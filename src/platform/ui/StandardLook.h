#pragma once

namespace ui {

class GraphicsContext;
class View;

// How the renderer draws the standard views that do not draw themselves: labels' text,
// image views' pictures, buttons' background images, switches, sliders, progress bars,
// page dots, segmented controls, spinners and the backgrounds of navigation and tab bars.
// Each is drawn in the view's bounds' coordinates before the view's own drawRect.
class StandardLook {
public:
    static void draw(const View& view, GraphicsContext& context);
};

} // namespace ui
