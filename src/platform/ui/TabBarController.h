#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace ui {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController& tabs, ViewController& controller) { return true; }
    virtual void didSelectViewController(TabBarController& tabs, ViewController& controller) {}
};

// Tabs: one controller per tab, the selected one shown above the tab bar. Selecting
// makes the old tab disappear and the new one appear. A tap on the bar asks the
// delegate first and tells it after; choosing in code does not. A tap on the selected
// tab takes a navigation controller back to its root.
class TabBarController : public ViewController {
public:
    static constexpr size_t noSelection = static_cast<size_t>(-1);

    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    size_t selectedIndex() const { return selected_; }
    // An index outside the tabs changes nothing.
    void setSelectedIndex(size_t index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(const ViewController* controller);

    TabBar& tabBar() const { return *bar_; }
    TabBarControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TabBarControllerDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& delegate) { delegate_.set(delegate); }

    // What a tap on a tab does.
    void tabTapped(size_t index);
    // The items may have changed.
    void refreshTabBar();
    // The bar hides while the selected navigation stack holds a controller that hides
    // the bottom bar.
    void updateTabBarVisibility();

    void loadView() override;

protected:
    std::vector<ViewController*> childrenForAppearance() const override;
    void layoutChildViews() override;

private:
    void select(size_t index);
    bool tabBarShouldHide() const;

    std::vector<std::shared_ptr<ViewController>> tabs_;
    size_t selected_ = noSelection;
    std::shared_ptr<TabBar> bar_;
    DelegateRef<TabBarControllerDelegate> delegate_;
};

} // namespace ui
