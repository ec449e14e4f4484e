#pragma once

#include "platform/ui/WebFrameInfo.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

class WebView;

// Shows the panels a page's script asks for. Each completion must be called exactly
// once; the page waits until it is. Without a delegate the platform answers at once: the
// alert is dismissed, the confirm declined and the prompt cancelled.
class WebUIDelegate {
public:
    virtual ~WebUIDelegate() = default;

    virtual void runJavaScriptAlertPanel(WebView& webView, const std::string& message, const WebFrameInfo& frame,
        std::function<void()> completion)
    {
        completion();
    }
    virtual void runJavaScriptConfirmPanel(WebView& webView, const std::string& message, const WebFrameInfo& frame,
        std::function<void(bool)> completion)
    {
        completion(false);
    }
    virtual void runJavaScriptTextInputPanel(WebView& webView, const std::string& prompt, const std::string& defaultText,
        const WebFrameInfo& frame, std::function<void(const std::optional<std::string>&)> completion)
    {
        completion(std::nullopt);
    }
};

} // namespace ui
