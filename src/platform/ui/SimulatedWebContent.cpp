/*
 * Plays a page load as a small state machine driven by its caller and by the client's policy
 * answers. A load is recorded, then begin() posts the action policy question to the main run loop;
 * an allowed answer makes the navigation provisional, respond() asks the response policy and
 * commits it, and finishing or failing returns the stage to None. Deferred callbacks hold a weak
 * pointer and check it first, so the object must be owned by a shared_ptr for any of them to take
 * effect.
 */
#include "platform/ui/SimulatedWebContent.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/WebContentClient.h"
#include "platform/ui/WebView.h"

#include <atomic>

namespace ui {

namespace {
// Shared by all instances and read when a policy answer arrives, so a change also affects
// navigations still waiting for theirs.
std::atomic<bool> finishAutomatically{false};
const char* kCancelled = "cancelled";
} // namespace

SimulatedWebContent* SimulatedWebContent::of(WebView& webView)
{
    return dynamic_cast<SimulatedWebContent*>(&webView.content());
}

void SimulatedWebContent::setLoadsFinishAutomatically(bool automatic) { finishAutomatically = automatic; }

std::optional<WebNavigation> SimulatedWebContent::currentNavigation() const
{
    // A navigation still waiting for its action policy is not reported, because begin() leaves the
    // stage alone until the client allows it.
    if (stage_ == Stage::None)
        return std::nullopt;
    return navigation_;
}

WebNavigation SimulatedWebContent::load(const foundation::URLRequest& request)
{
    assertMainThread();
    loads_.push_back({Load::Kind::Request, request, {}, {}});
    return begin(request, WebNavigationType::Other);
}

WebNavigation SimulatedWebContent::loadFileURL(const std::string& url, const std::string& readAccessURL)
{
    assertMainThread();
    foundation::URLRequest request{url};
    loads_.push_back({Load::Kind::FileURL, request, {}, readAccessURL});
    return begin(request, WebNavigationType::Other);
}

WebNavigation SimulatedWebContent::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    assertMainThread();
    foundation::URLRequest request{baseURL.empty() ? "about:blank" : baseURL};
    loads_.push_back({Load::Kind::HTMLString, request, html, baseURL});
    return begin(request, WebNavigationType::Other);
}

WebNavigation SimulatedWebContent::reload()
{
    assertMainThread();
    // With no committed page there is nothing to reload: the caller gets a default navigation, and
    // no load is recorded.
    if (committedURL_.empty())
        return {};
    // lastRequest_ belongs to the last navigation that started, which may have failed before
    // committing. If page A committed and B then failed, the request is B's, so the address is put
    // back to A's while the other request settings are kept.
    foundation::URLRequest request = lastRequest_;
    request.url = committedURL_;
    loads_.push_back({Load::Kind::Reload, request, {}, {}});
    return begin(request, WebNavigationType::Reload);
}

WebNavigation SimulatedWebContent::begin(const foundation::URLRequest& request, WebNavigationType type)
{
    // The id is used up before the policy is asked, so a refused navigation leaves a gap in the
    // numbering.
    WebNavigation navigation{nextId_++, request.url};
    WebNavigationAction action{request, type, WebFrameInfo::mainFrame(committedURL_), true};
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    // The engine asks for the policy after the call that started the navigation returns.
    foundation::RunLoop::main().post([weak, navigation, action] {
        auto self = weak.lock();
        if (!self || !self->client_)
            return;
        self->client_->decideActionPolicy(action, [weak, navigation, action](WebNavigationActionPolicy policy) {
            auto self = weak.lock();
            if (!self || !self->client_ || policy != WebNavigationActionPolicy::Allow)
                return;
            if (self->stage_ != Stage::None) // the new navigation replaces the one in progress
                self->stopLoading();
            // This must follow stopLoading(), which reports the old navigation's failure and then
            // leaves stage_ and navigation_ cleared. It must also precede the callback below, so
            // that a client calling currentNavigation() from it finds the new navigation.
            self->navigation_ = navigation;
            self->stage_ = Stage::Provisional;
            self->lastRequest_ = action.request;
            self->client_->didStartProvisionalNavigation(navigation);
            self->progress(0.1);
            // Finishing is posted as a separate task, so the client's start callback returns
            // first. By the time it runs the navigation may have ended or been replaced, hence the
            // comparison with the captured one.
            if (finishAutomatically)
                foundation::RunLoop::main().post([weak, navigation] {
                    auto self = weak.lock();
                    if (self && self->stage_ != Stage::None && self->navigation_ == navigation)
                        self->finishLoading();
                });
        });
    });
    return navigation;
}

void SimulatedWebContent::respond(int statusCode, const std::string& mimeType)
{
    assertMainThread();
    if (stage_ != Stage::Provisional || !client_)
        return;
    // The client may answer later, so the navigation is copied and compared again in the callback.
    // An answer for a replaced, failed or already committed navigation is dropped.
    WebNavigation navigation = navigation_;
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    client_->decideResponsePolicy({navigation.url, statusCode, mimeType, true},
        [weak, navigation](WebNavigationResponsePolicy policy) {
            auto self = weak.lock();
            if (!self || !self->client_ || self->stage_ != Stage::Provisional || !(self->navigation_ == navigation))
                return;
            if (policy != WebNavigationResponsePolicy::Allow) {
                // The stage is still Provisional here, as failProvisionalLoad() requires, so a
                // refused response reaches the client as a provisional failure.
                self->failProvisionalLoad("Frame load interrupted");
                return;
            }
            self->stage_ = Stage::Committed;
            // This flag and the address outlive the navigation: endNavigation() leaves both, so a
            // later failed load still has the earlier page to reload.
            self->committed_ = true;
            self->committedURL_ = navigation.url;
            self->client_->didCommitNavigation(navigation);
            self->progress(0.5);
        });
}

