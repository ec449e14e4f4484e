#pragma once

#include <memory>

typedef struct _cairo cairo_t;

namespace ui {

class Image;
class Layer;
class View;
class Window;

// Draws view trees into pictures with cairo (and pango for text): backgrounds with their
// corner radii, clipping to bounds, borders, shadows, alpha, transforms, layer contents,
// free-standing sublayers (shape layers with their paths), masks, the standard views'
// looks and every view's own drawRect, then the subviews in order. Hidden views, and
// views whose alpha is nearly 0, are left out. Trees are laid out first. Main thread.
class Renderer {
public:
    // The view's bounds as a picture: the view itself at the origin, without its own
    // position and transform; transparent where nothing is drawn. Scale 0 takes the
    // screen's.
    static std::shared_ptr<Image> renderView(View& view, double scale = 0);
    // A window as it is, whether it shows or not.
    static std::shared_ptr<Image> renderWindow(Window& window, double scale = 0);
    // The screen: every visible window from the back, over black.
    static std::shared_ptr<Image> renderScreen(double scale = 0);
    // Draws the view into a cairo drawing whose user space is the view's bounds' space.
    static void drawView(cairo_t* cr, View& view);
    // A free-standing layer in its own bounds' space.
    static void drawLayer(cairo_t* cr, const Layer& layer);
};

} // namespace ui
