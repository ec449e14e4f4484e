#pragma once

#include "platform/ui/ScriptMessageHandler.h"
#include "platform/ui/WebFrameInfo.h"
#include "platform/ui/WebNavigationDelegate.h"
#include "platform/ui/WebUIDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class View;
class ViewController;
class WebView;
} // namespace ui
class HLogingView;

// A page of the signed-in server shown inside one of the tabs, talking back through the
// "callbackObj" script handler: the web view with its loading placeholder, the page's
// address, the form of its messages, which links stay in the page and the script panels.
// The screen that shows the page derives from this and says which page it is and what
// its messages do. Only the main frame of the address the screen loaded (the signed-in
// server's https origin) is heard. Main thread.
class ServerPage : public ui::ScriptMessageHandler, public ui::WebNavigationDelegate, public ui::WebUIDelegate {
public:
    static constexpr const char* kHandlerName = "callbackObj";
    // The longest page line the application log takes.
    static constexpr size_t kLogLineLimit = 500;

    // A page message: its name (the text before the first "$", or the whole body) and,
    // when the body has a "$", everything after it.
    struct Message {
        std::string name;
        std::optional<std::string> payload;
        std::string body;
        // The payload up to a second "$", cut at "&" into count fields; missing fields
        // are empty.
        std::vector<std::string> fields(size_t count) const;
    };

    // The page's address: "https://" server suffix page "?token=" token "&lang=" lang, the
    // values percent-encoded. None when the server is not a host with an optional port,
    // the suffix is not a path, or the address would reach another host.
    static std::optional<std::string> pageAddress(const std::string& server, const std::string& suffix,
        const std::string& page, const std::string& token, const std::string& lang);
    // A path from the root ("/" first), possibly followed by "#" and a route of the same
    // kind; no "//", "@", "\", "?", white space or control characters.
    static bool isPathSuffix(const std::string& suffix);
    // "cn" when the first preferred language is a Chinese one, else "en".
    static std::string pageLanguage();
    // The message of a body among the page's names (matched exactly); none for a body
    // that is not text or names none of them.
    static std::optional<Message> parse(const nlohmann::json& body, const std::vector<std::string>& names);
    // A page's text as one log line: control characters and line breaks become blanks,
    // cut at kLogLineLimit bytes (never inside a character).
    static std::string loggable(const std::string& text);
    // Whether a tapped link's host stays in the page: the domain itself or a name under it.
    static bool staysInPage(const std::string& host, const std::string& domain);
    // The configured web-search domain, lower case.
    static std::string searchDomain();
    // A text of the information list, in the device's language when it is localised.
    static std::string infoText(const std::string& key);

    const std::shared_ptr<ui::WebView>& wbWebView() const { return wbWebView_; }
    const std::shared_ptr<HLogingView>& logingView() const { return logingView_; }

    // ScriptMessageHandler
    void didReceiveScriptMessage(ui::UserContentController& controller, const ui::ScriptMessage& message) override;
    // WebNavigationDelegate
    void decidePolicyForNavigationAction(ui::WebView& webView, const ui::WebNavigationAction& action,
        std::function<void(ui::WebNavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(ui::WebView& webView, const ui::WebNavigation& navigation) override;
    void didFinishNavigation(ui::WebView& webView, const ui::WebNavigation& navigation) override;
    void didFailProvisionalNavigation(ui::WebView& webView, const ui::WebNavigation& navigation, const std::string& error) override;
    // The standard validation of the server's certificate and host name; nothing is waived.
    void didReceiveAuthenticationChallenge(ui::WebView& webView, const ui::WebAuthenticationChallenge& challenge,
        std::function<void(ui::WebAuthChallengeDisposition)> completionHandler) override;
    // WebUIDelegate
    void runJavaScriptAlertPanel(ui::WebView& webView, const std::string& message, const ui::WebFrameInfo& frame,
        std::function<void()> completion) override;
    void runJavaScriptConfirmPanel(ui::WebView& webView, const std::string& message, const ui::WebFrameInfo& frame,
        std::function<void(bool)> completion) override;
    void runJavaScriptTextInputPanel(ui::WebView& webView, const std::string& prompt, const std::string& defaultText,
        const ui::WebFrameInfo& frame, std::function<void(const std::optional<std::string>&)> completion) override;

protected:
    ServerPage() = default;
    ~ServerPage() override;

    // The page's name in its address ("conferences", "contact").
    virtual std::string pageName() const = 0;
    // The names of the messages the page may send.
    virtual std::vector<std::string> messageNames() const = 0;
    // A message the page sent, other than "webLog" and "tokenExpired", which are handled here.
    virtual void didReceivePageMessage(const Message& message) = 0;
    // Whether the prompt and the loading animation show while a load runs.
    virtual bool showsLoadingPrompt() const = 0;
    // The screen the script panels are shown over.
    virtual ui::ViewController* panelPresenter() = 0;

    // Makes the web view and the placeholder over it in the host view, once.
    void makeWebView(ui::View& host);
    // Loads the page afresh with the stored account and the engine's current token;
    // false, loading nothing, when no address can be formed.
    bool loadPage();
    // A join asked for by the page: the number, with "*" and the password when there is
    // one, with video or not. A number that is not digits joins nothing (false).
    static bool joinFromPage(const std::string& number, const std::string& password, bool isVideo);

private:
    bool isFromPage(const ui::WebFrameInfo& frame) const;
    std::string redacted(const std::string& text) const;

    std::shared_ptr<ui::WebView> wbWebView_;
    std::shared_ptr<HLogingView> logingView_;
    // The origin of the address last loaded: the only sender heard.
    std::optional<ui::WebFrameInfo::SecurityOrigin> pageOrigin_;
    // The token of the address last loaded, kept out of the log.
    std::string pageToken_;
};
