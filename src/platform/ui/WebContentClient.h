/*
 * Carries a page's events and questions from the engine to the web view, which implements it and
 * passes them on to its delegates and script message handlers. Events return nothing, while policy
 * decisions, authentication challenges and script panels come with a callback, so their answer may
 * arrive after the call has returned. An engine gets its client through WebContent::setClient, and
 * WebView withdraws itself with null when it is destroyed.
 */
#pragma once

#include "platform/ui/WebFrameInfo.h"
#include "platform/ui/WebNavigation.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace ui {

// What a page's engine tells the web view it renders for, on the main thread.
class WebContentClient {
public:
    virtual ~WebContentClient() = default;
    virtual void decideActionPolicy(const WebNavigationAction& action, std::function<void(WebNavigationActionPolicy)> decide) = 0;
    virtual void decideResponsePolicy(const WebNavigationResponse& response, std::function<void(WebNavigationResponsePolicy)> decide) = 0;
    virtual void didStartProvisionalNavigation(const WebNavigation& navigation) = 0;
    virtual void didCommitNavigation(const WebNavigation& navigation) = 0;
    virtual void didFinishNavigation(const WebNavigation& navigation) = 0;
    virtual void didFailProvisionalNavigation(const WebNavigation& navigation, const std::string& error) = 0;
    virtual void didFailNavigation(const WebNavigation& navigation, const std::string& error) = 0;
    // Repeating a value does no harm: WebView passes one on only when it differs from the last.
    virtual void estimatedProgressDidChange(double progress) = 0;
    virtual void receiveAuthenticationChallenge(
        const WebAuthenticationChallenge& challenge, std::function<void(WebAuthChallengeDisposition)> answer) = 0;
    virtual void didReceiveScriptMessage(const std::string& name, const nlohmann::json& body, const WebFrameInfo& frame) = 0;
    virtual void runAlertPanel(const std::string& message, const WebFrameInfo& frame, std::function<void()> done) = 0;
    virtual void runConfirmPanel(const std::string& message, const WebFrameInfo& frame, std::function<void(bool)> done) = 0;
    // An empty optional means the prompt was cancelled, which is not the same as an accepted empty
    // string.
    virtual void runTextInputPanel(const std::string& prompt, const std::string& defaultText, const WebFrameInfo& frame,
        std::function<void(const std::optional<std::string>&)> done) = 0;
};

} // namespace ui
