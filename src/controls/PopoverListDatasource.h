#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>

namespace ui {
class TableViewCell;
}
class PopoverListView;

// The rows of a popover list. Both optional: no rows, no cells.
class PopoverListDatasource {
public:
    virtual ~PopoverListDatasource() = default;
    virtual int numberOfRowsInSection(PopoverListView& list, int section) { return 0; }
    virtual std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        PopoverListView& list, const ui::IndexPath& indexPath)
    {
        return nullptr;
    }
};
