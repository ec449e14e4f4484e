#pragma once

#include "platform/ui/WebContent.h"

#include <deque>
#include <memory>
#include <vector>

namespace ui {

class WebView;

// The stand-in page engine. It renders nothing: it records every load and every script
// evaluated, in order, and lets tests and the driver play the page's part: answer and
// finish or fail a load, tap a link, post a message, open a script panel. Navigations run
// through the client's policy decisions as a real engine's would. Main thread only.
class SimulatedWebContent : public WebContent, public std::enable_shared_from_this<SimulatedWebContent> {
public:
    struct Load {
        enum class Kind { Request, FileURL, HTMLString, Reload };
        Kind kind = Kind::Request;
        foundation::URLRequest request; // the address, and for a request its policy and time-out
        std::string html; // an HTML string's text
        std::string baseURL; // an HTML string's base, a file's read access
    };
    using ScriptResponder = std::function<nlohmann::json(const std::string& script)>;

    // The stand-in behind a web view; none when another engine is behind it.
    static SimulatedWebContent* of(WebView& webView);
    // When set, every allowed navigation commits and finishes on its own on the main
    // queue, as if every server answered (the driver; tests of screens that only need a
    // loaded page).
    static void setLoadsFinishAutomatically(bool automatic);

    // Recorded operations.
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    // The document's address once a navigation committed; empty before.
    const std::string& committedURL() const { return committedURL_; }
    // The navigation in progress, if any: started and not yet finished or failed.
    std::optional<WebNavigation> currentNavigation() const;
    bool isCommitted() const { return committed_; }

    // The page's part. Each acts on the navigation in progress and does nothing without one.
    // The server answered: the response policy is asked; allowed, the page commits.
    void respond(int statusCode = 200, const std::string& mimeType = "text/html");
    // The page loaded completely (answering first when it has not been answered).
    void finishLoading();
    // The load failed before the page committed, or after it.
    void failProvisionalLoad(const std::string& error);
    void failLoad(const std::string& error);
    // The user or the page starts a navigation in the main frame (a tapped link by default).
    void navigate(const std::string& url, WebNavigationType type = WebNavigationType::LinkActivated);
    // A script message from a frame of the page; names without a handler are dropped.
    void postMessage(const std::string& name, const nlohmann::json& body, const WebFrameInfo& frame);
    // A server of the page challenges the client; the answers are recorded in order.
    void challenge(const WebAuthenticationChallenge& challenge);
    const std::vector<WebAuthChallengeDisposition>& challengeAnswers() const { return challengeAnswers_; }
    // The page's script panels; what the page got back is recorded in order: null for an
    // alert, a boolean for a confirm, the text or null for a prompt.
    void runAlert(const std::string& message);
    void runConfirm(const std::string& message);
    void runPrompt(const std::string& prompt, const std::string& defaultText = "");
    const std::vector<nlohmann::json>& panelResults() const { return panelResults_; }
    // What scripts evaluate to; null without a responder.
    void setScriptResponder(ScriptResponder responder) { responder_ = std::move(responder); }

    // WebContent
    void setClient(WebContentClient* client) override { client_ = client; }
    WebNavigation load(const foundation::URLRequest& request) override;
    WebNavigation loadFileURL(const std::string& url, const std::string& readAccessURL) override;
    WebNavigation loadHTMLString(const std::string& html, const std::string& baseURL) override;
    WebNavigation reload() override;
    void stopLoading() override;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;

private:
    enum class Stage { None, Deciding, Provisional, Committed };
    WebNavigation begin(const foundation::URLRequest& request, WebNavigationType type);
    void progress(double value);
    void endNavigation();

    WebContentClient* client_ = nullptr;
    std::vector<Load> loads_;
    std::vector<std::string> scripts_;
    std::vector<nlohmann::json> panelResults_;
    std::vector<WebAuthChallengeDisposition> challengeAnswers_;
    ScriptResponder responder_;
    WebNavigation navigation_;
    Stage stage_ = Stage::None;
    bool committed_ = false;
    std::string committedURL_;
    foundation::URLRequest lastRequest_;
    uint64_t nextId_ = 1;
};

} // namespace ui
