/*
 * Runs the whiteboard page in a web view and drives it from native tools. Loading the view sets up
 * the pens, the web view and the taps; the board's address arrives later through didGetAcsInfo and
 * starts the page load. A finished load pushes the stored pen settings into the page, and from
 * then on tool taps send it scripts through executeJS, while its own messages come back through
 * didReceiveScriptMessage. A failed load is retried a limited number of times while the screen is
 * showing. Pencil and highlighter share one code path, told apart by a Pen record.
 */
#include "call/whiteboard/WhiteboardViewController.h"

#include "call/BaseVideoVC.h"
#include "call/WhiteBoardVC.h"
#include "call/audioOnlyViewController.h"
#include "call/whiteboard/AcsJSInterface.h"
#include "call/whiteboard/RadioButton.h"
#include "call/whiteboard/WhiteManagerVC.h"
#include "call/whiteboard/WhiteboardNib.h"
#include "components/AcsInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UserContentController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

const ui::Color kItemBackground = ui::Color::rgb255(49, 49, 49);
const ui::Color kItemChosen = ui::Color::rgb255(97, 97, 97);
const ui::Color kCaptionOff = ui::Color::rgb255(145, 145, 145);
// The length, in pixels, given to the shorter side of a scaled background picture.
constexpr double kScaledSide = 640;

std::shared_ptr<GlobalManager> manager() { return GlobalManager::shareManager(); }

