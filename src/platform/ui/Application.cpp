#include "platform/ui/Application.h"

#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ui {

namespace {
const std::set<std::string> kDefaultSchemes = {"http", "https", "mailto", "tel", "sms"};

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
} // namespace

Application& Application::shared()
{
    static Application* app = [] {
        auto* a = new Application();
        a->openableSchemes_ = kDefaultSchemes;
        return a;
    }();
    return *app;
}

bool Application::launch(const nlohmann::json& options)
{
    assertMainThread();
    state_ = ApplicationState::Inactive;
    auto d = delegate_.lock();
    bool answer = d ? d->didFinishLaunching(*this, options) : true;
    state_ = ApplicationState::Active;
    if (auto d2 = delegate_.lock())
        d2->didBecomeActive(*this);
    return answer;
}

void Application::enterBackground()
{
    assertMainThread();
    if (state_ == ApplicationState::Background)
        return;
    if (state_ == ApplicationState::Active) {
        state_ = ApplicationState::Inactive;
        if (auto d = delegate_.lock())
            d->willResignActive(*this);
    }
    state_ = ApplicationState::Background;
    if (auto d = delegate_.lock())
        d->didEnterBackground(*this);
}

void Application::enterForeground()
{
    assertMainThread();
    if (state_ == ApplicationState::Active)
        return;
    if (state_ == ApplicationState::Background) {
        state_ = ApplicationState::Inactive;
        if (auto d = delegate_.lock())
            d->willEnterForeground(*this);
    }
    state_ = ApplicationState::Active;
    if (auto d = delegate_.lock())
        d->didBecomeActive(*this);
}

uint64_t Application::beginBackgroundTask(std::function<void()> expirationHandler)
{
    uint64_t id = nextBackgroundTask_++;
    backgroundTasks_.emplace_back(id, std::move(expirationHandler));
    return id;
}

void Application::endBackgroundTask(uint64_t id)
{
    backgroundTasks_.erase(std::remove_if(backgroundTasks_.begin(), backgroundTasks_.end(),
                               [&](const auto& t) { return t.first == id; }),
        backgroundTasks_.end());
}

void Application::expireBackgroundTasks()
{
    auto tasks = backgroundTasks_;
    for (auto& [id, handler] : tasks)
        if (handler)
            handler();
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
    InterfaceOrientationMask mask = supportedInterfaceOrientations(key.get());
    if (decider)
        mask &= decider->supportedInterfaceOrientations();
    if (!(mask & maskOf(to)))
        return false;
    if (Screen::main().orientation() == to) {
        statusBarOrientation_ = to;
        return true;
    }
    if (decider && !decider->shouldAutorotate())
        return false;
    InterfaceOrientation from = Screen::main().orientation();
    Rect oldBounds = Screen::main().bounds();
    statusBarOrientation_ = to;
    Screen::main().setOrientation(to);
    Rect newBounds = Screen::main().bounds();
    for (auto& w : windows()) {
        auto root = w->rootViewController();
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

bool Application::canOpenURL(const std::string& url) const
{
    std::string scheme = schemeOf(url);
    return !scheme.empty() && openableSchemes_.count(scheme) > 0;
}

void Application::openURL(const std::string& url, std::function<void(bool)> completion)
{
    assertMainThread();
    bool ok = canOpenURL(url);
    if (ok)
        openedURLs_.push_back(url);
    if (completion)
        foundation::RunLoop::main().post([completion = std::move(completion), ok] { completion(ok); });
}

void Application::keepWhileShown(const std::shared_ptr<Responder>& object)
{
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
    layoutScheduled_ = false;
    for (auto& w : windows())
        w->layoutIfNeeded();
}

void Application::reset()
{
    assertMainThread();
    auto shown = std::move(shown_);
    shown_.clear();
    shown.clear();
    delegate_.reset();
    if (keyWindow_)
        keyWindow_->resignKeyWindow();
    keyWindow_ = nullptr;
    statusBarOrientation_ = InterfaceOrientation::Portrait;
    statusBarHidden_ = false;
    statusBarStyle_ = StatusBarStyle::Default;
    idleTimerDisabled_ = false;
    badgeNumber_ = 0;
    openedURLs_.clear();
    openableSchemes_ = kDefaultSchemes;
    layoutScheduled_ = false;
    state_ = ApplicationState::Active;
    backgroundTasks_.clear();
}

Responder* Application::nextResponder() const { return dynamic_cast<Responder*>(delegate_.get()); }

void Application::registerWindow(Window* window) { windows_.push_back(window); }

void Application::unregisterWindow(Window* window)
{
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_ == window) {
        keyWindow_ = nullptr;
        keyWindowDidHide(window);
    }
}

void Application::setKeyWindow(Window* window)
{
    if (keyWindow_ == window)
        return;
    Window* old = keyWindow_;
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
    for (auto& w : windows())
        if (w.get() != window && !w->isHidden())
            next = w.get();
    if (keyWindow_ == window || keyWindow_ == nullptr)
        setKeyWindow(next);
}

} // namespace ui
