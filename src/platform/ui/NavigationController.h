#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class NavigationBar;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
    virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
};

// A stack of controllers with a navigation bar: the top one is shown. Pushing and popping
// make the old top disappear and the new one appear (will, then did), at once; the
// bar follows the stack's navigation items, and its back button pops. A swipe from the
// left edge pops too.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // None when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // The top controller, or what it presents.
    ViewController* visibleViewController() const;

    NavigationBar& navigationBar() const { return *bar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    GestureRecognizer* interactivePopGestureRecognizer() const { return popGesture_.get(); }

    NavigationControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(NavigationControllerDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { delegate_.set(delegate); }

    void loadView() override;

protected:
    std::vector<ViewController*> childrenForAppearance() const override;
    void layoutChildViews() override;

private:
    // Replaces the stack, making the old top disappear and the new one appear.
    void transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    Rect contentFrame() const;
    void syncBar();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<GestureRecognizer> popGesture_;
    bool barHidden_ = false;
    DelegateRef<NavigationControllerDelegate> delegate_;
};

} // namespace ui