// The leading integer of a text, 0 when there is none.
int leadingInt(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

std::string lower(std::string text)
{
    // tolower is defined for unsigned char values and EOF only, so a negative char has to be
    // converted first.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// One pen's settings and views: the pencil or the highlighter.
struct WhiteboardViewController::Pen {
    // The user defaults keys for this pen; both values are stored as text, the weight as a number
    // from 1 to 4.
    const char* colorKey;
    const char* weightKey;
    const char* defaultColor;
    int defaultWeight;
    // The group's colour names, in the order of its buttons, and the pen item's images.
    const char* names[4];
    // Runs parallel to names: the index found for a colour name also picks the image.
    const char* images[4];
    // Pointers to members rather than to objects, so that one static record serves every instance;
    // applyColor and applyWeight resolve them with this->*.
    std::vector<std::shared_ptr<RadioButton>> WhiteboardViewController::*colorButtons;
    std::vector<std::shared_ptr<RadioButton>> WhiteboardViewController::*weightButtons;
    PencilColor WhiteboardViewController::*current;
    int WhiteboardViewController::*currentWeight;
    std::shared_ptr<ui::Button> WhiteboardViewController::*item;
};

// --- Class-level helpers ---

void WhiteboardViewController::registerInterfaceFiles()
{
    // Each constructor calls this, so a name already registered is left alone.
    auto& factory = ui::InterfaceFactory::shared();
    if (!factory.hasNib(kNibName))
        factory.registerNib(kNibName, [](ui::Responder* owner) { return WhiteboardNib::build(owner, false); });
    if (!factory.hasNib(kNibNameX))
        factory.registerNib(kNibNameX, [](ui::Responder* owner) { return WhiteboardNib::build(owner, true); });
}

std::string WhiteboardViewController::colorNameForTag(int tag)
{
    // The pencil's buttons are 7700 to 7703 and the highlighter's 7704 to 7707. Yellow is in both
    // groups, hence two tags for it; 7700 gets its black from the default, as does an unknown tag.
    switch (tag) {
    case 7701:
        return "BLUE";
    case 7702:
        return "RED";
    case 7703:
    case 7704:
        return "YELLOW";
    case 7705:
        return "GREEN";
    case 7706:
        return "LAKE";
    case 7707:
        return "PINK";
    default:
        return "BLACK";
    }
}

int WhiteboardViewController::weightForTag(int tag)
{
    // Even tags belong to the pencil and odd ones to the highlighter. 6606 and 6607 reach the
    // default and give 1.
    switch (tag) {
    case 6600:
    case 6601:
        return 4;
    case 6602:
    case 6603:
        return 3;
    case 6604:
    case 6605:
        return 2;
    default:
        return 1;
    }
}

std::string WhiteboardViewController::searchDomain()
{
    // Lower case, because host names are compared without regard to case; staysInBoard lowers the
    // host in the same way.
    return lower(foundation::Bundle::main().infoString("WhiteboardSearchDomain"));
}

bool WhiteboardViewController::staysInBoard(const std::string& host)
{
    // The domain itself or a name under it: "<domain>.example.net" is another host.
    const std::string domain = searchDomain();
    const std::string name = lower(host);
    // With no domain set, no host counts as the board's. The length test also keeps the
    // subtraction below from wrapping around.
    if (domain.empty() || name.size() < domain.size())
        return false;
    if (name == domain)
        return true;
    // The character before the matching end must be a dot. For the domain "b.test", "x.b.test" has
    // its dot at index 8 - 6 - 1 = 1 and passes, while "xb.test" has an x at index 0 and fails.
    return name.size() > domain.size() && name.compare(name.size() - domain.size(), domain.size(), domain) == 0
        && name[name.size() - domain.size() - 1] == '.';
}

std::shared_ptr<ui::Image> WhiteboardViewController::scaledBackground(const std::shared_ptr<ui::Image>& image)
{
    if (!image)
        return nullptr;
    const ui::Size size = image->size();
    // The width alone decides: a picture of 600 by 2000 is returned unchanged.
    if (size.width < kScaledSide)
        return image;
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    // The shorter side becomes 640, the other keeps the proportions.
    ui::Size target = size.width > size.height ? ui::Size { std::round(size.width * kScaledSide / size.height), kScaledSide }
                                               : ui::Size { kScaledSide, std::round(size.height * kScaledSide / size.width) };
    // A picture of 4000 by 3000 is drawn at 853 by 640, and a square one at 640 by 640. With scale
    // 1 these are pixels. The image has to be taken before the context is ended, and each begin
    // needs its end.
    auto& context = ui::GraphicsContext::beginImageContext(target, false, 1.0);
    context.drawImage(*image, ui::Rect(0, 0, target.width, target.height));
    auto scaled = ui::GraphicsContext::imageFromCurrentImageContext();
    ui::GraphicsContext::endImageContext();
    return scaled;
}

// --- Life ---

WhiteboardViewController::WhiteboardViewController(std::string nibName)
    : ui::ViewController(std::move(nibName))
{
    registerInterfaceFiles();
}

WhiteboardViewController::~WhiteboardViewController()
{
    // The timer's block holds this screen weakly, so it could not revive it; invalidating stops a
    // pending retry at once.
    if (reloadTimer_)
        reloadTimer_->invalidate();
    if (wbWebView_) {
        // The message handler and both delegates were set as plain pointers to this screen, so
        // they are withdrawn before it goes, in case the web view or its configuration outlives
        // it.
        wbWebView_->configuration().userContentController->removeScriptMessageHandler(kMessageHandlerName);
        wbWebView_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(nullptr));
        wbWebView_->setUIDelegate(static_cast<ui::WebUIDelegate*>(nullptr));
    }
    CloudManager::sharedInstance()->removeDelegate(this);
}

void WhiteboardViewController::viewDidLoad()
{
    auto self = std::dynamic_pointer_cast<WhiteboardViewController>(sharedController());
    CloudManager::sharedInstance()->addDelegate(self);
    jsInterface_ = std::make_shared<AcsJSInterface>();
    jsInterface_->setDelegate(self);
    // Works on labels and buttons from the interface file, which are in place by now; it sends no
    // scripts, so it can come before the web view.
    setUpPens();
    makeWebView();
    // Must follow makeWebView: a tap target that is null is skipped silently, and the page would
    // be left without its tap.
    installTaps();
}

void WhiteboardViewController::makeWebView()
{
    ui::WebViewConfiguration configuration;
    configuration.preferences.minimumFontSize = 10;
    configuration.preferences.javaScriptEnabled = true;
    configuration.preferences.javaScriptCanOpenWindowsAutomatically = false;
    // What the page posts under this name arrives in didReceiveScriptMessage; the destructor
    // removes the handler under the same name.
    configuration.userContentController->addScriptMessageHandler(
        static_cast<ui::ScriptMessageHandler*>(this), kMessageHandlerName);
    const ui::Rect screen = ui::Screen::main().bounds();
    // The landscape size while the screen is upright.
    wbWebView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, screen.height(), screen.width()), configuration);
    if (screen.height() == 812)
        wbWebView_->scrollView().setContentInsetAdjustmentBehavior(ui::ScrollViewContentInsetAdjustment::Never);
    // Placed directly over the board area when there is one, so that the other views of the
    // interface file stay above the page.
    if (wbView_)
        view()->insertSubviewAbove(wbWebView_, wbView_.get());
    else
        view()->addSubview(wbWebView_);
    wbWebView_->setNavigationDelegate(static_cast<ui::WebNavigationDelegate*>(this));
    wbWebView_->setUIDelegate(static_cast<ui::WebUIDelegate*>(this));
    // Needed above all when the page was added on top of everything. The prevent-touch view is not
    // in the list; doBack raises it when it is wanted.
    for (auto* v : { funcView_.get(), backupView_.get(), pencilView_.get(), nitepencilView_.get(), backgroundView_.get() })
        if (v)
            view()->bringSubviewToFront(v);
}

