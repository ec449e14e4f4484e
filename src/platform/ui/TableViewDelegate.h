#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewRowAction.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;
class View;

// Each operation is named by its selector without the sender keyword
// (tableView:didSelectRowAtIndexPath: is didSelectRowAtIndexPath); every one is optional.
// A height left unanswered (none) is the table's own setting.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& tableView, int section) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView& tableView, int section) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int section) { return nullptr; }
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath) {}
    virtual bool shouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return true; }
    // The row to select instead, or none to select nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return "Delete";
    }
    // The buttons a swipe reveals; none gives the delete button of the editing style.
    virtual std::vector<std::shared_ptr<TableViewRowAction>> editActionsForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath)
    {
        return {};
    }
};

} // namespace ui
