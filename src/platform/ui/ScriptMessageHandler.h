#pragma once

#include "platform/ui/WebFrameInfo.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ui {

class UserContentController;
class WebView;

// A message a page posted to a named handler: the body as the page gave it (a text, a
// number, an object...), the frame it came from and the web view.
struct ScriptMessage {
    std::string name;
    nlohmann::json body;
    WebFrameInfo frameInfo;
    WebView* webView = nullptr;
};

// Receives a page's messages on the main thread.
class ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    virtual void didReceiveScriptMessage(UserContentController& controller, const ScriptMessage& message) = 0;
};

} // namespace ui
