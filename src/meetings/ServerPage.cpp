/*
 * Shows a page of the signed-in account's server inside a web view and answers the messages its
 * script posts. makeWebView has to run first; loadPage then builds the address from the stored
 * account and the current token, and keeps the page's origin and token. Incoming messages are
 * checked against that origin: log and token messages are handled here, the rest go to
 * didReceivePageMessage. The navigation callbacks show, change or hide a loading cover over the
 * page, whose reload button leads back to loadPage. Text from the page is stripped of the token
 * and of line breaks before it is logged.
 */
#include "meetings/ServerPage.h"

#include "app/settings/AboutFenwaVC.h"
#include "call/MeetingManagementVC.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/QNLogWrapper.h"
#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "engine/GlobalManager.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UserContentController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int kHttpsPort = 443;
constexpr const char* kTryingKey = "Other.HLogingView.titleTrying";
constexpr const char* kFailedKey = "Other.HLogingView.titleLoadFailed";
constexpr const char* kSearchDomainKey = "WebSearchDomain";
// Sets the layout width to the device's and turns off zooming by the user. It appends to the
// document's head, so it runs only after the page has finished loading.
constexpr const char* kViewportScript
    = "var meta = document.createElement('meta'); meta.name = 'viewport';"
      " meta.content = 'width=device-width, user-scalable=no';"
      " document.getElementsByTagName('head')[0].appendChild(meta);";

int effectivePort(const ui::WebFrameInfo::SecurityOrigin& origin) { return origin.port == 0 ? kHttpsPort : origin.port; }

bool sameHttpsOrigin(const ui::WebFrameInfo::SecurityOrigin& a, const ui::WebFrameInfo::SecurityOrigin& b)
{
    // Both sides must be https, so two identical http origins do not match either.
    return a.protocol == "https" && b.protocol == "https" && a.host == b.host && effectivePort(a) == effectivePort(b);
}

// One piece of a suffix: "/" first, and nothing that could end the path or reach
// another host or folder root.
bool isPathPiece(std::string_view piece)
{
    // The empty test comes first because front() needs at least one character. A double slash is
    // refused since it can introduce a host name.
    if (piece.empty() || piece.front() != '/' || piece.find("//") != std::string_view::npos)
        return false;
    // Bytes are compared as unsigned, because with a signed char the bytes of non-ASCII letters
    // would be negative and count as control characters. A backslash is refused because browsers
    // may read it as a slash.
    return std::none_of(piece.begin(), piece.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f || c == '@' || c == '\\' || c == '?' || c == '#';
    });
}

std::string schemeOf(const std::string& url)
{
    const auto colon = url.find(':');
    // Schemes ignore case, so "HTTPS:" gives "https". Text without a colon gives an empty scheme,
    // which the navigation rule treats as no web address.
    return colon == std::string::npos ? std::string() : foundation::asciiLowercased(std::string_view(url).substr(0, colon));
}

// The sender's host as a person reads it: with its port when that is not the default.
std::string senderName(const ui::WebFrameInfo& frame)
{
    const auto& origin = frame.securityOrigin;
    // An https page on 443 shows as "host", one on 8443 as "host:8443". For http a stated port is
    // shown even if it is 443, since it is not that scheme's default.
    if (origin.port == 0 || (origin.protocol == "https" && origin.port == kHttpsPort))
        return origin.host;
    return origin.host + ":" + std::to_string(origin.port);
}

// The text with every address in it ("scheme://" up to the next blank) left out: a
// failure's text may name the page's address, which carries the token.
std::string withoutAddresses(const std::string& text)
{
    std::string out = text;
    for (size_t mark = out.find("://"); mark != std::string::npos; mark = out.find("://", mark)) {
        size_t start = mark;
        while (start > 0 && !std::isspace(static_cast<unsigned char>(out[start - 1])))
            --start;
        size_t end = mark;
        while (end < out.size() && !std::isspace(static_cast<unsigned char>(out[end])))
            ++end;
        out.replace(start, end - start, "<address>");
        mark = start + 9;
    }
    return out;
}

} // namespace

// ---- rules ----

