/*
 * Keeps the list of tabs, the selected index, the bar and the shown view in step. Changes in code
 * go through setSelectedIndex or setSelectedViewController and taps through tabTapped, and both
 * end in select, which swaps the views between the begin and end of the appearance transitions.
 * setViewControllers does the same swap when the list itself changes. Each path finishes by
 * refreshing the bar and laying out again, and works before the view is loaded as well.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

TabBarController::TabBarController() : bar_(std::make_shared<TabBar>()) {}

void TabBarController::loadView()
{
    auto v = std::make_shared<View>(Screen::main().bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleSize);
    setView(v);
    v->addSubview(bar_);
    std::weak_ptr<Responder> self = weak_from_this();
    // Set here because weak_from_this is still empty in the constructor. The weak reference avoids
    // a cycle through the bar.
    bar_->setSelectHandler([self](size_t index) {
        if (auto tabs = std::static_pointer_cast<TabBarController>(self.lock()))
            tabs->tabTapped(index);
    });
    // A tab selected before loading has not been inserted yet. Index 0 puts it beneath the bar.
    if (auto* sel = selectedViewController())
        v->insertSubview(sel->view(), 0);
    layoutChildViews();
}

// The selected controller stays selected if the new list holds it, otherwise the first one is
// taken. With B selected in A, B, C, the list C, B gives index 1 and no transition; the list C, D
// gives index 0 and a switch from B to C.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    assertMainThread();
    controllers.erase(std::remove(controllers.begin(), controllers.end(), nullptr), controllers.end());
    // Holds the old controllers until the end, since tabs_ is overwritten before the last
    // transition calls are made.
    auto keep = tabs_;
    // noSelection is the largest size_t, so this bounds test also covers the case of no selection.
    std::shared_ptr<ViewController> oldSelected = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
    bool shown = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    size_t newIndex = controllers.empty() ? noSelection : 0;
    if (oldSelected)
        if (auto it = std::find(controllers.begin(), controllers.end(), oldSelected); it != controllers.end())
            newIndex = static_cast<size_t>(it - controllers.begin());
    std::shared_ptr<ViewController> newSelected = newIndex == noSelection ? nullptr : controllers[newIndex];
    bool changes = oldSelected != newSelected;
    if (shown && changes) {
        if (oldSelected)
            oldSelected->beginAppearanceTransition(false, false);
        if (newSelected)
            newSelected->beginAppearanceTransition(true, false);
    }
    // Controllers that left are told before they are detached. Those in both lists are left alone
    // here and skipped by the loop below, as their parent is already this one.
    for (auto& c : tabs_)
        if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) {
            c->willMoveToParentViewController(nullptr);
            if (c->isViewLoaded() && c->viewIfLoaded()->superview() == viewIfLoaded())
                c->viewIfLoaded()->removeFromSuperview();
            c->removeFromParentViewController();
        }
    for (auto& c : controllers)
        if (c->parentViewController() != this) {
            addChildViewController(c);
            c->didMoveToParentViewController(this);
        }
    tabs_ = std::move(controllers);
    selected_ = newIndex;
    if (View* v = viewIfLoaded(); v && changes && newSelected)
        v->insertSubview(newSelected->view(), 0);
    refreshTabBar();
    layoutChildViews();
    if (shown && changes) {
        if (oldSelected)
            oldSelected->endAppearanceTransition();
        if (newSelected)
            newSelected->endAppearanceTransition();
    }
}

ViewController* TabBarController::selectedViewController() const
{
    return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index >= tabs_.size())
        return;
    select(index);
}

void TabBarController::setSelectedViewController(const ViewController* controller)
{
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].get() == controller)
            return select(i);
}

// The index must be within tabs_; the callers check it.
void TabBarController::select(size_t index)
{
    assertMainThread();
    if (index == selected_)
        return;
    auto keep = weak_from_this().lock();
    std::shared_ptr<ViewController> oldSelected = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
    std::shared_ptr<ViewController> newSelected = tabs_[index];
    newSelected->view(); // loaded before the old tab starts to go
    bool shown = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (shown) {
        if (oldSelected)
            oldSelected->beginAppearanceTransition(false, false);
        newSelected->beginAppearanceTransition(true, false);
    }
    // Changed between the begin and end calls, so the bar, the layout and childrenForAppearance
    // already see the new tab when the transitions end.
    selected_ = index;
    if (View* v = viewIfLoaded()) {
        v->insertSubview(newSelected->view(), 0);
        if (oldSelected && oldSelected->isViewLoaded() && oldSelected->viewIfLoaded()->superview() == v)
            oldSelected->viewIfLoaded()->removeFromSuperview();
    }
    refreshTabBar();
    layoutChildViews();
    if (shown) {
        if (oldSelected)
            oldSelected->endAppearanceTransition();
        newSelected->endAppearanceTransition();
    }
}

void TabBarController::tabTapped(size_t index)
{
    if (index >= tabs_.size())
        return;
    // The delegate may drop the last reference to this object or to the tapped controller, so both
    // are held for the whole call.
    auto keep = weak_from_this().lock();
    auto controller = tabs_[index];
    if (auto d = delegate_.lock(); d && !d->shouldSelectViewController(*this, *controller))
        return;
    if (index == selected_) {
        if (auto* nav = dynamic_cast<NavigationController*>(controller.get()))
            nav->popToRootViewController(true);
    } else {
        select(index);
    }
    // Also reached for a tap on the tab already selected. The delegate is locked again because it
    // may have gone in the meantime.
    if (auto d = delegate_.lock())
        d->didSelectViewController(*this, *controller);
}

void TabBarController::refreshTabBar()
{
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : tabs_)
        items.push_back(c->tabBarItemPointer());
    // Compares the items by identity, so an unchanged list keeps its buttons. The sizes are
    // compared first because std::equal reads as many elements from the second list as the first
    // one has.
    bool same = items.size() == bar_->items().size()
        && std::equal(items.begin(), items.end(), bar_->items().begin(),
            [](auto& a, auto& b) { return a.get() == b.get(); });
    if (!same)
        bar_->setItems(items);
    auto* sel = selectedViewController();
    bar_->setSelectedItem(sel ? sel->tabBarItemPointer() : nullptr);
}

std::vector<ViewController*> TabBarController::childrenForAppearance() const
{
    if (auto* sel = selectedViewController())
        return {sel};
    return {};
}

bool TabBarController::tabBarShouldHide() const
{
    auto* nav = dynamic_cast<NavigationController*>(selectedViewController());
    if (!nav)
        return false;
    const auto& stack = nav->viewControllers();
    // Starts at 1: the root's own flag does not count. A flagged controller further down keeps the
    // bar hidden, even with an unflagged one on top.
    for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i]->hidesBottomBarWhenPushed())
            return true;
    return false;
}

void TabBarController::updateTabBarVisibility() { layoutChildViews(); }

void TabBarController::layoutChildViews()
{
    View* v = viewIfLoaded();
    if (!v)
        return;
    Rect b = v->bounds();
    // The bar grows by the bottom inset. With an inset of 34 it is 83 high, so in a view of 812 it
    // starts at 729. The content gets 729 beneath an opaque bar, and the full 812 when the bar is
    // translucent or hidden.
    double h = TabBar::barHeight + Screen::main().safeAreaInsets().bottom;
    bool hidden = tabBarShouldHide();
    bar_->setFrame(Rect(0, b.height() - h, b.width(), h));
    bar_->setHidden(hidden);
    if (auto* sel = selectedViewController(); sel && sel->isViewLoaded()) {
        double contentHeight = hidden || bar_->isTranslucent() ? b.height() : b.height() - h;
        sel->viewIfLoaded()->setFrame(Rect(0, 0, b.width(), contentHeight));
    }
}

} // namespace ui
