#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {

class RefreshControl;

// A screen whose view is a table, with the controller as the table's data source and
// delegate. When its screen appears it clears the table's selection (unless told not to);
// the table reads its data at its first layout.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain);
    // The view from the interface file of that name, which should be a table.
    explicit TableViewController(std::string nibName);

    // The table (loading the view first); none when the view is not a table.
    TableView* tableView();
    void setTableView(std::shared_ptr<TableView> table);
    TableViewStyle style() const { return style_; }
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }
    RefreshControl* refreshControl();
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void adopt(TableView& table);

    TableViewStyle style_;
    bool clearsSelection_ = true;
};

} // namespace ui
