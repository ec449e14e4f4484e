/*
 * Gives the navigation bar around a contact list its look through ViewControllerCustom's shared
 * helpers, and does nothing for a screen outside a navigation controller.
 */
#include "app/BaseTableViewController.h"

#include "app/ViewControllerCustom.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

void BaseTableViewController::createNavItem()
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    ui::NavigationBar& bar = navigation->navigationBar();
    ViewControllerCustom::applyBarLook(bar, ui::Color::whiteColor());
    ViewControllerCustom::clearBarImages(bar);
    ViewControllerCustom::addBottomLine(bar);
}
