#pragma once

#include "platform/ui/UserContentController.h"

#include <memory>

namespace ui {

// How a web view is set up when it is made. The web view keeps a copy: its preferences
// are fixed from then on, while the content controller stays shared, so handlers can still
// be added and removed.
struct WebViewConfiguration {
    struct Preferences {
        double minimumFontSize = 0;
        bool javaScriptEnabled = true;
        bool javaScriptCanOpenWindowsAutomatically = false;
    };

    Preferences preferences;
    std::shared_ptr<UserContentController> userContentController = std::make_shared<UserContentController>();
};

} // namespace ui