void WhiteboardViewController::installTaps()
{
    auto tap = [this](const std::shared_ptr<ui::View>& target, void (WhiteboardViewController::*action)(),
                   bool shared) {
        if (!target)
            return;
        auto recognizer = std::make_shared<ui::TapGestureRecognizer>();
        recognizer->addTarget(this, action);
        if (shared) {
            // Drawing in the page goes on under these taps.
            recognizer->setCancelsTouchesInView(false);
            recognizer->setDelegate(static_cast<ui::GestureRecognizerDelegate*>(this));
        }
        target->setUserInteractionEnabled(true);
        target->addGestureRecognizer(recognizer);
    };
    tap(backupView_, &WhiteboardViewController::doBack, false);
    tap(wbWebView_, &WhiteboardViewController::clickWhiteboard, true);
    tap(preventTouchView_, &WhiteboardViewController::clickPreventTouchView, true);
    // In the order of the tool bar's items: pencil, highlighter, eraser, undo, background, save. A
    // change of order in WhiteboardNib has to be made here too.
    void (WhiteboardViewController::*tools[])() = { &WhiteboardViewController::doPencil,
        &WhiteboardViewController::doNitePencil, &WhiteboardViewController::doEraser,
        &WhiteboardViewController::doRevoke, &WhiteboardViewController::doBackground,
        &WhiteboardViewController::doSave };
    for (size_t i = 0; i < funcViews_.size() && i < 6; ++i)
        tap(funcViews_[i], tools[i], false);
    tap(whiteBgView_, &WhiteboardViewController::didSelectWhiteBg, false);
    tap(blackBgView_, &WhiteboardViewController::didSelectBlackBg, false);
    tap(customBgView_, &WhiteboardViewController::didSelectCustomBg, false);
}

void WhiteboardViewController::viewDidAppear(bool)
{
    // Each appearance allows retries again and refills their number.
    isReloadWhiteBoardUrl_ = 1;
    reloadsLeft_ = kMaxReloads;
}

void WhiteboardViewController::viewDidDisappear(bool) { disarmReload(); }

void WhiteboardViewController::disarmReload()
{
    // The flag stops new retries, and cancelling the timer stops the one already waiting. Both are
    // needed, as a timer may be pending when the screen disappears.
    isReloadWhiteBoardUrl_ = 0;
    if (reloadTimer_) {
        reloadTimer_->invalidate();
        reloadTimer_.reset();
    }
}

// --- Page ---

void WhiteboardViewController::didGetAcsInfo(const std::shared_ptr<AcsInfo>& info)
{
    // A null info replaces the old one but starts no load; the last address stays in acsUrl_.
    acsInfo_ = info;
    if (!acsInfo_)
        return;
    auto url = CloudManager::sharedInstance()->whiteboardPageUrl(*acsInfo_);
    if (!url)
        return;
    acsUrl_ = *url;
    reloadsLeft_ = kMaxReloads;
    // Called for its effect: it loads the view if need be, and viewDidLoad makes the web view.
    // Without one, loadPage would do nothing.
    view();
    loadPage();
}

void WhiteboardViewController::loadPage()
{
    if (wbWebView_ && !acsUrl_.empty())
        wbWebView_->loadRequest(foundation::URLRequest { acsUrl_ });
}

void WhiteboardViewController::executeJS(const std::string& script)
{
    // With no web view yet the script is dropped, not queued; didFinishNavigation sends the pen
    // state once the page is there.
    if (wbWebView_)
        wbWebView_->evaluateJavaScript(script);
}

void WhiteboardViewController::doDisconnect() { executeJS(CloudManager::didDisconnectWhiteboard()); }

void WhiteboardViewController::doStartWhiteboard() { executeJS(CloudManager::didStartWhiteboard()); }

bool WhiteboardViewController::isTrusted(const ui::WebFrameInfo& frame) const
{
    // Only the board this screen loaded itself speaks to it: its main frame, at the
    // scheme, host and port of the board's address.
    if (!frame.isMainFrame || acsUrl_.empty())
        return false;
    const auto expected = ui::WebFrameInfo::originOf(acsUrl_);
    // The host test matters when the address has no usable origin: two empty origins would
    // otherwise be equal.
    return !expected.host.empty() && frame.securityOrigin == expected;
}

