/*
 * Holds the state of the one running application and passes events on to its delegate and windows.
 * The life cycle moves between background, inactive and active, telling the delegate before
 * posting each notification. Windows are listed by raw pointer and ordered back to front on
 * demand, and that order decides hit testing and which window takes over as key. Work that must
 * not run inside the caller, such as scheduled layout, link completions and remote registration
 * replies, is posted to the main run loop. Objects on screen are kept alive in a separate list
 * until released.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>

namespace ui {

namespace {
// The only links that leave the application.
const std::set<std::string> kLeavingSchemes = {"http", "https"};

// "HTTPS:x" gives "https"; "/path", ":x" and "a b:c" give an empty string, which matches no known
// scheme.
std::string schemeOf(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = foundation::asciiLowercased(url.substr(0, colon));
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    return scheme;
}
// The simulated device's push token: 32 bytes 0x00, 0x01, ... 0x1f.
std::string defaultRemoteToken()
{
    std::string token(32, '\0');
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<char>(i);
    return token;
}
} // namespace

Application& Application::shared()
{
    // Never deleted, so blocks posted with a captured this stay valid until the process ends.
    static Application* app = [] {
        auto* a = new Application();
        a->remoteToken_ = defaultRemoteToken();
        return a;
    }();
    return *app;
}

namespace {
void announce(const char* name, Application* app) { foundation::NotificationCenter::defaultCenter().post(name, app); }
} // namespace

bool Application::launch(const nlohmann::json& options)
{
    assertMainThread();
    state_ = ApplicationState::Inactive;
    auto d = delegate_.lock();
    // The delegate runs while the state is still inactive, and activation follows whatever it
    // answers. With no delegate the answer is true.
    bool answer = d ? d->didFinishLaunching(*this, options) : true;
    announce(didFinishLaunchingNotification, this);
    becomeActive();
    return answer;
}

void Application::resignActive()
{
    assertMainThread();
    if (state_ != ApplicationState::Active)
        return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_.lock())
        d->willResignActive(*this);
    announce(willResignActiveNotification, this);
}

void Application::becomeActive()
{
    assertMainThread();
    // From the background this does nothing; enterForeground has to make the state inactive first.
    if (state_ != ApplicationState::Inactive)
        return;
    state_ = ApplicationState::Active;
    if (auto d = delegate_.lock())
        d->didBecomeActive(*this);
    announce(didBecomeActiveNotification, this);
}

void Application::enterBackground()
{
    assertMainThread();
    if (state_ == ApplicationState::Background)
        return;
    // An active application passes through inactive first, so the delegate hears willResignActive
    // before didEnterBackground.
    resignActive();
    state_ = ApplicationState::Background;
    // Set before the delegate is told, because a task begun in its callback arms the timer from
    // this deadline.
    backgroundDeadlineMicros_ = foundation::Clock::current().nowMicros() + foundation::secondsToMicros(backgroundAllowance_);
    if (auto d = delegate_.lock())
        d->didEnterBackground(*this);
    announce(didEnterBackgroundNotification, this);
    armBackgroundExpiry();
}

void Application::enterForeground()
{
    assertMainThread();
    if (state_ == ApplicationState::Background) {
        disarmBackgroundExpiry();
        state_ = ApplicationState::Inactive;
        if (auto d = delegate_.lock())
            d->willEnterForeground(*this);
        announce(willEnterForegroundNotification, this);
    }
    becomeActive();
}

uint64_t Application::beginBackgroundTask(std::function<void()> expirationHandler)
{
    uint64_t id = nextBackgroundTask_++;
    backgroundTasks_.emplace_back(id, std::move(expirationHandler));
    // Takes effect in the background alone; a task begun earlier is armed by enterBackground.
    armBackgroundExpiry();
    return id;
}

void Application::endBackgroundTask(uint64_t id)
{
    backgroundTasks_.erase(std::remove_if(backgroundTasks_.begin(), backgroundTasks_.end(),
                               [&](const auto& t) { return t.first == id; }),
        backgroundTasks_.end());
    // The timer serves the whole list, so it goes when the last task does. An unknown id removes
    // nothing.
    if (backgroundTasks_.empty())
        disarmBackgroundExpiry();
}

void Application::expireBackgroundTasks()
{
    disarmBackgroundExpiry();
    // A handler may end its own task, which erases from backgroundTasks_, so the loop walks a
    // copy. A task that its handler doesn't end stays listed.
    auto tasks = backgroundTasks_;
    for (auto& [id, handler] : tasks)
        if (handler)
            handler();
}

double Application::backgroundTimeRemaining() const
{
    if (state_ != ApplicationState::Background)
        return std::numeric_limits<double>::max();
    int64_t left = backgroundDeadlineMicros_ - foundation::Clock::current().nowMicros();
    // Microseconds to seconds, never below zero: 2500000 left gives 2.5.
    return left > 0 ? left / 1e6 : 0;
}

void Application::armBackgroundExpiry()
{
    // One timer at a time: a second task shares the deadline of the first.
    if (state_ != ApplicationState::Background || backgroundTasks_.empty() || expiryWork_)
        return;
    expiryWork_ = foundation::RunLoop::main().postAfter(backgroundTimeRemaining(), [this] {
        // Cleared first, so that expireBackgroundTasks doesn't cancel the work that is running
        // now.
        expiryWork_ = 0;
        expireBackgroundTasks();
    });
}

void Application::disarmBackgroundExpiry()
{
    if (expiryWork_)
        foundation::RunLoop::main().cancel(expiryWork_);
    expiryWork_ = 0;
}

void Application::registerForRemoteNotifications()
{
    registeredForRemote_ = true;
    // The delegate and the outcome are read when the block runs, so a delegate set right after
    // this call still gets the reply.
    foundation::RunLoop::main().post([this] {
        auto d = delegate_.lock();
        if (!d)
            return;
        if (remoteFailure_)
            d->didFailToRegisterForRemoteNotifications(*this, *remoteFailure_);
        else
            d->didRegisterForRemoteNotifications(*this, remoteToken_);
    });
}

void Application::receiveRemoteNotification(const nlohmann::json& userInfo)
{
    assertMainThread();
    auto d = delegate_.lock();
    if (!d)
        return;
    d->didReceiveRemoteNotification(*this, userInfo, [this](BackgroundFetchResult result) {
        foundation::RunLoop::main().post([this, result] { fetchResults_.push_back(result); });
    });
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    std::vector<Window*> sorted = windows_;
    std::stable_sort(sorted.begin(), sorted.end(), [](Window* a, Window* b) {
        if (a->windowLevel() != b->windowLevel())
            return a->windowLevel() < b->windowLevel();
        return a->orderStamp() < b->orderStamp();
    });
    std::vector<std::shared_ptr<Window>> out;
    // A window with no living shared owner, such as one being destroyed, is left out.
    for (Window* w : sorted)
        if (auto p = std::static_pointer_cast<Window>(w->weak_from_this().lock()))
            out.push_back(std::move(p));
    return out;
}

std::shared_ptr<Window> Application::keyWindow() const
{
    if (!keyWindow_)
        return nullptr;
    return std::static_pointer_cast<Window>(keyWindow_->weak_from_this().lock());
}

std::shared_ptr<Window> Application::windowAt(Point screenPoint) const
{
    auto all = windows();
    // From the front backwards; a window whose hit test finds no view lets the point through to
    // the one behind.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Window& w = **it;
        if (w.isHidden())
            continue;
        Point p = w.convertPointFromScreen(screenPoint);
        if (w.hitTest(p, nullptr))
            return *it;
    }
    return nullptr;
}

void Application::sendEvent(const Event& event)
{
    assertMainThread();
    std::map<Window*, TouchList> byWindow;
    // The map sorts by address, so this list keeps the order of first touch, and its shared
    // pointers keep later windows alive while earlier ones handle their part. Touches in windows
    // A, B, A give A two touches and then B one.
    std::vector<std::shared_ptr<Window>> order;
    for (auto& t : event.allTouches()) {
        auto w = t->window();
        if (!w)
            continue;
        if (!byWindow.count(w.get()))
            order.push_back(w);
        byWindow[w.get()].push_back(t);
    }
    for (auto& w : order)
        w->sendEvent(Event(event.timestamp(), byWindow[w.get()]));
}

Rect Application::statusBarFrame() const
{
    if (statusBarHidden_)
        return Rect();
    Rect screen = Screen::main().bounds();
    return Rect(0, 0, screen.width(), Screen::main().statusBarHeight());
}

InterfaceOrientationMask Application::supportedInterfaceOrientations(Window* window) const
{
    // An empty answer from the delegate falls through to the full mask, as having no delegate
    // does.
    if (auto d = delegate_.lock())
        if (auto mask = d->supportedInterfaceOrientations(const_cast<Application&>(*this), window))
            return *mask;
    return OrientationMask::All;
}

bool Application::rotateInterface(InterfaceOrientation to)
{
    assertMainThread();
    if (to == InterfaceOrientation::Unknown)
        return false;
    auto key = keyWindow();
    ViewController* decider
        = key && key->rootViewController() ? key->rootViewController()->topPresentedController() : nullptr;
    // The delegate's mask and the top controller's must both allow the orientation. Each refusal
    // comes before the screen is touched, so a false result leaves the interface as it was.
    InterfaceOrientationMask mask = supportedInterfaceOrientations(key.get());
    if (decider)
        mask &= decider->supportedInterfaceOrientations();
    if (!(mask & maskOf(to)))
        return false;
    // Already there: success without notifications, and without asking shouldAutorotate.
    if (Screen::main().orientation() == to) {
        statusBarOrientation_ = to;
        return true;
    }
    if (decider && !decider->shouldAutorotate())
        return false;
    InterfaceOrientation from = Screen::main().orientation();
    // Read before the screen turns, since it tells below which windows filled it.
    Rect oldBounds = Screen::main().bounds();
    statusBarOrientation_ = to;
    Screen::main().setOrientation(to);
    Rect newBounds = Screen::main().bounds();
    for (auto& w : windows()) {
        auto root = w->rootViewController();
        // Step 0 comes before the new frame, steps 1 and 2 after it. A window that is transformed
        // or didn't fill the screen keeps its frame, yet its controller is still told.
        if (root)
            root->notifyRotation(from, to, 0.3, 0);
        if (w->frame() == oldBounds && w->transform().isIdentity())
            w->setFrame(newBounds);
        if (root) {
            root->notifyRotation(from, to, 0.3, 1);
            root->notifyRotation(from, to, 0.3, 2);
        }
    }
    return true;
}

const std::set<std::string>& Application::ownSchemes() const
{
    if (!ownSchemes_) {
        std::set<std::string> schemes;
        auto types = foundation::Bundle::main().infoValue("CFBundleURLTypes");
        if (types.is_array())
            for (const auto& type : types)
                if (type.is_object() && type.contains("CFBundleURLSchemes") && type["CFBundleURLSchemes"].is_array())
                    for (const auto& scheme : type["CFBundleURLSchemes"])
                        if (scheme.is_string())
                            schemes.insert(schemeOf(scheme.get<std::string>() + ":"));
        // A malformed entry gives an empty scheme; left in, it would make links without a scheme
        // count as the application's own. The colon is added above because schemeOf needs one.
        schemes.erase("");
        ownSchemes_ = std::move(schemes);
    }
    return *ownSchemes_;
}

bool Application::canOpenURL(const std::string& url) const
{
    std::string scheme = schemeOf(url);
    return kLeavingSchemes.count(scheme) > 0 || ownSchemes().count(scheme) > 0;
}

void Application::openURL(const std::string& url, std::function<void(bool)> completion)
{
    assertMainThread();
    std::string scheme = schemeOf(url);
    // The completion is posted, so it doesn't run inside openURL, on success and refusal alike.
    auto finish = [completion = std::move(completion)](bool ok) {
        if (completion)
            foundation::RunLoop::main().post([completion, ok] { completion(ok); });
    };
    if (kLeavingSchemes.count(scheme)) {
        // Recorded only: nothing is started, least of all through a shell.
        openedURLs_.push_back(url);
        finish(true);
    } else if (ownSchemes().count(scheme)) {
        // The delegate is also called from the loop, and its answer becomes the result; with no
        // delegate it is false.
        foundation::RunLoop::main().post([this, url, finish] {
            auto d = delegate_.lock();
            bool handled = d && d->openURL(*this, url, foundation::Bundle::main().infoString("CFBundleIdentifier"),
                                    nlohmann::json::object());
            finish(handled);
        });
    } else {
        refusedURLs_.push_back(url);
        finish(false);
    }
}

void Application::keepWhileShown(const std::shared_ptr<Responder>& object)
{
    // Held once however often it is added, so one releaseShown is enough.
    if (object && std::find(shown_.begin(), shown_.end(), object) == shown_.end())
        shown_.push_back(object);
}

void Application::releaseShown(const Responder* object)
{
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](auto& p) { return p.get() == object; });
    if (it == shown_.end())
        return;
    auto keep = *it; // released after the list is consistent
    shown_.erase(it);
}

void Application::scheduleLayout()
{
    if (layoutScheduled_)
        return;
    layoutScheduled_ = true;
    foundation::RunLoop::main().post([this] { layoutIfNeeded(); });
}

void Application::layoutIfNeeded()
{
    assertMainThread();
    // Cleared before the pass, so a request made during it schedules another.
    layoutScheduled_ = false;
    for (auto& w : windows())
        w->layoutIfNeeded();
}

void Application::setDeviceOrientation(InterfaceOrientation orientation)
{
    assertMainThread();
    deviceOrientation_ = orientation;
    requestedOrientations_.push_back(orientation);
    rotateInterface(orientation);
}

void Application::reset()
{
    assertMainThread();
    // Moved out first, so that destructors which call releaseShown meet an empty list, not one
    // being cleared.
    auto shown = std::move(shown_);
    shown_.clear();
    shown.clear();
    delegate_.reset();
    if (keyWindow_)
        keyWindow_->resignKeyWindow();
    keyWindow_ = nullptr;
    statusBarOrientation_ = InterfaceOrientation::Portrait;
    deviceOrientation_ = InterfaceOrientation::Portrait;
    requestedOrientations_.clear();
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
    idleTimerDisabled_ = false;
    badgeNumber_ = 0;
    openedURLs_.clear();
    refusedURLs_.clear();
    ownSchemes_.reset();
    layoutScheduled_ = false;
    state_ = ApplicationState::Active;
    disarmBackgroundExpiry();
    // The id counter goes on, so an old id can't end a task begun later.
    backgroundTasks_.clear();
    backgroundAllowance_ = 180;
    backgroundDeadlineMicros_ = 0;
    registeredForRemote_ = false;
    remoteToken_ = defaultRemoteToken();
    remoteFailure_.reset();
    fetchResults_.clear();
}

// A delegate that isn't a Responder gives null, which ends the chain.
Responder* Application::nextResponder() const { return dynamic_cast<Responder*>(delegate_.get()); }

// Not owned: a window has to be unregistered before it dies.
void Application::registerWindow(Window* window) { windows_.push_back(window); }

void Application::unregisterWindow(Window* window)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_ == window) {
        // Cleared first, so that setKeyWindow sends no resignKeyWindow to the window that is
        // leaving.
        keyWindow_ = nullptr;
        keyWindowDidHide(window);
    }
}

void Application::setKeyWindow(Window* window)
{
    if (keyWindow_ == window)
        return;
    Window* old = keyWindow_;
    // Switched before either call, so both see the new key window; the old one resigns before the
    // new one takes over.
    keyWindow_ = window;
    if (old)
        old->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
}

void Application::keyWindowDidHide(Window* window)
{
    // The key passes to the front-most visible window other than the one that went away.
    Window* next = nullptr;
    // The list runs back to front, so the last match is the front-most. With no match next stays
    // null, and the key is given up without a successor.
    for (auto& w : windows())
        if (w.get() != window && !w->isHidden())
            next = w.get();
    if (keyWindow_ == window || keyWindow_ == nullptr)
        setKeyWindow(next);
}

} // namespace ui