std::vector<std::string> ServerPage::Message::fields(size_t count) const
{
    // The result has exactly count entries, so callers can index it without a size test; missing
    // fields stay empty and surplus ones are ignored. For "12&ab$x" and count 3, the part before
    // "$" is split into "12", "ab" and "".
    std::vector<std::string> out(count);
    if (!payload)
        return out;
    const std::string argument = payload->substr(0, payload->find('$'));
    size_t start = 0;
    for (size_t i = 0; i < count && start <= argument.size(); ++i) {
        // The end is clamped to the text's length before 1 is added. Without that, "not found"
        // plus 1 would wrap to 0 and the split would start over from the beginning.
        const size_t end = std::min(argument.find('&', start), argument.size());
        out[i] = argument.substr(start, end - start);
        start = end + 1;
    }
    return out;
}

bool ServerPage::isPathSuffix(const std::string& suffix)
{
    // Only the first "#" splits the suffix, and isPathPiece refuses a further one, so at most one
    // gets through. "/mobile/#/" gives "/mobile/" and "/"; "/mobile#" is refused because its
    // second piece is empty.
    const auto hash = suffix.find('#');
    if (hash == std::string::npos)
        return isPathPiece(suffix);
    // The route of a page that reads its own fragment ("/mobile/#/").
    return isPathPiece(std::string_view(suffix).substr(0, hash)) && isPathPiece(std::string_view(suffix).substr(hash + 1));
}

std::optional<std::string> ServerPage::pageAddress(const std::string& server, const std::string& suffix,
    const std::string& page, const std::string& token, const std::string& lang)
{
    // Server and suffix go into the address as they are, so both must pass their checks first.
    // Page, token and language are percent-encoded instead, which keeps them from adding parts of
    // their own.
    if (!CloudManager::isValidServerAddress(server) || !isPathSuffix(suffix))
        return std::nullopt;
    // With the suffix "/mobile/#/" the query lands behind the "#", inside the fragment, where the
    // page's own script has to read it.
    std::string address = "https://" + server + suffix + CloudManager::percentEncoded(page)
        + "?token=" + CloudManager::percentEncoded(token) + "&lang=" + CloudManager::percentEncoded(lang);
    // The token goes to the signed-in server and nowhere else.
    const auto expected = ui::WebFrameInfo::originOf("https://" + server);
    // The finished address is parsed again and compared with the server alone, so a piece that
    // moved the host or port would give no address at all.
    if (!sameHttpsOrigin(ui::WebFrameInfo::originOf(address), expected))
        return std::nullopt;
    return address;
}

std::string ServerPage::pageLanguage() { return MeetingManagementVC::pageLanguage(); }

// Reads "name$payload" and accepts only names from the given list, matched exactly. "join" has no
// payload while "join$" has an empty one, and a handler can tell the two apart.
std::optional<ServerPage::Message> ServerPage::parse(const nlohmann::json& body, const std::vector<std::string>& names)
{
    if (!body.is_string())
        return std::nullopt;
    Message message;
    message.body = body.get<std::string>();
    const auto dollar = message.body.find('$');
    message.name = message.body.substr(0, dollar);
    if (std::find(names.begin(), names.end(), message.name) == names.end())
        return std::nullopt;
    if (dollar != std::string::npos)
        message.payload = message.body.substr(dollar + 1);
    return message;
}

// Makes text fit one log line: control characters and Unicode line breaks become blanks, so page
// text cannot start a line that looks like a separate entry.
std::string ServerPage::loggable(const std::string& text)
{
    std::string line;
    line.reserve(std::min(text.size(), kLogLineLimit));
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0085, U+2028 and U+2029 break lines too.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            line.push_back(' ');
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            line.push_back(' ');
            i += 2;
        } else {
            line.push_back(c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c));
        }
    }
    // The length is taken after the replacements, because a line break of two or three bytes
    // shrinks to one blank.
    if (line.size() <= kLogLineLimit)
        return line;
    size_t cut = kLogLineLimit;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back to its first byte drops
    // a character the limit would split, so the log never gets half of one.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
    return line.substr(0, cut) + "...";
}

bool ServerPage::staysInPage(const std::string& host, const std::string& domain)
{
    const std::string name = foundation::asciiLowercased(host);
    const std::string base = foundation::asciiLowercased(domain);
    // Without a configured domain no host counts as inside, so each web link the user taps goes to
    // the browser.
    if (base.empty() || name.empty())
        return false;
    if (name == base)
        return true;
    // A name under the domain; "<domain>.example.net" or "x<domain>" is another host.
    return name.size() > base.size() + 1 && name.compare(name.size() - base.size(), base.size(), base) == 0
        && name[name.size() - base.size() - 1] == '.';
}

