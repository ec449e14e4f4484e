/*
 * Both entry points run one resize, which changes the height of the tab container's first subview
 * by one standard bar and then sets the bar's hidden flag. The change is relative to the current
 * frame, so hides and shows have to alternate.
 */
#include "app/HiddenOrShowTabBar.h"

#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

namespace {

// The height of a standard tab bar, as a new container's bar reports it.
double standardBarHeight()
{
    ui::TabBarController probe;
    return probe.tabBar().sizeThatFits({ 0, 0 }).height;
}

void resize(ui::ViewController& screen, bool hide)
{
    auto* tabs = screen.tabBarController();
    // Asks only for a view already loaded, so the call does not make the container load early.
    if (!tabs || !tabs->viewIfLoaded() || tabs->viewIfLoaded()->subviews().empty())
        return;
    auto& content = *tabs->viewIfLoaded()->subviews().front();
    ui::Rect frame = content.frame();
    const double change = hide ? -standardBarHeight() : standardBarHeight();
    content.setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), frame.height() + change));
    tabs->tabBar().setHidden(hide);
}

} // namespace

void HiddenOrShowTabBar::hiddenTabBar(ui::ViewController& screen) { resize(screen, true); }

void HiddenOrShowTabBar::showTabBar(ui::ViewController& screen) { resize(screen, false); }
