/*
 * Shows a conference-control web page over a call screen and listens to what the page says.
 * Loading the view creates the web view and the close button, so the methods that use them make
 * sure that the view is loaded first. Opening the page forms its address, records the origin and
 * only then starts the request; script messages are compared with that origin before they can
 * change the button. Tapped links are taken out of the web view, while other navigation goes on
 * inside it.
 */
#include "call/MeetingManagementVC.h"

#include "components/LoginInfo.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UserContentController.h"
#include "platform/ui/WebView.h"
#include "server/CloudManager.h"

#include <algorithm>

namespace {

constexpr int kHttpsPort = 443;

// Port 0 counts as 443, so an origin without an explicit port equals the same host with ":443"
// written out.
int effectivePort(const ui::WebFrameInfo::SecurityOrigin& origin) { return origin.port == 0 ? kHttpsPort : origin.port; }

std::string schemeOf(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos)
        return {};
    return foundation::asciiLowercased(std::string_view(url).substr(0, colon));
}

} // namespace

MeetingManagementVC::MeetingManagementVC() = default;

MeetingManagementVC::~MeetingManagementVC()
{
    // The web view is handed out as a shared pointer and can outlive this controller, so the
    // handler and both delegates, which point at this object, are taken back. If the view was
    // never loaded there is nothing to undo.
    if (webKit_) {
        webKit_->configuration().userContentController->removeScriptMessageHandler(kHandlerName);
        webKit_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(nullptr));
        webKit_->setUIDelegate(static_cast<ui::WebUIDelegate*>(nullptr));
    }
}

void MeetingManagementVC::viewDidLoad()
{
    ui::WebViewConfiguration configuration;
    configuration.preferences.minimumFontSize = 10;
    configuration.preferences.javaScriptEnabled = true;
    configuration.preferences.javaScriptCanOpenWindowsAutomatically = false;
    // The destructor removes the handler by this same name, and didReceiveScriptMessage compares
    // it too.
    configuration.userContentController->addScriptMessageHandler(static_cast<ui::ScriptMessageHandler*>(this), kHandlerName);

    webKit_ = std::make_shared<ui::WebView>(view()->frame(), configuration);
    webKit_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(this));
    webKit_->setUIDelegate(static_cast<ui::WebUIDelegate*>(this));
    webKit_->scrollView().setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustment::Never);
    webKit_->scrollView().setScrollEnabled(false);
    view()->addSubview(webKit_);

    backBtn_ = std::make_shared<ui::Button>(ui::Rect(40, 10, 40, 40), ui::ButtonType::Custom);
    backBtn_->setImage(ui::Image::named("btn_close"));
    // The controller owns the button and the button owns its action, so a strong pointer here
    // would close a cycle and keep the controller alive.
    std::weak_ptr<MeetingManagementVC> weak = std::static_pointer_cast<MeetingManagementVC>(sharedController());
    backBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak](auto&&...) {
        if (auto self = weak.lock())
            self->backAction();
    });
    // Added after the web view, so the button lies above it and can be tapped.
    view()->addSubview(backBtn_);
}

std::string MeetingManagementVC::pageLanguage()
{
    const auto languages = foundation::Bundle::main().preferredLanguages();
    return !languages.empty() && languages.front().find("zh") != std::string::npos ? "cn" : "en";
}

std::optional<std::string> MeetingManagementVC::meetingUrl(
    const std::string& server, const std::string& numericId, const std::string& token, const std::string& lang)
{
    // The server goes in as signed in; anything beyond a host and port would change where
    // the token is sent.
    if (!CloudManager::isValidServerAddress(server))
        return std::nullopt;
    // Each value is encoded before joining, so the separators between the values remain the only
    // ones written literally.
    return "https://" + server + "/mobile/#/confControl?numericId=" + CloudManager::percentEncoded(numericId)
        + "&token=" + CloudManager::percentEncoded(token) + "&lang=" + CloudManager::percentEncoded(lang);
}

bool MeetingManagementVC::loadMeetingUrl(const std::string& server, const std::string& numericId, const std::string& token)
{
    // Called for its side effect: it loads the view if needed, and webKit_ exists only after that.
    view();
    // The address carries the session token: it is never logged.
    const auto url = meetingUrl(server, numericId, token, pageLanguage());
    // A refusal returns before pageOrigin_ changes, so a page loaded earlier stays and is still
    // the one heard.
    if (!url)
        return false;
    // Recorded before the request starts, so the new page's first message already meets the right
    // origin.
    pageOrigin_ = ui::WebFrameInfo::originOf(*url);
    foundation::URLRequest request;
    request.url = *url;
    request.cachePolicy = foundation::URLRequest::CachePolicy::UseProtocolCachePolicy;
    request.timeoutInterval = 60;
    webKit_->loadRequest(request);
    return true;
}

