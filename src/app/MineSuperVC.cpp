/*
 * Gives its subclasses a shared background, bar look and back item, working on whatever navigation
 * container holds the screen. Without a container the bar calls do nothing.
 */
#include "app/MineSuperVC.h"

#include "app/ViewControllerCustom.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

void MineSuperVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb255(239, 239, 244));
}

void MineSuperVC::setMineNav()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    ui::NavigationBar& bar = navigation->navigationBar();
    bar.setBarTintColor(ui::Color::rgb255(49, 49, 49));
    bar.setTitleTextAttributes({ ui::Font::boldSystemFont(17), ui::Color::whiteColor() });
    bar.setTranslucent(false);
}

// BackBtnClick is virtual, so a call through this member pointer reaches a subclass's override.
void MineSuperVC::setBackBtn() { ViewControllerCustom::createBackItem(*this, &MineSuperVC::BackBtnClick); }

void MineSuperVC::BackBtnClick()
{
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

float MineSuperVC::NavigationbarHeight()
{
    // Stays 0 outside a navigation container; with a 44-point bar and a 20-point status bar the
    // result is 64.
    double bar = 0;
    if (auto* navigation = navigationController())
        bar = navigation->navigationBar().frame().size.height;
    return float(bar + ui::Application::shared().statusBarFrame().size.height);
}
