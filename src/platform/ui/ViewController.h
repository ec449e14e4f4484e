#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/Responder.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class NavigationItem;
class StoryboardSegue;
class TabBarController;
class TabBarItem;
class View;
class Window;

enum class ModalPresentationStyle {
    FullScreen,
    PageSheet,
    FormSheet,
    CurrentContext,
    Custom,
    OverFullScreen,
    OverCurrentContext,
    Popover,
    // The platform's default: a sheet that leaves the presenting screen visible behind it.
    Automatic,
};

enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

// A screen: owns a root view, loaded on first use (loadView, then viewDidLoad), and is
// told when it appears and disappears (each once per change, will before did). It can
// hold child controllers, be pushed on a navigation controller, sit in a tab bar
// controller and present another controller modally.
class ViewController : public Responder {
public:
    // The duration the platform gives its animated transitions; completions of animated
    // transitions run this long after the change.
    static constexpr double transitionDuration = 0.35;

    ViewController();
    // Loads its view from the interface file of that name (see InterfaceFactory).
    explicit ViewController(std::string nibName);
    ~ViewController() override;

    const std::shared_ptr<View>& view();
    View* viewIfLoaded() const { return view_.get(); }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);
    // Makes the view: from the interface file when the controller has one, else a plain
    // view over the screen that stretches with its superview.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    // Sent by the interface factory to a controller it builds.
    virtual void awakeFromNib() {}

    // The title also names the navigation item and the tab bar item.
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    const std::shared_ptr<NavigationItem>& navigationItemPointer();
    TabBarItem& tabBarItem();
    const std::shared_ptr<TabBarItem>& tabBarItemPointer();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    // Whether a scroll view that is the root view (or its first subview) gets top and
    // bottom insets for the translucent bars and the status bar over it.
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { adjustsScrollViewInsets_ = adjusts; }

    // Containment.
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Modal presentation. The presenting controller is the top of this controller's
    // containers; it owns what it presents. A full-screen presentation covers (and makes
    // disappear) the screens below; sheets and over-full-screen leave them. The completion
    // runs on the main loop after the transition.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
        std::function<void()> completion = {});
    // Dismisses what this controller presents, or, when it presents nothing, the
    // presentation it is part of (with everything presented above it).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    // Called before every presentation in the process, with the presenting and the
    // presented controller (process-wide rules on presentation styles go here).
    using PresentationHook = std::function<void(ViewController& presenter, ViewController& presented)>;
    static void setPresentationHook(PresentationHook hook);

    // Status bar and rotation.
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // Applies the top controller's status-bar wishes when the application lets controllers
    // decide (setControllerBasedStatusBar); otherwise the application's own settings hold.
    void setNeedsStatusBarAppearanceUpdate();
    static void setControllerBasedStatusBar(bool enabled);
    virtual bool shouldAutorotate() const { return true; }
    // All but upside down on a phone, all on a tablet.
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const;
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const
    {
        return InterfaceOrientation::Portrait;
    }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration) {}
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) {}
    virtual void viewWillTransitionToSize(Size size) {}
    InterfaceOrientation interfaceOrientation() const;

    // Interface files.
    const std::string& nibName() const { return nibName_; }
    const std::string& storyboardName() const { return storyboardName_; }
    // Runs a segue of this controller's storyboard: prepareForSegue, then the segue
    // (a push on the navigation controller, or a presentation).
    void performSegue(const std::string& identifier, const std::any& sender = {});
    virtual bool shouldPerformSegue(const std::string& identifier, const std::any& sender) { return true; }
    virtual void prepareForSegue(StoryboardSegue& segue, const std::any& sender) {}

    // Appearance, for containers: each begin is matched by an end; a transition to the
    // state the controller is already in is ignored, so callbacks come once.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return appearance_; }

    Responder* nextResponder() const override;
    // This controller, or the last controller of the presentations above it.
    ViewController* topPresentedController();
    // The controllers of this one's presentation chain whose views are on screen: the
    // last full-screen one and the sheets above it.
    std::vector<ViewController*> shownControllers();
    std::shared_ptr<ViewController> sharedController()
    {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

protected:
    Window* responderWindow() const override;
    // The children that appear and disappear with this controller: by default those whose
    // views are inside this controller's view.
    virtual std::vector<ViewController*> childrenForAppearance() const;
    // Containers place their bars and their children's views here; run before
    // viewWillLayoutSubviews.
    virtual void layoutChildViews() {}
    bool coversPresenter() const;

private:
    friend class Application;
    friend class InterfaceFactory;
    friend class View;
    friend class Window;
    void rootViewDidMoveToWindow();
    void rootViewWillLayout();
    void notifyRotation(InterfaceOrientation from, InterfaceOrientation to, double duration, int stage);
    Rect presentationFrame(const Rect& windowBounds) const;

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    std::string nibName_;
    std::string storyboardName_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    bool adjustsScrollViewInsets_ = true;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::Automatic;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
};

} // namespace ui
