/*
 * Forwards in two directions: loads and scripts go down to the engine in content_, and the
 * engine's reports come back through the private WebContentClient methods. Reports that change
 * loading_, url_ or progress_ store the new value before the delegate or observer is called, so
 * one that reads the view back sees the current state. Questions go to the navigation or UI
 * delegate with a callback wrapped by once(), or get a default answer immediately when there is no
 * delegate. The engine is chosen in the constructor and kept for the view's life.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SimulatedWebContent.h"

#include <mutex>

namespace ui {

namespace {
// Guards contentFactory, which is shared by all web views.
std::mutex factoryMutex;
WebView::ContentFactory contentFactory;

// A decision handler or panel completion that takes only its first answer.
template <class... Args>
std::function<void(Args...)> once(std::function<void(Args...)> answer)
{
    // The flag sits on the heap because copies of a std::function copy its captures: a delegate
    // may keep several copies, and they must agree on whether an answer was given. It is set
    // before the answer runs, so a second answer made from inside the first is dropped too. It is
    // a plain bool, so answers belong on one thread.
    auto done = std::make_shared<bool>(false);
    return [answer = std::move(answer), done](Args... args) {
        if (*done)
            return;
        *done = true;
        answer(args...);
    };
}
} // namespace

WebView::WebView(const Rect& frame, WebViewConfiguration configuration)
    : View(frame)
    , configuration_(std::move(configuration))
{
    // A caller may have set the controller to null; replacing it here gives users of
    // configuration() one to add handlers to.
    if (!configuration_.userContentController)
        configuration_.userContentController = std::make_shared<UserContentController>();
    {
        // The factory runs with the lock held, so it must not make another web view or call
        // setContentFactory, which would take the same mutex again. A factory that returns null
        // falls through to the simulated engine below.
        std::lock_guard lock(factoryMutex);
        if (contentFactory)
            content_ = contentFactory();
    }
    if (!content_)
        content_ = std::make_shared<SimulatedWebContent>();
    // The engine gets a plain pointer to this view, which the destructor has to take back.
    content_->setClient(this);
    scrollView_ = std::make_shared<ScrollView>(bounds());
    addSubview(scrollView_);
}

// The engine is shared and can outlive the view, for instance when the factory's owner also holds
// it. Clearing the client keeps it from reporting to a destroyed view.
WebView::~WebView() { content_->setClient(nullptr); }

void WebView::setContentFactory(ContentFactory factory)
{
    std::lock_guard lock(factoryMutex);
    contentFactory = std::move(factory);
}

WebNavigation WebView::loadRequest(const foundation::URLRequest& request)
{
    assertMainThread();
    return content_->load(request);
}

WebNavigation WebView::loadFileURL(const std::string& url, const std::string& readAccessURL)
{
    assertMainThread();
    return content_->loadFileURL(url, readAccessURL);
}

WebNavigation WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    assertMainThread();
    return content_->loadHTMLString(html, baseURL);
}

WebNavigation WebView::reload()
{
    assertMainThread();
    return content_->reload();
}

void WebView::stopLoading()
{
    assertMainThread();
    content_->stopLoading();
}

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    assertMainThread();
    if (!configuration_.preferences.javaScriptEnabled) {
        // The error is posted, not delivered here, so the completion does not run inside the
        // caller's own call. An empty completion is skipped because calling an empty std::function
        // throws.
        if (completion)
            foundation::RunLoop::main().post(
                [completion = std::move(completion)] { completion(nullptr, std::string("scripts are disabled")); });
        return;
    }
    content_->evaluateJavaScript(script, std::move(completion));
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    scrollView_->setFrame(bounds());
}

void WebView::describe(std::vector<std::string>& properties) const
{
    View::describe(properties);
    if (!url_.empty())
        properties.push_back("url=" + url_);
}

void WebView::decideActionPolicy(const WebNavigationAction& action, std::function<void(WebNavigationActionPolicy)> decide)
{
    // The delegate may answer now or keep the callback and answer later; until it does, the engine
    // has no decision.
    decide = once(std::move(decide));
    if (auto d = navigationDelegate_.lock())
        d->decidePolicyForNavigationAction(*this, action, decide);
    else
        decide(WebNavigationActionPolicy::Allow);
}

void WebView::decideResponsePolicy(
    const WebNavigationResponse& response, std::function<void(WebNavigationResponsePolicy)> decide)
{
    decide = once(std::move(decide));
    if (auto d = navigationDelegate_.lock())
        d->decidePolicyForNavigationResponse(*this, response, decide);
    else
        decide(WebNavigationResponsePolicy::Allow);
}

void WebView::didStartProvisionalNavigation(const WebNavigation& navigation)
{
    loading_ = true;
    if (auto d = navigationDelegate_.lock())
        d->didStartProvisionalNavigation(*this, navigation);
}

void WebView::didCommitNavigation(const WebNavigation& navigation)
{
    // The address changes at commit, not at start, so a navigation that fails while provisional
    // leaves the previous page's address in place.
    url_ = navigation.url;
    if (auto d = navigationDelegate_.lock())
        d->didCommitNavigation(*this, navigation);
}

void WebView::didFinishNavigation(const WebNavigation& navigation)
{
    loading_ = false;
    if (auto d = navigationDelegate_.lock())
        d->didFinishNavigation(*this, navigation);
}

void WebView::didFailProvisionalNavigation(const WebNavigation& navigation, const std::string& error)
{
    loading_ = false;
    if (auto d = navigationDelegate_.lock())
        d->didFailProvisionalNavigation(*this, navigation, error);
}

void WebView::didFailNavigation(const WebNavigation& navigation, const std::string& error)
{
    loading_ = false;
    if (auto d = navigationDelegate_.lock())
        d->didFailNavigation(*this, navigation, error);
}

void WebView::estimatedProgressDidChange(double progress)
{
    // progress_ starts at 0, so reports of 0, 0.1, 0.1 and 1 on a new view reach the observer as
    // 0.1 and 1.
    if (progress == progress_)
        return;
    progress_ = progress;
    if (progressObserver_)
        progressObserver_(progress);
}

void WebView::didReceiveScriptMessage(const std::string& name, const nlohmann::json& body, const WebFrameInfo& frame)
{
    // The local copy of the shared pointer keeps the controller alive while its handler runs. A
    // message whose name has no handler is dropped.
    auto controller = configuration_.userContentController;
    auto handler = controller ? controller->handler(name) : nullptr;
    if (handler)
        handler->didReceiveScriptMessage(*controller, ScriptMessage{name, body, frame, this});
}

void WebView::receiveAuthenticationChallenge(
    const WebAuthenticationChallenge& challenge, std::function<void(WebAuthChallengeDisposition)> answer)
{
    answer = once(std::move(answer));
    if (auto d = navigationDelegate_.lock())
        d->didReceiveAuthenticationChallenge(*this, challenge, answer);
    else
        answer(WebAuthChallengeDisposition::PerformDefaultHandling);
}

void WebView::runAlertPanel(const std::string& message, const WebFrameInfo& frame, std::function<void()> done)
{
    // A panel left open by the delegate holds this callback until the user responds, and a second
    // dismissal has no effect on the page.
    done = once(std::move(done));
    if (auto d = uiDelegate_.lock())
        d->runJavaScriptAlertPanel(*this, message, frame, std::move(done));
    else
        done();
}

void WebView::runConfirmPanel(const std::string& message, const WebFrameInfo& frame, std::function<void(bool)> done)
{
    done = once(std::move(done));
    if (auto d = uiDelegate_.lock())
        d->runJavaScriptConfirmPanel(*this, message, frame, std::move(done));
    else
        done(false);
}

void WebView::runTextInputPanel(const std::string& prompt, const std::string& defaultText, const WebFrameInfo& frame,
    std::function<void(const std::optional<std::string>&)> done)
{
    done = once(std::move(done));
    if (auto d = uiDelegate_.lock())
        d->runJavaScriptTextInputPanel(*this, prompt, defaultText, frame, std::move(done));
    else
        done(std::nullopt);
}

} // namespace ui