void SimulatedWebContent::finishLoading()
{
    assertMainThread();
    if (stage_ == Stage::Provisional)
        respond();
    // The stage is tested again because respond() commits only once the client allows the
    // response. If that answer is refused or still pending, this call ends here, and a pending
    // load needs another finishLoading() after the answer.
    if (stage_ != Stage::Committed || !client_)
        return;
    // Copied because endNavigation() clears the member. Clearing first means that the client
    // already finds no navigation in progress when it hears of full progress and the finish.
    WebNavigation navigation = navigation_;
    endNavigation();
    progress(1.0);
    client_->didFinishNavigation(navigation);
}

void SimulatedWebContent::failProvisionalLoad(const std::string& error)
{
    assertMainThread();
    // Before the commit a failure belongs here, afterwards to failLoad(); each ignores the other's
    // stage, so one navigation cannot be reported as failed in both ways.
    if (stage_ != Stage::Provisional || !client_)
        return;
    WebNavigation navigation = navigation_;
    endNavigation();
    progress(1.0);
    client_->didFailProvisionalNavigation(navigation, error);
}

void SimulatedWebContent::failLoad(const std::string& error)
{
    assertMainThread();
    if (stage_ != Stage::Committed || !client_)
        return;
    WebNavigation navigation = navigation_;
    endNavigation();
    progress(1.0);
    client_->didFailNavigation(navigation, error);
}

void SimulatedWebContent::stopLoading()
{
    assertMainThread();
    // The stage picks which failure the client hears; with no started navigation, nothing is sent.
    if (stage_ == Stage::Provisional)
        failProvisionalLoad(kCancelled);
    else if (stage_ == Stage::Committed)
        failLoad(kCancelled);
}

void SimulatedWebContent::endNavigation()
{
    stage_ = Stage::None;
    navigation_ = {};
}

void SimulatedWebContent::progress(double value)
{
    if (client_)
        client_->estimatedProgressDidChange(value);
}

void SimulatedWebContent::navigate(const std::string& url, WebNavigationType type)
{
    assertMainThread();
    foundation::URLRequest request{url};
    // Unlike load(), this adds nothing to loads_, which holds just the operations asked for
    // through the load and reload calls.
    begin(request, type);
}

void SimulatedWebContent::postMessage(const std::string& name, const nlohmann::json& body, const WebFrameInfo& frame)
{
    // Pages post from their own thread; the handler hears it on the main queue.
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    // Everything is captured by value, since the caller's references may be gone when the task
    // runs.
    foundation::RunLoop::main().post([weak, name, body, frame] {
        if (auto self = weak.lock(); self && self->client_)
            self->client_->didReceiveScriptMessage(name, body, frame);
    });
}

void SimulatedWebContent::challenge(const WebAuthenticationChallenge& challenge)
{
    assertMainThread();
    if (!client_)
        return;
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    client_->receiveAuthenticationChallenge(challenge, [weak](WebAuthChallengeDisposition answer) {
        // Answers are stored as they arrive, so if the client defers some, their order is that of
        // the answers and not of the challenges.
        if (auto self = weak.lock())
            self->challengeAnswers_.push_back(answer);
    });
}

void SimulatedWebContent::runAlert(const std::string& message)
{
    assertMainThread();
    if (!client_)
        return;
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    client_->runAlertPanel(message, WebFrameInfo::mainFrame(committedURL_), [weak] {
        if (auto self = weak.lock())
            self->panelResults_.push_back(nullptr);
    });
}

void SimulatedWebContent::runConfirm(const std::string& message)
{
    assertMainThread();
    if (!client_)
        return;
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    client_->runConfirmPanel(message, WebFrameInfo::mainFrame(committedURL_), [weak](bool answer) {
        if (auto self = weak.lock())
            self->panelResults_.push_back(answer);
    });
}

void SimulatedWebContent::runPrompt(const std::string& prompt, const std::string& defaultText)
{
    assertMainThread();
    if (!client_)
        return;
    std::weak_ptr<SimulatedWebContent> weak = weak_from_this();
    client_->runTextInputPanel(prompt, defaultText, WebFrameInfo::mainFrame(committedURL_),
        [weak](const std::optional<std::string>& text) {
            // An empty text and no text stay distinct: the first is recorded as an empty JSON
            // string, the second as null.
            if (auto self = weak.lock())
                self->panelResults_.push_back(text ? nlohmann::json(*text) : nlohmann::json(nullptr));
        });
}

void SimulatedWebContent::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    assertMainThread();
    // Recorded before the responder runs, so a responder that looks at evaluatedScripts() already
    // finds its own script there.
    scripts_.push_back(script);
    nlohmann::json result = responder_ ? responder_(script) : nlohmann::json(nullptr);
    // The result is computed at once but delivered in a later task. The task holds no reference to
    // this object, so the completion runs even if the object is destroyed meanwhile.
    if (completion)
        foundation::RunLoop::main().post([completion = std::move(completion), result] { completion(result, std::nullopt); });
}

} // namespace ui
