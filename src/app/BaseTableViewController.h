#pragma once

#include "platform/ui/TableViewController.h"

// The base list screen of the contact lists: an empty table until a subclass fills it,
// and their bar look.
class BaseTableViewController : public ui::TableViewController {
public:
    using ui::TableViewController::TableViewController;

    // The bar 49, 49, 49 with white bold 17-point titles and white items (process-wide,
    // bar items white and back-button titles out of sight), no images, and a 1-point line
    // of 21, 21, 21 along its bottom edge; each call adds another line.
    void createNavItem();

    int numberOfSections(ui::TableView& tableView) override { return 0; }
    int numberOfRowsInSection(ui::TableView& tableView, int section) override { return 0; }
};
