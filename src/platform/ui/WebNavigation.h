#pragma once

#include "platform/foundation/URLRequest.h"
#include "platform/ui/WebFrameInfo.h"

#include <cstdint>
#include <string>

namespace ui {

// One navigation of a web view, from its start to its finish or failure.
struct WebNavigation {
    uint64_t id = 0; // 0: none (the navigation was not started)
    std::string url;
    bool operator==(const WebNavigation&) const = default;
};

enum class WebNavigationType { LinkActivated = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = -1 };
enum class WebNavigationActionPolicy { Cancel = 0, Allow = 1 };
enum class WebNavigationResponsePolicy { Cancel = 0, Allow = 1 };

// What asks for a navigation: the request, how it came about and the frames involved.
struct WebNavigationAction {
    foundation::URLRequest request;
    WebNavigationType navigationType = WebNavigationType::Other;
    WebFrameInfo sourceFrame;
    bool targetsMainFrame = true;
};

// The answer to a navigation's request, before the page commits.
struct WebNavigationResponse {
    std::string url;
    int statusCode = 200;
    std::string mimeType = "text/html";
    bool isForMainFrame = true;
};

} // namespace ui