void MeetingManagementVC::isShowCloseIcon(const std::string& message)
{
    const auto dollar = message.find('$');
    if (dollar == std::string::npos)
        return;
    // The comparison is exact: "isShowCloseIcon$true" leaves "true" and shows the button, while
    // "$True" hides it.
    backBtn_->setHidden(message.substr(dollar + 1) != "true");
}

void MeetingManagementVC::backAction() { view()->setHidden(true); }

bool MeetingManagementVC::isFromPage(const ui::WebFrameInfo& frame) const
{
    // Until a first address has been formed there is no origin and every message is refused. Inner
    // frames are refused even when they share the page's origin.
    if (!frame.isMainFrame || !pageOrigin_)
        return false;
    const auto& from = frame.securityOrigin;
    return from.protocol == "https" && from.protocol == pageOrigin_->protocol && from.host == pageOrigin_->host
        && effectivePort(from) == effectivePort(*pageOrigin_);
}

void MeetingManagementVC::didReceiveScriptMessage(ui::UserContentController&, const ui::ScriptMessage& message)
{
    if (message.name != kHandlerName || !isFromPage(message.frameInfo))
        return;
    // A body that is not a string is searched as its JSON text.
    const std::string body = message.body.is_string() ? message.body.get<std::string>() : message.body.dump();
    if (body.find("isShowCloseIcon") != std::string::npos)
        isShowCloseIcon(body);
}

void MeetingManagementVC::decidePolicyForNavigationAction(ui::WebView&, const ui::WebNavigationAction& action,
    std::function<void(ui::WebNavigationActionPolicy)> decisionHandler)
{
    // Other navigation, such as the load begun by loadMeetingUrl, goes on in the web view. The
    // decision handler must be called exactly once on each path.
    if (action.navigationType != ui::WebNavigationType::LinkActivated) {
        decisionHandler(ui::WebNavigationActionPolicy::Allow);
        return;
    }
    // A tapped link leaves the application for the browser, and only a web address does:
    // a page must not reach the application's own links or other schemes.
    const auto& url = action.request.url;
    const auto scheme = schemeOf(url);
    if (scheme == "https" || scheme == "http")
        ui::Application::shared().openURL(url);
    // Cancelled whatever the scheme, so a tapped link does not replace the control page.
    decisionHandler(ui::WebNavigationActionPolicy::Cancel);
}

void MeetingManagementVC::placeOnVideoScreen(ui::View& screenView)
{
    const auto bounds = ui::Screen::main().bounds();
    // Long and short side, so the frame is landscape whichever way the bounds are reported: 375 by
    // 667 gives 667 by 375.
    const double L = std::max(bounds.size.width, bounds.size.height);
    const double S = std::min(bounds.size.width, bounds.size.height);
    const bool x = bounds.size.height == 812;
    view()->setFrame(ui::Rect(bounds.origin.x, bounds.origin.y, L, S));
    screenView.addSubview(view());
    // With bounds 375 by 812 the web view is 732 wide and starts at 40, and the button's left edge
    // lies 90 from the right instead of 50.
    webKit_->setFrame(x ? ui::Rect(40, 0, L - 80, S) : ui::Rect(bounds.origin.x, bounds.origin.y, L, S));
    backBtn_->setFrame(ui::Rect(screenView.frame().size.width - (x ? 90 : 50), 0, 40, 40));
    view()->setBackgroundColor(ui::Color::black());
}

void MeetingManagementVC::placeOnAudioScreen(ui::View& screenView)
{
    const auto size = ui::Screen::main().bounds().size;
    const double bar = ui::Screen::main().statusBarHeight();
    view()->setFrame(ui::Rect(0, bar, size.width, size.height - bar));
    // This frame is relative to the overlay, which already starts below the status bar, hence y 0.
    // With a height of 667 and a bar of 20 both are 647 high.
    webKit_->setFrame(ui::Rect(0, 0, size.width, size.height - bar));
    backBtn_->setFrame(ui::Rect(screenView.frame().size.width - 50, 0, 40, 40));
    view()->setHidden(true);
    screenView.addSubview(view());
}

void MeetingManagementVC::openForCurrentCall()
{
    const auto account = CloudManager::sharedInstance()->currentLoginInfo();
    auto number = GlobalManager::shareManager()->conferenID();
    // "9001*12" gives "9001"; without a "*" find returns npos and the whole text is kept.
    number = number.substr(0, number.find('*'));
    view()->setHidden(false);
    loadMeetingUrl(account ? account->server() : std::string(), number, account ? account->token() : std::string());
    // There is a superview only once the overlay has been placed on a call screen; until then
    // there is nothing to raise it in.
    if (auto* host = view()->superview())
        host->bringSubviewToFront(view().get());
}
