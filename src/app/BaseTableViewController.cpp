#include "app/BaseTableViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

void BaseTableViewController::createNavItem()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto& bar = navigation->navigationBar();
    bar.setBarTintColor(ui::Color::rgb255(49, 49, 49));
    bar.setTitleTextAttributes({ ui::Font::boldSystemFont(17), ui::Color::whiteColor() });
    bar.setTintColor(ui::Color::whiteColor());
    // No hairline under the bar. The platform draws an empty background picture as a clear
    // bar, so the tint is left to show by setting none.
    bar.setShadowImage(std::shared_ptr<ui::Image>());
    auto line = std::make_shared<ui::View>(ui::Rect(0, bar.bounds().height() - 1, bar.bounds().width(), 1));
    line->setBackgroundColor(ui::Color::rgb255(21, 21, 21));
    bar.addSubview(line);
    ui::BarButtonItem::appearance().backButtonTitleOffset = ui::Point { 0, -60 };
}
