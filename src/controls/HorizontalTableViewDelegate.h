#pragma once

#include <cstdint>
#include <memory>

namespace ui {
class View;
}
class HorizontalTableView;

// What a column strip asks of its owner: how many columns, how wide, and the view of a
// column (which may come from the strip's dequeueColumnView). The defaults give nothing.
class HorizontalTableViewDelegate {
public:
    virtual ~HorizontalTableViewDelegate() = default;
    virtual uint64_t numberOfColumnsForTableView(HorizontalTableView& tableView) { return 0; }
    virtual float columnWidthForTableView(HorizontalTableView& tableView) { return 0; }
    virtual std::shared_ptr<ui::View> tableView(HorizontalTableView& tableView, uint64_t index) { return nullptr; }
};
