#pragma once

#include "platform/ui/WebNavigation.h"

#include <functional>
#include <string>

namespace ui {

class WebView;

// Told about a web view's navigations on the main thread. A policy decision may be given
// later than the call, but exactly once; the defaults allow.
class WebNavigationDelegate {
public:
    virtual ~WebNavigationDelegate() = default;

    virtual void decidePolicyForNavigationAction(WebView& webView, const WebNavigationAction& action,
        std::function<void(WebNavigationActionPolicy)> decisionHandler)
    {
        decisionHandler(WebNavigationActionPolicy::Allow);
    }
    virtual void decidePolicyForNavigationResponse(WebView& webView, const WebNavigationResponse& response,
        std::function<void(WebNavigationResponsePolicy)> decisionHandler)
    {
        decisionHandler(WebNavigationResponsePolicy::Allow);
    }
    virtual void didStartProvisionalNavigation(WebView& webView, const WebNavigation& navigation) {}
    virtual void didCommitNavigation(WebView& webView, const WebNavigation& navigation) {}
    virtual void didFinishNavigation(WebView& webView, const WebNavigation& navigation) {}
    // Before the page committed (no answer, a refused certificate, a cancelled response)...
    virtual void didFailProvisionalNavigation(WebView& webView, const WebNavigation& navigation, const std::string& error) {}
    // ...and after it.
    virtual void didFailNavigation(WebView& webView, const WebNavigation& navigation, const std::string& error) {}
    // Answered exactly once; the default is the platform's default handling.
    virtual void didReceiveAuthenticationChallenge(WebView& webView, const WebAuthenticationChallenge& challenge,
        std::function<void(WebAuthChallengeDisposition)> completionHandler)
    {
        completionHandler(WebAuthChallengeDisposition::PerformDefaultHandling);
    }
};

} // namespace ui
