#pragma once

#include "platform/foundation/URLRequest.h"
#include "platform/ui/WebNavigation.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace ui {

class WebContentClient;

// The engine behind a web view: it loads pages, runs their scripts and reports back to
// its client. The stand-in is SimulatedWebContent; a rendering engine can take its place
// without a change to the web view's users.
class WebContent {
public:
    using ScriptCompletion = std::function<void(const nlohmann::json& result, const std::optional<std::string>& error)>;

    virtual ~WebContent() = default;
    virtual void setClient(WebContentClient* client) = 0;
    // Each returns the navigation that was started (id 0 when none was).
    virtual WebNavigation load(const foundation::URLRequest& request) = 0;
    virtual WebNavigation loadFileURL(const std::string& url, const std::string& readAccessURL) = 0;
    virtual WebNavigation loadHTMLString(const std::string& html, const std::string& baseURL) = 0;
    virtual WebNavigation reload() = 0;
    virtual void stopLoading() = 0;
    virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion) = 0;
};

} // namespace ui