void WhiteboardViewController::didReceiveScriptMessage(ui::UserContentController&, const ui::ScriptMessage& message)
{
    if (message.name != kMessageHandlerName)
        return;
    // Checked before the body is looked at, so messages from other frames and origins change
    // nothing here.
    if (!isTrusted(message.frameInfo)) {
        QNLogWrapper::logError("A whiteboard message from a frame other than the board's page was ignored");
        return;
    }
    // The body is the page's: only its kind and length reach the log.
    const auto& body = message.body;
    if (!body.is_string()) {
        QNLogWrapper::logInfo(std::string("message.body=(") + body.type_name() + ")");
        return;
    }
    const std::string text = body.get<std::string>();
    QNLogWrapper::logInfo("message.body=(text of " + std::to_string(text.size()) + " bytes)");
    // This is a search within the text, because an argument may follow the word; the other two
    // messages must match exactly.
    if (text.find("showBoard") != std::string::npos) {
        std::optional<std::string> argument;
        // "showBoard:" is 10 characters long, so "showBoard:abc" gives "abc" and "showBoard:" an
        // empty text. Without a colon there is no argument at all.
        if (text.find(':') != std::string::npos)
            argument = text.size() > 10 ? text.substr(10) : std::string();
        showBoard(argument);
        std::weak_ptr<WhiteboardViewController> weak
            = std::dynamic_pointer_cast<WhiteboardViewController>(sharedController());
        // Runs in a later turn of the main queue, after this message has been handled. The weak
        // pointer lets the screen go away in the meantime.
        foundation::dispatchMain([weak] {
            if (auto self = weak.lock())
                self->resetToPencil();
        });
    } else if (text == "boardConnected") {
        boardConnected();
    } else if (text == "hideBoard") {
        hideBoard();
    }
}

void WhiteboardViewController::showBoard(const std::optional<std::string>&)
{
    auto global = manager();
    // Showing and hiding at the page's request applies to audio calls only; in a video call both
    // methods return here.
    if (global->isVideo())
        return;
    auto board = global->whiteManagerVC()->view();
    global->audioVC()->view()->bringSubviewToFront(board.get());
    board->setHidden(false);
}

void WhiteboardViewController::hideBoard()
{
    auto global = manager();
    if (global->isVideo())
        return;
    // The reload ends in didFinishNavigation again, which clears the markers and sends the pen
    // settings to the fresh page.
    if (wbWebView_)
        wbWebView_->reload();
    global->whiteManagerVC()->view()->setHidden(true);
}

void WhiteboardViewController::boardConnected() { QNLogWrapper::logInfo("boardConnected"); }

void WhiteboardViewController::resetToPencil()
{
    // Changes the native controls only. The page is sent no script here, as it was told to use the
    // pencil when its load finished.
    setPopupHidden();
    changeSelectedItem(kSelectPencil);
    penLabel_->setTextColor(ui::Color::whiteColor());
    nitepenLabel_->setTextColor(ui::Color::lightGray());
}

void WhiteboardViewController::decidePolicyForNavigationAction(ui::WebView&, const ui::WebNavigationAction& action,
    std::function<void(ui::WebNavigationActionPolicy)> decisionHandler)
{
    // Only tapped links are checked. The first load, retries and reloads come with other types and
    // must pass, or the board would not load.
    if (action.navigationType != ui::WebNavigationType::LinkActivated) {
        decisionHandler(ui::WebNavigationActionPolicy::Allow);
        return;
    }
    const std::string& url = action.request.url;
    // Links within the search domain open in the board; others are cancelled here and given to the
    // system. Every path calls decisionHandler exactly once, as the web view requires.
    if (staysInBoard(ui::WebFrameInfo::originOf(url).host)) {
        decisionHandler(ui::WebNavigationActionPolicy::Allow);
        return;
    }
    decisionHandler(ui::WebNavigationActionPolicy::Cancel);
    ui::Application::shared().openURL(url);
}

void WhiteboardViewController::didFinishNavigation(ui::WebView& webView, const ui::WebNavigation&)
{
    webView.scrollView().setScrollEnabled(false);
    webView.setAllowsBackForwardNavigationGestures(false);
    // A finished load ends the retries until the screen next appears.
    disarmReload();
    for (auto* marker : { selectView1_.get(), selectView2_.get(), selectView3_.get() })
        if (marker)
            marker->setHidden(true);
    // A null sender means no button was tapped: the stored setting is applied, its button checked
    // and its value sent to the page.
    doPencilColor(nullptr);
    doNitePencilColor(nullptr);
    doPencilLineWeight(nullptr);
    doNitePencilLineWeight(nullptr);
    // The four calls above send the highlighter's values as well as the pencil's. Choosing the
    // pencil and repeating its weight and colour afterwards leaves the page with the pencil's
    // settings.
    executeJS(CloudManager::didUsePencil());
    executeJS(CloudManager::didChangePencilLineWight(currentPencilLW_));
    executeJS(CloudManager::didChangePencilColor(currentPencilColor_));
    executeJS(CloudManager::setHighDpiFlag());
}

