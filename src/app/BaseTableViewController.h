#pragma once

#include "platform/ui/TableViewController.h"

// The base of the table screens of the contacts, directory and group lists.
class BaseTableViewController : public ui::TableViewController {
public:
    using ui::TableViewController::TableViewController;

    // The client's bar look on this screen's navigation bar: dark bar, white bold titles
    // and items, no shadow or background picture, a 1-point line along its bottom, and
    // back-button titles moved out of sight.
    void createNavItem();
};
