#pragma once

#include <string>

namespace ui {
class View;
}

// The loading indicator that any view can show: the shared spinner with the shared label
// beside it, placed by the main screen's size (in the view's own coordinates).
class UIViewLoading {
public:
    static void showLoadingViewWithText(ui::View& view, const std::string& text);
    static void initActivitytitle(ui::View& view, const std::string& text);
    static void dismissLoadingView(ui::View& view);
    // An image view, a spinner or a spinning indicator stops itself; any other view hides
    // the shared label, clears its text and stops the shared spinner, which stay where
    // they are.
    static void stopAnimating(ui::View& view);
};
