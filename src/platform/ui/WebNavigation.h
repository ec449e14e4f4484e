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

// A server of the page asks who the client is or whether its certificate is taken: the
// protection space (host, port and method, such as "NSURLAuthenticationMethodServerTrust").
struct WebAuthenticationChallenge {
    std::string host;
    int port = 443;
    std::string authenticationMethod;
};
// How a challenge is answered; the default handling validates a server's certificate
// chain and host name as every other connection does.
enum class WebAuthChallengeDisposition { UseCredential = 0, PerformDefaultHandling = 1, CancelAuthenticationChallenge = 2, RejectProtectionSpace = 3 };

// The answer to a navigation's request, before the page commits.
struct WebNavigationResponse {
    std::string url;
    int statusCode = 200;
    std::string mimeType = "text/html";
    bool isForMainFrame = true;
};

} // namespace ui