std::string ServerPage::searchDomain() { return foundation::asciiLowercased(foundation::Bundle::main().infoString(kSearchDomainKey)); }

std::string ServerPage::infoText(const std::string& key) { return AboutFenwaVC::localizedInfo(key); }

// ---- the web view ----

ServerPage::~ServerPage()
{
    // The host view may keep the web view alive after this object is gone. Handler and delegates
    // are therefore detached, or a late callback would reach a destroyed page.
    if (wbWebView_) {
        wbWebView_->configuration().userContentController->removeScriptMessageHandler(kHandlerName);
        wbWebView_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(nullptr));
        wbWebView_->setUIDelegate(static_cast<ui::WebUIDelegate*>(nullptr));
    }
}

// Can be called repeatedly: the web view and the cover are each created once, and the delegates
// are set again each time.
void ServerPage::makeWebView(ui::View& host)
{
    if (!wbWebView_) {
        ui::WebViewConfiguration configuration;
        configuration.preferences.minimumFontSize = 10;
        configuration.preferences.javaScriptEnabled = true;
        configuration.preferences.javaScriptCanOpenWindowsAutomatically = false;
        // The handler and preferences are put in the configuration before the web view is built
        // from it, so the script bridge exists from the first page on.
        configuration.userContentController->addScriptMessageHandler(static_cast<ui::ScriptMessageHandler*>(this), kHandlerName);
        wbWebView_ = std::make_shared<ui::WebView>(host.bounds(), configuration);
        host.addSubview(wbWebView_);
    }
    wbWebView_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(this));
    wbWebView_->setUIDelegate(static_cast<ui::WebUIDelegate*>(this));
    if (!logingView_) {
        // The reload callback is stored in the cover, which may outlive the page, so it holds a
        // reference that can expire rather than a plain pointer.
        ui::DelegateRef<ServerPage> self(this);
        logingView_ = HLogingView::hlogingViewCreateShowTitel(infoText(kTryingKey), [self] {
            if (auto page = self.lock())
                page->loadPage();
        }, false);
        if (logingView_) {
            logingView_->setFrame(host.bounds());
            // Added after the web view, so the cover lies on top of it.
            host.addSubview(logingView_);
        }
    }
}

bool ServerPage::loadPage()
{
    if (!wbWebView_)
        return false;
    // Read afresh at every load: a renewed token is always the one sent.
    const auto account = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    const auto user = GlobalManager::shareManager()->zrengiObj()->getUserInfo();
    // Without a user the token is empty and the page is still requested. Only a missing account or
    // an address that fails the rules stops the load.
    const std::string token = user ? user->token() : std::string();
    const auto address = account
        ? pageAddress(account->server(), account->urlSuffixForMobile(), pageName(), token, pageLanguage())
        : std::nullopt;
    if (!address) {
        // The log line names the page but neither server nor token.
        QNLogWrapper::logInfo("server page " + pageName() + ": no address for the stored account");
        return false;
    }
    // Origin and token are stored before the request starts, because the page's first messages are
    // checked against the one and cleaned of the other.
    pageOrigin_ = ui::WebFrameInfo::originOf(*address);
    pageToken_ = token;
    foundation::URLRequest request;
    request.url = *address;
    wbWebView_->loadRequest(request);
    return true;
}

bool ServerPage::joinFromPage(const std::string& number, const std::string& password, bool isVideo)
{
    // The empty test is needed because all_of is true for an empty range. Allowing only digits
    // also keeps a "*" out of the number, where it would look like the mark before a password.
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Number 123 with password 45 gives "123*45"; without a password it is just "123".
    const std::string conference = password.empty() ? number : number + "*" + password;
    // The number alone names the call, so the password reaches no log or look-up.
    GlobalManager::shareManager()->joinMeetingWithUserName(number, conference, isVideo);
    return true;
}

bool ServerPage::isFromPage(const ui::WebFrameInfo& frame) const
{
    // Messages from embedded frames are refused even when they share the origin, and before the
    // first successful loadPage there is no origin, so nothing is accepted.
    return frame.isMainFrame && pageOrigin_ && sameHttpsOrigin(frame.securityOrigin, *pageOrigin_);
}