void WhiteboardViewController::didFailProvisionalNavigation(ui::WebView&, const ui::WebNavigation&, const std::string&)
{
    QNLogWrapper::logInfo("load whiteboard url failed, reload");
    // At most one retry waits at a time; a further failure in the meantime is ignored and uses up
    // no attempt.
    if (!isReloadWhiteBoardUrl_ || reloadsLeft_ <= 0 || reloadTimer_)
        return;
    --reloadsLeft_;
    std::weak_ptr<WhiteboardViewController> weak
        = std::dynamic_pointer_cast<WhiteboardViewController>(sharedController());
    reloadTimer_ = foundation::Timer::scheduled(kReloadDelay, false, [weak](foundation::Timer&) {
        if (auto self = weak.lock()) {
            // Cleared before the load, because a timer still set here would keep the next failure
            // from scheduling a retry.
            self->reloadTimer_.reset();
            // Asked again, since retries may have been turned off while the timer was waiting.
            if (self->isReloadWhiteBoardUrl_)
                self->loadPage();
        }
    });
}

// --- Script panels: the page's own text is not shown ---

void WhiteboardViewController::runJavaScriptAlertPanel(
    ui::WebView&, const std::string& message, const ui::WebFrameInfo&, std::function<void()> completion)
{
    QNLogWrapper::logInfo(message);
    auto alert = std::make_shared<ui::AlertController>("警告", "调用alert提示框");
    alert->addAction({ "OK", ui::AlertController::ActionStyle::Default, completion });
    presentViewController(alert, true);
    // If the alert could not be presented, no button will ever answer, so the page's script is
    // released here. The other two panels do the same with the answer of a cancel.
    if (!alert->presentingViewController())
        completion();
}

void WhiteboardViewController::runJavaScriptConfirmPanel(
    ui::WebView&, const std::string& message, const ui::WebFrameInfo&, std::function<void(bool)> completion)
{
    QNLogWrapper::logInfo(message);
    auto alert = std::make_shared<ui::AlertController>("确认框", "调用confirm提示框");
    alert->addAction({ "确定", ui::AlertController::ActionStyle::Default, [completion] { completion(true); } });
    alert->addAction({ "取消", ui::AlertController::ActionStyle::Cancel, [completion] { completion(false); } });
    presentViewController(alert, true);
    if (!alert->presentingViewController())
        completion(false);
}

void WhiteboardViewController::runJavaScriptTextInputPanel(ui::WebView&, const std::string&, const std::string&,
    const ui::WebFrameInfo&, std::function<void(const std::optional<std::string>&)> completion)
{
    auto alert = std::make_shared<ui::AlertController>("输入框", "调用输入框");
    alert->addTextField([](ui::TextField& field) { field.setTextColor(ui::Color::black()); });
    // The alert owns its actions, so a strong pointer inside one would form a cycle and keep the
    // alert alive.
    std::weak_ptr<ui::AlertController> weak = alert;
    alert->addAction({ "确定", ui::AlertController::ActionStyle::Default, [weak, completion] {
                          auto self = weak.lock();
                          completion(self ? std::optional<std::string>(self->textFields().front()->text())
                                          : std::nullopt);
                      } });
    presentViewController(alert, true);
    if (!alert->presentingViewController())
        completion(std::nullopt);
}

// --- Leaving and entering the full-size board ---

void WhiteboardViewController::doBack()
{
    auto global = manager();
    auto screen = global->baseVideoVC();
    if (auto pane = screen->whiteBoardvc())
        pane->view()->setHidden(true);
    // With the audio window hidden the board shrinks and stays visible; otherwise its container is
    // hidden and the audio screen's whiteboard view is shown in its place.
    if (global->audioWindow()->isHidden()) {
        // The cover takes the page's present frame and the top position, so a tap on the small
        // board reaches clickPreventTouchView, which asks for the full size again.
        preventTouchView_->setFrame(wbWebView_->frame());
        preventTouchView_->setHidden(false);
        view()->bringSubviewToFront(preventTouchView_.get());
        funcView_->setHidden(true);
        backupView_->setHidden(true);
        screen->minimizeWhiteboard();
    } else {
        global->whiteManagerVC()->view()->setHidden(true);
        global->audioVC()->showWhiteboardView()->setHidden(false);
    }
}

void WhiteboardViewController::clickPreventTouchView()
{
    manager()->baseVideoVC()->maxWhiteboard();
    QNLogWrapper::logInfo("clickPreventTouchView");
}

// Closes an open pop-up when the user goes back to the page; the tap does not cancel the touch, so
// a stroke can start with it.
void WhiteboardViewController::clickWhiteboard() { setPopupHidden(); }

// --- Pens ---

