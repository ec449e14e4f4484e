/*
 * Loads a screen's view on first use, keeps its child controllers and its chain of modal
 * presentations, and sends the appearance and rotation callbacks. Ownership runs downward through
 * shared pointers, from parent to child and from presenter to presented, while the pointers back
 * up are raw and cleared by hand. Presenting and dismissing share one order: work out which
 * controllers are affected, begin their appearance transitions, move views in or out of the
 * window, then end the transitions. The state in appearance_ makes repeated begins and unmatched
 * ends do nothing. Completions are handed to the main run loop.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace ui {

namespace {
ViewController::PresentationHook gPresentationHook;
bool gControllerBasedStatusBar = false;

// An empty completion posts nothing. An unanimated one is still posted, with a delay of 0.
void runLater(bool animated, std::function<void()> completion)
{
    if (completion)
        foundation::RunLoop::main().postAfter(animated ? ViewController::transitionDuration : 0, std::move(completion));
}
} // namespace

ViewController::ViewController() = default;

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

// The view, the children and the presented controller may be held elsewhere and outlive this one,
// so their raw pointers back to it are cleared. The view is left alone if another controller has
// taken it since.
ViewController::~ViewController()
{
    if (view_ && view_->controller_ == this)
        view_->controller_ = nullptr;
    for (auto& c : children_)
        c->parent_ = nullptr;
    if (presented_)
        presented_->presenting_ = nullptr;
}

const std::shared_ptr<View>& ViewController::view()
{
    // The flag stops recursion: a loadView that calls view() before setting one gets the null
    // pointer back. viewDidLoad runs after the view is set and the flag is down, so it can use
    // view() freely.
    if (!view_ && !loadingView_) {
        assertMainThread();
        loadingView_ = true;
        loadView();
        // Reached when loadView set nothing, as with no nib name, an unknown name or an override
        // that makes no view. Callers outside loading therefore get a view.
        if (!view_) {
            auto v = std::make_shared<View>(Screen::main().bounds());
            v->setAutoresizingMask(Autoresizing::FlexibleSize);
            setView(v);
        }
        loadingView_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // The old view is released only if it still points here; otherwise it already belongs to
    // another controller.
    if (view_ && view_->controller_ == this)
        view_->controller_ = nullptr;
    view_ = std::move(view);
    if (view_)
        view_->controller_ = this;
}

void ViewController::loadView()
{
    if (nibName_.empty())
        return;
    auto& factory = InterfaceFactory::shared();
    if (!factory.hasNib(nibName_)) {
        spdlog::error("no interface file named '{}' for a view controller", nibName_);
        return;
    }
    auto objects = factory.loadNib(nibName_, this);
    // Loading may already have set the view, since the factory is given this controller. The first
    // object is the fallback only when it did not.
    if (!view_ && !objects.empty())
        setView(objects.front());
}

void ViewController::setTitle(const std::string& title)
{
    // Both items are created here if they do not exist yet.
    title_ = title;
    navigationItem().setTitle(title);
    tabBarItem().setTitle(title);
}

NavigationItem& ViewController::navigationItem() { return *navigationItemPointer(); }

const std::shared_ptr<NavigationItem>& ViewController::navigationItemPointer()
{
    // Made on demand with the current title; later changes reach it through setTitle.
    if (!navigationItem_)
        navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

TabBarItem& ViewController::tabBarItem() { return *tabBarItemPointer(); }

const std::shared_ptr<TabBarItem>& ViewController::tabBarItemPointer()
{
    if (!tabBarItem_)
        tabBarItem_ = std::make_shared<TabBarItem>(title_);
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    tabBarItem_ = std::move(item);
    if (auto* tabs = tabBarController())
        tabs->refreshTabBar();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    assertMainThread();
    // Adding a controller to the parent it already has does nothing, so the list holds no
    // duplicates.
    if (!child || child.get() == this || child->parent_ == this)
        return;
    // Leaving the old parent first keeps a child in one list at a time. Only the "will move"
    // callback is sent when adding, and it runs while parent_ is still null.
    if (child->parent_)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController()
{
    assertMainThread();
    ViewController* parent = parent_;
    if (!parent)
        return;
    // The parent's list may hold the last reference, so without this one the erase could destroy
    // the controller before its callback runs.
    auto keep = weak_from_this().lock();
    auto& list = parent->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& c) { return c.get() == this; }), list.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller asking for its own gets an outer
    // one or null. The nearest match wins.
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = parent_; p; p = p->parent_)
        if (auto* tabs = dynamic_cast<TabBarController*>(p))
            return tabs;
    return nullptr;
}

bool ViewController::coversPresenter() const
{
    // Sheets, popovers, the automatic style and both "over" styles leave the presenter's view in
    // the window, with no disappearance callbacks.
    switch (modalPresentationStyle_) {
    case ModalPresentationStyle::FullScreen:
    case ModalPresentationStyle::CurrentContext:
    case ModalPresentationStyle::Custom:
        return true;
    default:
        return false;
    }
}

Rect ViewController::presentationFrame(const Rect& windowBounds) const
{
    switch (modalPresentationStyle_) {
    case ModalPresentationStyle::PageSheet:
    case ModalPresentationStyle::FormSheet:
    case ModalPresentationStyle::Automatic:
    case ModalPresentationStyle::Popover: {
        // On a tablet the sheet is centred and capped: in 1024 by 768 it is 540 by 620 at x 242, y
        // 74. On a phone it fills the width below the status bar plus 10: with a bar of 20 and a
        // height of 568 it starts at 30 and is 538 high.
        if (Screen::main().isPad()) {
            double w = std::min(windowBounds.width(), 540.0), h = std::min(windowBounds.height(), 620.0);
            return Rect(windowBounds.midX() - w / 2, windowBounds.midY() - h / 2, w, h);
        }
        double top = Screen::main().statusBarHeight() + 10;
        return Rect(0, top, windowBounds.width(), windowBounds.height() - top);
    }
    default:
        return windowBounds;
    }
}

std::vector<ViewController*> ViewController::shownControllers()
{
    // A covering controller wipes out those below it. If A shows sheet B, B shows full-screen C
    // and C shows sheet D, the list goes A, then A B, then C, then C D.
    std::vector<ViewController*> out{this};
    for (ViewController* p = presented_.get(); p; p = p->presented_.get()) {
        if (p->coversPresenter())
            out.clear();
        out.push_back(p);
    }
    return out;
}

ViewController* ViewController::topPresentedController()
{
    ViewController* top = this;
    while (top->presented_)
        top = top->presented_.get();
    return top;
}

void ViewController::setPresentationHook(PresentationHook hook) { gPresentationHook = std::move(hook); }

void ViewController::presentViewController(
    std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion)
{
    assertMainThread();
    if (!controller)
        return;
    // A child presents through its outermost container, so presented_ is set on that container and
    // not on the child.
    ViewController* presenter = this;
    while (presenter->parent_)
        presenter = presenter->parent_;
    // This refusal and the ones around it return without running the completion.
    if (presenter->presented_) {
        spdlog::warn("attempt to present a controller on one that is already presenting");
        return;
    }
    if (controller->presenting_ || controller->parent_ || controller.get() == presenter) {
        spdlog::warn("attempt to present a controller that is already shown");
        return;
    }
    Window* window = presenter->isViewLoaded() ? presenter->view_->window() : nullptr;
    if (!window) {
        spdlog::warn("attempt to present a controller on one whose view is not in a window");
        return;
    }
    // Runs before the style is read below, so the hook can still change how the controller is
    // presented.
    if (gPresentationHook)
        gPresentationHook(*presenter, *controller);

    // Collected before the new controller is linked in, so it holds just what is shown now. If the
    // presenter is not in the root's chain, only the presenter counts as being below.
    std::vector<ViewController*> below;
    if (auto& root = window->rootViewController())
        below = root->shownControllers();
    if (std::find(below.begin(), below.end(), presenter) == below.end())
        below = {presenter};
    bool covers = controller->coversPresenter();

    controller->view(); // loaded before anything starts to go
    // Linked before the callbacks, so viewWillAppear can already see who is presenting.
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // The covered controllers get "will disappear" before the new one gets "will appear". The
    // views are swapped next, and the "did" callbacks follow in the same order.
    if (covers)
        for (auto* c : below)
            c->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    auto& view = controller->view();
    view->setFrame(controller->presentationFrame(window->bounds()));
    view->setAutoresizingMask(Autoresizing::FlexibleSize);
    window->addSubview(view);
    if (covers)
        for (auto* c : below)
            if (c->isViewLoaded())
                c->view_->removeFromSuperview();
    if (covers)
        for (auto* c : below)
            c->endAppearanceTransition();
    controller->endAppearanceTransition();
    runLater(animated, std::move(completion));
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    assertMainThread();
    ViewController* top = this;
    while (top->parent_)
        top = top->parent_;
    // If A presents B and B presents C, a call on A removes B and C, while a call on B or on C
    // removes only C. A call from a child counts as one from its outermost container.
    ViewController* presenter = top->presented_ ? top : top->presenting_;
    if (!presenter || !presenter->presented_) {
        // With nothing to dismiss, the completion is still posted, without the transition delay.
        runLater(false, std::move(completion));
        return;
    }
    // Holds the first leaving controller until this method returns. The call may come from that
    // controller or a child of it, and the chain is released below.
    auto keep = presenter->presented_;
    // The covered controllers' views are out of the window; the top one's is in it.
    Window* window = nullptr;
    for (ViewController* p = presenter; p && !window; p = p->presented_.get())
        if (p->isViewLoaded())
            window = p->view_->window();

    std::vector<ViewController*> leaving;
    for (ViewController* p = presenter->presented_.get(); p; p = p->presented_.get())
        leaving.push_back(p);
    ViewController* root = window ? window->rootViewController().get() : nullptr;
    // The chain is cut for a moment to ask what would be shown without the presentation, then
    // joined again so the callbacks still see it whole. If A shows full-screen B and B shows sheet
    // C, dismissing from A gives B C before and A after.
    std::vector<ViewController*> before = root ? root->shownControllers() : leaving;
    auto detached = std::move(presenter->presented_);
    std::vector<ViewController*> after = root ? root->shownControllers() : std::vector<ViewController*>{presenter};
    presenter->presented_ = detached;

    auto contains = [](const std::vector<ViewController*>& list, ViewController* c) {
        return std::find(list.begin(), list.end(), c) != list.end();
    };
    // A leaving controller that was itself covered has already disappeared, so it gets no second
    // callback. Likewise a presenter left visible behind a sheet is in both lists and does not
    // appear again.
    std::vector<ViewController*> goingAway, comingBack;
    for (auto* c : before)
        if (contains(leaving, c))
            goingAway.push_back(c);
    for (auto* c : after)
        if (!contains(before, c))
            comingBack.push_back(c);
    // In a hidden window the views are still moved, but no appearance callbacks are sent.
    bool visible = window && !window->isHidden();
    if (visible) {
        for (auto* c : goingAway)
            c->beginAppearanceTransition(false, animated);
        for (auto* c : comingBack)
            c->beginAppearanceTransition(true, animated);
    }
    for (auto* c : leaving)
        if (c->isViewLoaded())
            c->view_->removeFromSuperview();
    if (window) {
        // Put back the views that the presentation covered, each above the one below it.
        View* previous = nullptr;
        // Goes from the bottom up. A view still in the window stays where it is and serves as the
        // anchor for the next; the lowest missing one goes in at index 0, beneath the rest.
        for (auto* c : after) {
            auto& v = c->view();
            if (v->superview() != window) {
                if (!previous)
                    window->insertSubview(v, 0);
                else
                    window->insertSubviewAbove(v, previous);
            }
            previous = v.get();
        }
    }
    if (visible) {
        for (auto* c : goingAway)
            c->endAppearanceTransition();
        for (auto* c : comingBack)
            c->endAppearanceTransition();
    }
    // Cleared while the whole chain is still alive; the resets below may destroy these
    // controllers.
    for (auto* c : leaving)
        c->presenting_ = nullptr;
    // Deepest first: each presentation owns the ones above it.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        (*it)->presented_.reset();
    presenter->presented_.reset();
    runLater(animated, std::move(completion));
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    if (!gControllerBasedStatusBar)
        return;
    auto key = Application::shared().keyWindow();
    if (!key || !key->rootViewController())
        return;
    // Follows presentations only, so a container at the top answers for its children unless it
    // overrides the two queries.
    ViewController* top = key->rootViewController()->topPresentedController();
    Application::shared().setStatusBarHidden(top->prefersStatusBarHidden());
    Application::shared().setStatusBarStyle(top->preferredStatusBarStyle());
}

void ViewController::setControllerBasedStatusBar(bool enabled) { gControllerBasedStatusBar = enabled; }

InterfaceOrientationMask ViewController::supportedInterfaceOrientations() const
{
    return Screen::main().isPad() ? OrientationMask::All : OrientationMask::AllButUpsideDown;
}

InterfaceOrientation ViewController::interfaceOrientation() const
{
    return Application::shared().statusBarOrientation();
}

void ViewController::performSegue(const std::string& identifier, const std::any& sender)
{
    assertMainThread();
    auto segue = InterfaceFactory::shared().makeSegue(storyboardName_, identifier, *this);
    if (!segue) {
        spdlog::error("no segue '{}' in storyboard '{}'", identifier, storyboardName_);
        return;
    }
    // The destination can be set up here, before the segue shows it. An unknown identifier never
    // gets this far.
    prepareForSegue(*segue, sender);
    segue->perform();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // Only a repeat in the same direction is ignored. A controller that is still disappearing
        // can be turned back to appearing, and a single end then completes the new direction.
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing)
            return;
        // Forces loading, so viewDidLoad comes before the first viewWillAppear.
        view();
        appearance_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing)
            return;
        // The state changes before the callback, so a begin in the same direction made from inside
        // it returns at once.
        appearance_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    for (auto* child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    // The state chooses the callback, and the animated flag is the one saved by the begin. An end
    // with no open transition does nothing, not even for the children.
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    for (auto* child : childrenForAppearance())
        child->endAppearanceTransition();
}

std::vector<ViewController*> ViewController::childrenForAppearance() const
{
    std::vector<ViewController*> out;
    if (!view_)
        return out;
    // Reads view_ directly, so a child that has not loaded its view is skipped rather than made to
    // load it.
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOf(view_.get()))
            out.push_back(c.get());
    return out;
}

void ViewController::rootViewDidMoveToWindow()
{
    // A child's view put into (or taken out of) a shown parent's view appears (or
    // disappears) with it; containers drive their children themselves first.
    if (!parent_ || !view_)
        return;
    // Acts only from the two settled states. During a begin and end pair the controller is
    // Appearing or Disappearing, so moving its view then sends nothing extra.
    bool inWindow = view_->window() != nullptr;
    if (inWindow && parent_->appearance_ == AppearanceState::Appeared && appearance_ == AppearanceState::Disappeared) {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    } else if (!inWindow && appearance_ == AppearanceState::Appeared) {
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
    }
}

void ViewController::rootViewWillLayout()
{
    layoutChildViews();
    viewWillLayoutSubviews();
}

void ViewController::notifyRotation(InterfaceOrientation from, InterfaceOrientation to, double duration, int stage)
{
    // Stage 0 is before the turn, 1 is alongside its animation, and other values mean it is over.
    // The size sent in stage 0 is what Screen reports at that moment.
    switch (stage) {
    case 0:
        willRotateToInterfaceOrientation(to, duration);
        viewWillTransitionToSize(Screen::main().bounds().size);
        break;
    case 1:
        willAnimateRotationToInterfaceOrientation(to, duration);
        break;
    default:
        didRotateFromInterfaceOrientation(from);
        break;
    }
    // One stage passes through this controller, its children with views inside its own, and then
    // whatever it presents.
    for (auto* child : childrenForAppearance())
        child->notifyRotation(from, to, duration, stage);
    if (presented_)
        presented_->notifyRotation(from, to, duration, stage);
}

Responder* ViewController::nextResponder() const
{
    // An installed view passes events to its superview first. The presenter, then the parent, is
    // used only when there is no superview.
    if (view_ && view_->superview())
        return view_->superview();
    if (presenting_)
        return presenting_;
    return parent_;
}

Window* ViewController::responderWindow() const { return view_ ? view_->window() : nullptr; }

} // namespace ui
