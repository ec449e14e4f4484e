#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;

// What a table shows. Each operation is named by its selector without the sender keyword
// (numberOfSectionsInTableView: is numberOfSections, tableView:cellForRowAtIndexPath: is
// cellForRowAtIndexPath); every one has a default, the platform's where it has one.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView& tableView) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) { return 0; }
    // A cell for the row, usually from dequeueReusableCell; none shows an empty row.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return nullptr;
    }
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int section) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, int section) { return std::nullopt; }
    // The titles of the index along the right edge; none shows no index.
    virtual std::vector<std::string> sectionIndexTitles(TableView& tableView) { return {}; }
    // The section an index title leads to; a section outside the table goes nowhere.
    virtual int sectionForSectionIndexTitle(TableView& tableView, const std::string& title, int index) { return index; }
    // Rows the data source can edit offer their edit actions to a swipe; none by default.
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return false; }
    // The user confirmed the editing style's action (the delete button) on the row.
    virtual void commitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, const IndexPath& indexPath) {}
};

} // namespace ui