const WhiteboardViewController::Pen& WhiteboardViewController::pencil()
{
    using W = WhiteboardViewController;
    // Made once, on first use. The values follow the order of Pen's fields, and the names the
    // order of the buttons from WhiteboardNib.
    static const W::Pen pen { W::kPencilColorKey, W::kPencilWeightKey, "BLACK", 1,
        { "BLACK", "BLUE", "RED", "YELLOW" },
        { "icon_black_default.png", "icon_blue_default.png", "icon_red_default.png", "icon_yellow_default.png" },
        &W::pencilColorRBs_, &W::pencilWeightRBs_, &W::currentPencilColor_, &W::currentPencilLW_, &W::pencilBtn_ };
    return pen;
}

const WhiteboardViewController::Pen& WhiteboardViewController::highlighter()
{
    using W = WhiteboardViewController;
    // The highlighter starts out yellow with weight 3, where the pencil starts out black with
    // weight 1.
    static const W::Pen pen { W::kNitePencilColorKey, W::kNitePencilWeightKey, "YELLOW", 3,
        { "YELLOW", "GREEN", "LAKE", "PINK" },
        { "icon_yellow_default0.png", "icon_green_default.png", "icon_lake_default.png", "icon_pink_default.png" },
        &W::nitePencilColorRBs_, &W::nitePencilWeightRBs_, &W::currentNitePencilColor_, &W::currentNitePencilLW_,
        &W::nitePencilBtn_ };
    return pen;
}

void WhiteboardViewController::setUpPens()
{
    auto& defaults = foundation::UserDefaults::standard();
    const bool different = manager()->isDifferentConf();
    // The pencil colour's key stands for all four: they are written together, so if it is there,
    // none is overwritten.
    if (different && !defaults.contains(kPencilColorKey)) {
        defaults.setString(kPencilColorKey, pencil().defaultColor);
        defaults.setString(kPencilWeightKey, std::to_string(pencil().defaultWeight));
        defaults.setString(kNitePencilColorKey, highlighter().defaultColor);
        defaults.setString(kNitePencilWeightKey, std::to_string(highlighter().defaultWeight));
        defaults.synchronize();
    }
    if (different) {
        // These are the starting checks, whatever is stored. Once the page has loaded, the stored
        // choices are applied and move the checks.
        pencilBlackRB()->setChecked(true);
        pencilLineWightRB(1)->setChecked(true);
        nitePencilYellowRB()->setChecked(true);
        nitePencilLineWightRB(3)->setChecked(true);
    }
    penLabel_->setTextColor(ui::Color::whiteColor());
}

void WhiteboardViewController::applyColor(const Pen& pen, ui::Button* sender)
{
    auto& defaults = foundation::UserDefaults::standard();
    // A tapped button takes precedence over the stored name and is stored in its place; the stored
    // name counts only when there is no sender.
    std::optional<std::string> name = defaults.string(pen.colorKey);
    if (sender) {
        name = colorNameForTag(sender->tag());
        defaults.setString(pen.colorKey, *name);
        defaults.synchronize();
    }
    if (!name && manager()->isDifferentConf())
        name = pen.defaultColor;
    // Stays -1 for a missing name or one not in this pen's list. No button is then checked and the
    // item keeps its image, but a colour is still looked up and sent. For the pencil "RED" gives
    // 2, the third button and the red icon.
    int index = -1;
    for (int i = 0; name && i < 4; ++i)
        if (*name == pen.names[i])
            index = i;
    if (index >= 0)
        (this->*pen.colorButtons)[static_cast<size_t>(index)]->setChecked(true);
    const PencilColor& color = colorMode_.getColorModeByName(name);
    this->*pen.current = color;
    executeJS(CloudManager::didChangePencilColor(color));
    if (index >= 0)
        (this->*pen.item)->setImage(ui::Image::named(pen.images[index]));
}

void WhiteboardViewController::applyWeight(const Pen& pen, ui::Button* sender)
{
    auto& defaults = foundation::UserDefaults::standard();
    auto stored = defaults.string(pen.weightKey);
    // Stored text that does not begin with a number gives 0; the default is used only when nothing
    // is stored.
    int weight = stored ? leadingInt(*stored) : pen.defaultWeight;
    if (sender) {
        weight = weightForTag(sender->tag());
        defaults.setString(pen.weightKey, std::to_string(weight));
        defaults.synchronize();
    }
    // Weight 3 checks the button at index 2. A value outside 1 to 4 checks none, which keeps the
    // index in range, yet it still becomes the current weight and is sent.
    if (weight >= 1 && weight <= 4)
        (this->*pen.weightButtons)[static_cast<size_t>(weight - 1)]->setChecked(true);
    this->*pen.currentWeight = weight;
    executeJS(CloudManager::didChangePencilLineWight(weight));
}

void WhiteboardViewController::doPencilColor(ui::Button* sender) { applyColor(pencil(), sender); }

void WhiteboardViewController::doNitePencilColor(ui::Button* sender) { applyColor(highlighter(), sender); }