std::string ServerPage::redacted(const std::string& text) const
{
    // An empty token would be found at each position and the loop below would not end.
    if (pageToken_.empty())
        return text;
    std::string out = text;
    // The search resumes behind the three stars, so a token that itself consists of stars cannot
    // be found again in its own replacement.
    for (size_t at = out.find(pageToken_); at != std::string::npos; at = out.find(pageToken_, at + 3))
        out.replace(at, pageToken_.size(), "***");
    // The address carries the token percent-encoded, which may differ from the plain form, so both
    // spellings are removed.
    const std::string encoded = CloudManager::percentEncoded(pageToken_);
    if (encoded != pageToken_)
        for (size_t at = out.find(encoded); at != std::string::npos; at = out.find(encoded, at + 3))
            out.replace(at, encoded.size(), "***");
    return out;
}

// ---- the bridge ----

void ServerPage::didReceiveScriptMessage(ui::UserContentController&, const ui::ScriptMessage& message)
{
    if (message.name != kHandlerName || !isFromPage(message.frameInfo))
        return;
    // parse lets through only what messageNames() lists, so "webLog" and "tokenExpired" must be in
    // that list to reach the branches below.
    const auto parsed = parse(message.body, messageNames());
    if (!parsed)
        return;
    if (parsed->name == "webLog") {
        // The token is removed before the text is shortened. The other way round, the cut could
        // leave part of a token that no longer matches.
        QNLogWrapper::logInfo(loggable(redacted(parsed->body)));
        return;
    }
    if (parsed->name == "tokenExpired") {
        // loadPage reads the user's token again, so the reload goes out with whatever token is
        // current by now.
        loadPage();
        return;
    }
    didReceivePageMessage(*parsed);
}

// ---- navigation ----

void ServerPage::decidePolicyForNavigationAction(ui::WebView&, const ui::WebNavigationAction& action,
    std::function<void(ui::WebNavigationActionPolicy)> decisionHandler)
{
    // The domain rule covers tapped links only. The page's first load, redirects and moves made by
    // script pass through, and each path through this method calls the handler exactly once.
    if (action.navigationType != ui::WebNavigationType::LinkActivated) {
        decisionHandler(ui::WebNavigationActionPolicy::Allow);
        return;
    }
    const auto& url = action.request.url;
    const std::string scheme = schemeOf(url);
    const bool web = scheme == "https" || scheme == "http";
    const std::string host = ui::WebFrameInfo::originOf(url).host;
    QNLogWrapper::logVerbose("link host: " + loggable(host));
    if (web && staysInPage(host, searchDomain())) {
        decisionHandler(ui::WebNavigationActionPolicy::Allow);
        return;
    }
    // Other web addresses leave for the browser; other schemes go nowhere.
    if (web)
        ui::Application::shared().openURL(url);
    decisionHandler(ui::WebNavigationActionPolicy::Cancel);
}

void ServerPage::didStartProvisionalNavigation(ui::WebView&, const ui::WebNavigation&)
{
    // Puts the cover back into its loading state, which also undoes what an earlier failure left:
    // the failure text, the reload button and the no-network picture.
    if (!logingView_)
        return;
    logingView_->setHidden(false);
    // The cover shares its parent with the web view and has to be in front to hide a half-drawn
    // page.
    if (auto* host = logingView_->superview())
        host->bringSubviewToFront(logingView_.get());
    // When the page wants no prompt, the cover still appears, but without text and animation.
    const bool prompt = showsLoadingPrompt();
    if (auto label = logingView_->promptLabel()) {
        label->setText(infoText(kTryingKey));
        label->setHidden(!prompt);
    }
    if (auto gif = logingView_->gifView())
        gif->setHidden(!prompt);
    if (auto button = logingView_->reloadBtn())
        button->setHidden(true);
    if (auto image = logingView_->noNetworkImage())
        image->setHidden(true);
}

void ServerPage::didFinishNavigation(ui::WebView& webView, const ui::WebNavigation&)
{
    webView.evaluateJavaScript("document.title", [](const nlohmann::json& title, const std::optional<std::string>&) {
        // A title that is not a string, as after a script error, is logged as empty.
        QNLogWrapper::logVerbose("title:" + loggable(title.is_string() ? title.get<std::string>() : std::string()));
    });
    // Scrolling and swipe navigation are turned off after each finished load, and the cover goes
    // last, once the page has been set up.
    webView.scrollView().setScrollEnabled(false);
    webView.setAllowsBackForwardNavigationGestures(false);
    webView.evaluateJavaScript(kViewportScript);
    if (logingView_)
        logingView_->setHidden(true);
}

