/*
 * Supplies a controller with a table as its view, either loaded by the base class, set by the
 * caller or created on demand, and fills in the table's data source and delegate where none is
 * set.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"

namespace ui {

TableViewController::TableViewController(TableViewStyle style) : style_(style) {}

TableViewController::TableViewController(std::string nibName) : ViewController(std::move(nibName)), style_(TableViewStyle::Plain) {}

void TableViewController::loadView()
{
    ViewController::loadView();
    if (auto* table = dynamic_cast<TableView*>(viewIfLoaded())) {
        adopt(*table);
        return;
    }
    // A loaded view of another kind is kept, and `tableView()` then returns null.
    if (viewIfLoaded())
        return;
    auto table = std::make_shared<TableView>(Screen::main().bounds(), style_);
    table->setAutoresizingMask(Autoresizing::FlexibleSize);
    // Connected before it becomes the view, so the table never serves as the view without its data
    // source.
    adopt(*table);
    setView(table);
}

// Fills empty roles only, so a source or delegate that the table already has stays in place.
void TableViewController::adopt(TableView& table)
{
    if (!table.dataSource())
        table.setDataSource(static_cast<TableViewDataSource*>(this));
    if (!table.delegate())
        table.setDelegate(static_cast<TableViewDelegate*>(this));
}

TableView* TableViewController::tableView() { return dynamic_cast<TableView*>(view().get()); }

void TableViewController::setTableView(std::shared_ptr<TableView> table)
{
    if (table)
        adopt(*table);
    setView(std::move(table));
}

RefreshControl* TableViewController::refreshControl()
{
    TableView* t = tableView();
    return t ? t->refreshControl() : nullptr;
}

void TableViewController::setRefreshControl(std::shared_ptr<RefreshControl> control)
{
    // Without a table the control is simply dropped.
    if (TableView* t = tableView())
        t->setRefreshControl(std::move(control));
}

void TableViewController::viewWillAppear(bool animated)
{
    if (!clearsSelection_)
        return;
    if (TableView* t = tableView())
        for (auto& ip : t->indexPathsForSelectedRows())
            t->deselectRowAtIndexPath(ip, animated);
}

} // namespace ui
