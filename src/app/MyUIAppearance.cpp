/*
 * Writes the look into the shared appearance objects of the two bar classes, not into one
 * particular bar.
 */
#include "app/MyUIAppearance.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"

void MyUIAppearance::setAppUIAppearance()
{
    const ui::Color background = ui::Color::rgba(0.99, 0.99, 0.99);

    auto& bar = ui::NavigationBar::appearance();
    bar.barTintColor = ui::Color::whiteColor();
    // A flat picture 10 points wide, in the 0.99 grey that the tab bar's picture uses too.
    bar.backgroundImage = ui::Image::withColor(background, { 10, 64 });
    bar.shadowImage = ui::Image::named("nav_shadow");

    auto& tabs = ui::TabBar::appearance();
    tabs.barTintColor = ui::Color::whiteColor();
    tabs.tintColor = ui::Color::whiteColor();
    tabs.backgroundImage = ui::Image::withColor(background, { 10, 49 });
    tabs.shadowImage = ui::Image::named("tab_shadow");
}