void ServerPage::didFailProvisionalNavigation(ui::WebView&, const ui::WebNavigation&, const std::string& error)
{
    // The token is cut out first, then whole addresses, and the text is shortened last, so that no
    // shortened remainder of either slips past the search.
    QNLogWrapper::logInfo("server page " + pageName() + " failed to load: " + loggable(withoutAddresses(redacted(error))));
    if (!logingView_)
        return;
    logingView_->setHidden(false);
    if (auto label = logingView_->promptLabel()) {
        label->setText(infoText(kFailedKey));
        // The failure text and the reload button show even when showsLoadingPrompt() is false,
        // since the user needs a way to try again.
        label->setHidden(false);
    }
    if (auto gif = logingView_->gifView())
        gif->setHidden(true);
    if (auto button = logingView_->reloadBtn())
        button->setHidden(false);
    if (auto image = logingView_->noNetworkImage())
        image->setHidden(false);
}

void ServerPage::didReceiveAuthenticationChallenge(ui::WebView&, const ui::WebAuthenticationChallenge&,
    std::function<void(ui::WebAuthChallengeDisposition)> completionHandler)
{
    // Certificates are left to the platform's own checks, with no exception for the account's
    // server.
    completionHandler(ui::WebAuthChallengeDisposition::PerformDefaultHandling);
}

// ---- script panels: a confirm or a prompt says who asks and what ----

void ServerPage::runJavaScriptAlertPanel(
    ui::WebView&, const std::string& message, const ui::WebFrameInfo&, std::function<void()> completion)
{
    QNLogWrapper::logVerbose("alert message:" + loggable(redacted(message)));
    auto alert = std::make_shared<ui::AlertController>("警告", "调用alert提示框");
    alert->addAction({ "OK", ui::AlertController::ActionStyle::Default, completion });
    auto* presenter = panelPresenter();
    if (presenter)
        presenter->presentViewController(alert, true);
    // The script waits until completion is called. If there was no presenter, or it did not show
    // the alert, no button will ever do that, so it is done here.
    if (!alert->presentingViewController())
        completion();
}

void ServerPage::runJavaScriptConfirmPanel(
    ui::WebView&, const std::string& message, const ui::WebFrameInfo& frame, std::function<void(bool)> completion)
{
    QNLogWrapper::logVerbose("confirm message:" + loggable(redacted(message)));
    auto alert = std::make_shared<ui::AlertController>("确认框", senderName(frame) + "\n" + message);
    // Each button gives its own answer, so the script hears back once: from a button if the panel
    // appeared, otherwise from the fallback below.
    alert->addAction({ "确定", ui::AlertController::ActionStyle::Default, [completion] { completion(true); } });
    alert->addAction({ "取消", ui::AlertController::ActionStyle::Cancel, [completion] { completion(false); } });
    auto* presenter = panelPresenter();
    if (presenter)
        presenter->presentViewController(alert, true);
    // A question that could not be shown counts as declined, so the page never takes silence for
    // consent.
    if (!alert->presentingViewController())
        completion(false);
}

void ServerPage::runJavaScriptTextInputPanel(ui::WebView&, const std::string& prompt, const std::string&,
    const ui::WebFrameInfo& frame, std::function<void(const std::optional<std::string>&)> completion)
{
    auto alert = std::make_shared<ui::AlertController>("输入框", senderName(frame) + "\n" + prompt);
    alert->addTextField([](ui::TextField& field) { field.setTextColor(ui::Color::black()); });
    // The alert owns this action, so a strong pointer inside it would keep the alert alive for
    // good. The weak one is locked when the button is pressed, and gives nullopt if the alert is
    // gone.
    std::weak_ptr<ui::AlertController> weak = alert;
    alert->addAction({ "确定", ui::AlertController::ActionStyle::Default, [weak, completion] {
                          auto self = weak.lock();
                          completion(self ? std::optional<std::string>(self->textFields().front()->text()) : std::nullopt);
                      } });
    auto* presenter = panelPresenter();
    if (presenter)
        presenter->presentViewController(alert, true);
    // With no panel shown the answer is nullopt, which stays distinct from an empty text the user
    // confirmed.
    if (!alert->presentingViewController())
        completion(std::nullopt);
}