void WhiteboardViewController::doPencilLineWeight(ui::Button* sender) { applyWeight(pencil(), sender); }

void WhiteboardViewController::doNitePencilLineWeight(ui::Button* sender) { applyWeight(highlighter(), sender); }

// --- Tools ---

ui::View& WhiteboardViewController::toolRoot()
{
    // The whiteboard window's view, which holds this screen's view.
    if (auto* parent = parentViewController(); parent && parent->isViewLoaded())
        return *parent->view();
    // Without a parent whose view is loaded, the search for tags starts at this screen's own view.
    return *view();
}

void WhiteboardViewController::setPopupHidden()
{
    // Looks up by tag and passes over what it does not find, so it can be called whichever pop-ups
    // exist or are open.
    for (int tag : { kPencilPopup, kNitePencilPopup, kBackgroundPopup })
        if (auto* popup = toolRoot().viewWithTag(tag); popup && !popup->isHidden())
            popup->setHidden(true);
}

void WhiteboardViewController::changeSelectedItem(int tag)
{
    // One pass shows the wanted marker and hides the other two, so at most one tool is marked.
    for (int marker : { kSelectPencil, kSelectNitePencil, kSelectEraser })
        if (auto* v = toolRoot().viewWithTag(marker))
            v->setHidden(marker != tag);
}

void WhiteboardViewController::showPopup(const std::shared_ptr<ui::View>& popup)
{
    for (auto* other : { pencilView_.get(), nitepencilView_.get(), backgroundView_.get() })
        if (other != popup.get())
            other->setHidden(true);
    // A toggle: a second tap on the same item closes its pop-up. The others were closed first, so
    // at most one is open.
    popup->setHidden(!popup->isHidden());
    if (!popup->isHidden())
        view()->bringSubviewToFront(popup.get());
}

void WhiteboardViewController::usePen(bool highlighter)
{
    // The pen's pop-up toggles even if the pen is already in use, so choosing a pen also opens its
    // colours and weights.
    showPopup(highlighter ? nitepencilView_ : pencilView_);
    changeSelectedItem(highlighter ? kSelectNitePencil : kSelectPencil);
    penLabel_->setTextColor(highlighter ? ui::Color::lightGray() : ui::Color::whiteColor());
    nitepenLabel_->setTextColor(highlighter ? ui::Color::whiteColor() : ui::Color::lightGray());
    // What was last applied, not the stored texts.
    executeJS(highlighter ? CloudManager::didUseNitePen() : CloudManager::didUsePencil());
    // The pen itself is announced first, then its weight and colour. Both pens share the weight
    // script, but each has its own colour script.
    executeJS(CloudManager::didChangePencilLineWight(highlighter ? currentNitePencilLW_ : currentPencilLW_));
    executeJS(highlighter ? CloudManager::didChangeNitePenColor(currentNitePencilColor_)
                          : CloudManager::didChangePencilColor(currentPencilColor_));
}

void WhiteboardViewController::doPencil() { usePen(false); }

void WhiteboardViewController::doNitePencil() { usePen(true); }

void WhiteboardViewController::doEraser()
{
    setPopupHidden();
    changeSelectedItem(kSelectEraser);
    penLabel_->setTextColor(ui::Color::lightGray());
    nitepenLabel_->setTextColor(ui::Color::lightGray());
    executeJS(CloudManager::didUseEraser());
}

void WhiteboardViewController::doRevoke()
{
    // Undo is not a tool to stay in, so the marker and the caption colours are left as they were.
    setPopupHidden();
    executeJS(CloudManager::didRevokeOperation());
}

void WhiteboardViewController::doBackground() { showPopup(backgroundView_); }

// --- Backgrounds ---

void WhiteboardViewController::setBgItemColors(int highlightedTag)
{
    // Views whose tag is not the given one return to the plain colour, so choosing one item clears
    // the last.
    for (int tag : { kWhiteBgItem, kBlackBgItem, kCustomBgItem })
        if (auto* item = view()->viewWithTag(tag))
            item->setBackgroundColor(tag == highlightedTag ? kItemChosen : kItemBackground);
}

void WhiteboardViewController::selectPlainBg(int itemTag, ui::Label& chosen, ui::Label& other, const char* name)
{
    setBgItemColors(itemTag);
    chosen.setTextColor(ui::Color::whiteColor());
    other.setTextColor(kCaptionOff);
    executeJS(CloudManager::didChangeBackgroud(name));
}

void WhiteboardViewController::didSelectWhiteBg() { selectPlainBg(kWhiteBgItem, *whiteBgLabel_, *blackBgLabel_, "white"); }

void WhiteboardViewController::didSelectBlackBg() { selectPlainBg(kBlackBgItem, *blackBgLabel_, *whiteBgLabel_, "black"); }

