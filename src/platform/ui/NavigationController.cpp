/*
 * Keeps a stack of child controllers and shows the top one with a navigation bar. The calls that
 * change the stack work out the one they want, and transition compares it with the current one,
 * then updates parents, delegate, views and bar in a fixed order. The back button and the edge
 * swipe both end in popViewController. Until this controller's own view is loaded no child view is
 * placed; loadView then adds the top one.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace ui {

NavigationController::NavigationController() : bar_(std::make_shared<NavigationBar>()) {}

// The root joins without a transition, so no delegate or appearance calls are made for it here.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) : NavigationController()
{
    if (root) {
        addChildViewController(root);
        stack_.push_back(root);
        root->didMoveToParentViewController(this);
        bar_->setItems({root->navigationItemPointer()});
    }
}

void NavigationController::loadView()
{
    auto v = std::make_shared<View>(Screen::main().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(v);
    v->addSubview(bar_);
    // Taken here and not in the constructor, where weak_from_this would still be empty. Being
    // weak, it also keeps the bar and the gesture, which this controller owns, from owning it
    // back.
    std::weak_ptr<Responder> self = weak_from_this();
    bar_->setBackAction([self] {
        if (auto nav = std::static_pointer_cast<NavigationController>(self.lock()))
            nav->popViewController(true);
    });
    popGesture_ = std::make_shared<ScreenEdgePanGestureRecognizer>([self](GestureRecognizer& g) {
        auto nav = std::static_pointer_cast<NavigationController>(self.lock());
        if (!nav || g.state() != GestureState::Ended)
            return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        // The swipe must cover more than 0.3 of the width, so over 96 in a view 320 wide; a
        // shorter one does nothing.
        if (pan.translationIn(nav->viewIfLoaded()).x > nav->viewIfLoaded()->bounds().width() * 0.3)
            nav->popViewController(true);
    });
    v->addGestureRecognizer(popGesture_);
    if (auto* top = topViewController()) {
        auto& tv = top->view();
        v->insertSubview(tv, 0);
    }
    layoutChildViews();
}

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    return top;
}

std::vector<ViewController*> NavigationController::childrenForAppearance() const
{
    if (auto* top = topViewController())
        return {top};
    return {};
}

Rect NavigationController::contentFrame() const
{
    View* v = viewIfLoaded();
    if (!v)
        return Screen::main().bounds();
    Rect b = v->bounds();
    // Content runs under a translucent bar and starts below an opaque one. With the bar at y 20
    // and 44 high, a 320 by 480 view gives Rect(0, 64, 320, 416).
    if (barHidden_ || bar_->isTranslucent())
        return b;
    double top = bar_->frame().maxY();
    return Rect(0, top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::layoutChildViews()
{
    View* v = viewIfLoaded();
    if (!v)
        return;
    bool statusBar = !Application::shared().isStatusBarHidden();
    Point origin = v->convertPoint({0, 0}, nullptr);
    double y = statusBar && origin.y <= 0 ? Screen::main().statusBarHeight() : 0;
    // Set before contentFrame is called below, which reads the bar's lower edge.
    bar_->setFrame(Rect(0, y, v->bounds().width(), NavigationBar::barHeight));
    bar_->setHidden(barHidden_);
    if (auto* top = topViewController(); top && top->isViewLoaded())
        top->viewIfLoaded()->setFrame(contentFrame());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    barHidden_ = hidden;
    layoutChildViews();
}

void NavigationController::syncBar()
{
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : stack_)
        items.push_back(c->navigationItemPointer());
    bar_->setItems(std::move(items));
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated)
{
    assertMainThread();
    // Keeps this controller alive to the end, as the callbacks below may drop the last other
    // reference to it.
    auto keep = weak_from_this().lock();
    std::shared_ptr<ViewController> oldTop = stack_.empty() ? nullptr : stack_.back();
    std::shared_ptr<ViewController> newTop = stack.empty() ? nullptr : stack.back();
    // Controllers in both stacks get no parent calls. Going from A, B, C to A, D, B and C leave
    // and D arrives; only C and D, the old and new tops, can get appearance calls here.
    std::vector<std::shared_ptr<ViewController>> leaving, arriving;
    for (auto& c : stack_)
        if (std::find(stack.begin(), stack.end(), c) == stack.end())
            leaving.push_back(c);
    for (auto& c : stack)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end())
            arriving.push_back(c);
    for (auto& c : leaving)
        c->willMoveToParentViewController(nullptr);
    for (auto& c : arriving)
        addChildViewController(c);

    bool shown = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    bool changesTop = oldTop != newTop;
    if (changesTop && newTop) {
        newTop->view(); // loaded before the old one starts to go
        if (auto d = delegate_.lock())
            d->willShowViewController(*this, *newTop, animated);
    }
    if (shown && changesTop) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }
    // Replaced only now, so willShowViewController and the first appearance calls still see the
    // old stack, while didShowViewController sees the new one.
    stack_ = std::move(stack);
    if (View* v = viewIfLoaded(); v && changesTop) {
        if (newTop) {
            auto& nv = newTop->view();
            v->insertSubviewBelow(nv, bar_.get());
            nv->setFrame(contentFrame());
        }
        // A callback may have moved the old view elsewhere, so it is removed only while it is
        // still in this view.
        if (oldTop && oldTop->isViewLoaded() && oldTop->viewIfLoaded()->superview() == v)
            oldTop->viewIfLoaded()->removeFromSuperview();
    }
    syncBar();
    if (shown && changesTop) {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (newTop)
            newTop->endAppearanceTransition();
    }
    for (auto& c : leaving)
        c->removeFromParentViewController();
    for (auto& c : arriving)
        c->didMoveToParentViewController(this);
    if (auto* tabs = tabBarController())
        tabs->updateTabBarVisibility();
    // The callbacks may have changed the bar, for example made it opaque, which moves the content
    // down.
    layoutChildViews();
    if (changesTop && newTop)
        if (auto d = delegate_.lock())
            d->didShowViewController(*this, *newTop, animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    // Nulls are dropped first, as transition calls through the entries. An empty list is allowed
    // and clears the stack.
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    transition(std::move(controllers), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller)
        return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end() || controller->parentViewController()) {
        spdlog::warn("pushing a controller that is already in a container is not supported");
        return;
    }
    // Works on a copy, because transition needs the old stack_ to compare with.
    auto stack = stack_;
    stack.push_back(std::move(controller));
    transition(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    // Holds the popped controller past transition, which drops it from the stack.
    auto popped = stack_.back();
    auto stack = stack_;
    stack.pop_back();
    transition(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (stack_.size() < 2)
        return {};
    // Copied before transition replaces stack_, from the bottom up: A, B, C returns B, C.
    std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + 1, stack_.end());
    transition({stack_.front()}, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const ViewController* controller, bool animated)
{
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& c) { return c.get() == controller; });
    // An unknown controller, or the one already on top, changes nothing. With A, B, C, D, popping
    // to B returns C, D.
    if (it == stack_.end() || it + 1 == stack_.end())
        return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    transition(std::vector<std::shared_ptr<ViewController>>(stack_.begin(), it + 1), animated);
    return popped;
}

} // namespace ui
