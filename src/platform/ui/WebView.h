#pragma once

#include "platform/foundation/URLRequest.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/View.h"
#include "platform/ui/WebContent.h"
#include "platform/ui/WebContentClient.h"
#include "platform/ui/WebNavigationDelegate.h"
#include "platform/ui/WebUIDelegate.h"
#include "platform/ui/WebViewConfiguration.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class ScrollView;

// A view that shows a web page. Its users set it up with a configuration, load pages,
// evaluate scripts, decide navigations (navigation delegate), show the page's script
// panels (UI delegate) and hear the page's messages through the configuration's script
// message handlers, all on the main thread. The page itself is rendered by the engine
// behind it (WebContent; the stand-in by default).
class WebView : public View, private WebContentClient {
public:
    using ScriptCompletion = WebContent::ScriptCompletion;
    using ContentFactory = std::function<std::shared_ptr<WebContent>()>;

    explicit WebView(const Rect& frame, WebViewConfiguration configuration = {});
    ~WebView() override;

    const WebViewConfiguration& configuration() const { return configuration_; }

    WebNavigationDelegate* navigationDelegate() const { return navigationDelegate_.get(); }
    void setNavigationDelegate(WebNavigationDelegate* d) { navigationDelegate_.set(d); }
    void setNavigationDelegate(const std::shared_ptr<WebNavigationDelegate>& d) { navigationDelegate_.set(d); }
    WebUIDelegate* uiDelegate() const { return uiDelegate_.get(); }
    void setUIDelegate(WebUIDelegate* d) { uiDelegate_.set(d); }
    void setUIDelegate(const std::shared_ptr<WebUIDelegate>& d) { uiDelegate_.set(d); }

    WebNavigation loadRequest(const foundation::URLRequest& request);
    // A file:// address, with the folder the page may read.
    WebNavigation loadFileURL(const std::string& url, const std::string& readAccessURL);
    WebNavigation loadHTMLString(const std::string& html, const std::string& baseURL = {});
    WebNavigation reload();
    void stopLoading();
    // Scripts run in the order evaluated; the completion, when given, runs on the main
    // queue with the script's result or its error. Without scripts enabled the script
    // does not run and the completion gets an error.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});

    // The committed page's address; empty before the first commit.
    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }
    // 0 to 1 over a load; the observer hears every new value.
    double estimatedProgress() const { return progress_; }
    void setEstimatedProgressObserver(std::function<void(double)> observer) { progressObserver_ = std::move(observer); }

    ScrollView& scrollView() const { return *scrollView_; }
    bool allowsBackForwardNavigationGestures() const { return backForwardGestures_; }
    void setAllowsBackForwardNavigationGestures(bool allowed) { backForwardGestures_ = allowed; }

    WebContent& content() const { return *content_; }
    // The engine of the web views made from now on; none: the stand-in.
    static void setContentFactory(ContentFactory factory);

    void layoutSubviews() override;
    void describe(std::vector<std::string>& properties) const override;

private:
    // WebContentClient
    void decideActionPolicy(const WebNavigationAction& action, std::function<void(WebNavigationActionPolicy)> decide) override;
    void decideResponsePolicy(const WebNavigationResponse& response, std::function<void(WebNavigationResponsePolicy)> decide) override;
    void didStartProvisionalNavigation(const WebNavigation& navigation) override;
    void didCommitNavigation(const WebNavigation& navigation) override;
    void didFinishNavigation(const WebNavigation& navigation) override;
    void didFailProvisionalNavigation(const WebNavigation& navigation, const std::string& error) override;
    void didFailNavigation(const WebNavigation& navigation, const std::string& error) override;
    void estimatedProgressDidChange(double progress) override;
    void receiveAuthenticationChallenge(
        const WebAuthenticationChallenge& challenge, std::function<void(WebAuthChallengeDisposition)> answer) override;
    void didReceiveScriptMessage(const std::string& name, const nlohmann::json& body, const WebFrameInfo& frame) override;
    void runAlertPanel(const std::string& message, const WebFrameInfo& frame, std::function<void()> done) override;
    void runConfirmPanel(const std::string& message, const WebFrameInfo& frame, std::function<void(bool)> done) override;
    void runTextInputPanel(const std::string& prompt, const std::string& defaultText, const WebFrameInfo& frame,
        std::function<void(const std::optional<std::string>&)> done) override;

    WebViewConfiguration configuration_;
    std::shared_ptr<WebContent> content_;
    std::shared_ptr<ScrollView> scrollView_;
    DelegateRef<WebNavigationDelegate> navigationDelegate_;
    DelegateRef<WebUIDelegate> uiDelegate_;
    std::function<void(double)> progressObserver_;
    std::string url_;
    bool loading_ = false;
    double progress_ = 0;
    bool backForwardGestures_ = false;
};

} // namespace ui