void WhiteboardViewController::didSelectCustomBg()
{
    // No item is highlighted for a custom picture, and this happens before the picker is known to
    // be available. The captions keep their colours.
    setBgItemColors(0);
    using Picker = ui::ImagePickerController;
    if (!Picker::isSourceTypeAvailable(Picker::SourceType::PhotoLibrary))
        return;
    auto picker = std::make_shared<Picker>();
    picker->setSourceType(Picker::SourceType::PhotoLibrary);
    picker->setMediaTypes({ Picker::imageType });
    picker->navigationBar().setTranslucent(false);
    picker->navigationBar().setBarTintColor(kItemBackground);
    picker->navigationBar().setBarStyle(ui::BarStyle::Default);
    picker->setDelegate(static_cast<ui::ImagePickerDelegate*>(this));
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::OverCurrentContext);
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
    if (ui::DeviceOrientationCenter::shared().orientation() == ui::DeviceOrientation::LandscapeLeft)
        picker->view()->setTransform(ui::AffineTransform::rotation(std::numbers::pi));
    presentViewController(picker, true);
}

void WhiteboardViewController::didCancel(ui::ImagePickerController& picker) { picker.dismissViewController(true); }

void WhiteboardViewController::didFinishPickingMedia(ui::ImagePickerController& picker, const ui::ImagePickerInfo& info)
{
    picker.dismissViewController(true);
    // Null when the picker delivered no original image; nothing is uploaded then and the present
    // background stays.
    auto scaled = scaledBackground(info.originalImage);
    if (!scaled) {
        QNLogWrapper::logInfo("could not scale image");
        return;
    }
    uploadBackground(std::move(scaled));
}

void WhiteboardViewController::uploadBackground(std::shared_ptr<ui::Image> image)
{
    std::weak_ptr<WhiteboardViewController> weak
        = std::dynamic_pointer_cast<WhiteboardViewController>(sharedController());
    // The upload runs off the main thread. The block shares ownership of the image, which keeps it
    // alive until the upload returns, but holds the screen weakly.
    foundation::dispatchGlobal([weak, image] {
        if (!CloudManager::sharedInstance()->uploadBgImage(*image))
            return;
        // Back to the main thread for the web view. The page is told to change its background only
        // after the upload has succeeded.
        foundation::dispatchMain([weak] {
            if (auto self = weak.lock())
                self->executeJS("window.changeBackground('img')");
        });
    });
}

// --- Save ---

void WhiteboardViewController::doSave()
{
    setPopupHidden();
    // Only the web view is drawn, so the tool bar and the back area are not in the saved picture.
    ui::View& page = *wbWebView_;
    page.layoutIfNeeded(); // pending updates first
    const double scale = ui::Screen::main().scale();
    // Drawn at the screen's scale to keep its sharpness: at scale 3 a page of 812 by 375 points
    // becomes 2436 by 1125 pixels.
    ui::GraphicsContext context(page.bounds().size, scale, true);
    ui::Renderer::drawView(context.cairo(), page);
    auto picture = context.makeImage();
    std::weak_ptr<WhiteboardViewController> weak
        = std::dynamic_pointer_cast<WhiteboardViewController>(sharedController());
    // No error text means the picture was saved. The screen may be gone when the answer comes,
    // hence the weak pointer.
    services::PhotoAlbum::shared().saveImage(picture, [weak](const std::optional<std::string>& error) {
        if (auto self = weak.lock())
            self->showSaveResult(!error);
    });
}

void WhiteboardViewController::showSaveResult(bool saved)
{
    // Made on the first save and reused, so its place is fixed by the page's frame at that time.
    // For a page of 812 by 375 at the origin it starts at 306, 137.5 and its lower edge lies on
    // the middle line.
    if (!alertLabel_) {
        const ui::Rect page = wbWebView_->frame();
        alertLabel_ = std::make_shared<ui::Label>(ui::Rect(page.midX() - 100, page.midY() - 50, 200, 50));
        alertLabel_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.3));
        alertLabel_->setTextColor(ui::Color::whiteColor());
        alertLabel_->setTextAlignment(ui::TextAlignment::Center);
        alertLabel_->setNumberOfLines(0);
        alertLabel_->layer().setCornerRadius(4);
        alertLabel_->setClipsToBounds(true);
    }
    alertLabel_->setText(saved ? PublicUtil::multiLanguageString("whiteboard.save.success") : "save error");
    view()->addSubview(alertLabel_);
    alertLabel_->setHidden(false);
    // The delayed block holds the label weakly, so it does not keep it alive after the screen has
    // gone.
    std::weak_ptr<ui::Label> label = alertLabel_;
    foundation::dispatchMainAfter(kSaveNoticeTime, [label] {
        if (auto l = label.lock())
            l->setHidden(true);
    });
}
