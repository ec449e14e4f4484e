#include "platform/testing/ListDriver.h"

#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace uitest {

namespace {

// Drags between two points of the view in small steps, so that recognisers begin.
bool dragIn(ui::View& view, ui::Point from, ui::Point to)
{
    double length = std::hypot(to.x - from.x, to.y - from.y);
    int steps = std::max(2, static_cast<int>(std::ceil(length / 8)));
    return drag(view, from, to, steps);
}

} // namespace

bool tapRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    ui::Application::shared().layoutIfNeeded();
    table.scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::None, false);
    ui::Application::shared().layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath(indexPath);
    return cell && tap(*cell);
}

bool swipeRowLeft(ui::TableView& table, const ui::IndexPath& indexPath)
{
    ui::Application::shared().layoutIfNeeded();
    table.scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::None, false);
    ui::Application::shared().layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath(indexPath);
    if (!cell)
        return false;
    ui::Rect b = cell->bounds();
    return dragIn(*cell, {b.maxX() - 20, b.midY()}, {b.maxX() - 160, b.midY()});
}

bool scrollBy(ui::ScrollView& scrollView, double dx, double dy)
{
    ui::Application::shared().layoutIfNeeded();
    ui::Rect b = scrollView.bounds();
    ui::Point mid{b.midX(), b.midY()};
    // The finger starts on the side the content moves away from, so that it stays on it.
    ui::Point from{mid.x + dx / 2, mid.y + dy / 2};
    ui::Point to{mid.x - dx / 2, mid.y - dy / 2};
    return dragIn(scrollView, from, to);
}

bool pullDown(ui::ScrollView& scrollView, double distance)
{
    ui::Application::shared().layoutIfNeeded();
    ui::Rect b = scrollView.bounds();
    // The rubber band halves a pull past the edge, so the finger travels twice as far.
    double travel = std::min(2 * distance + 2, b.height() - 2);
    return dragIn(scrollView, {b.midX(), b.minY() + 1}, {b.midX(), b.minY() + 1 + travel});
}

bool spinPicker(ui::PickerView& picker, int row, int component)
{
    ui::Application::shared().layoutIfNeeded();
    int current = picker.selectedRowInComponent(component);
    if (current < 0)
        return false;
    ui::Rect column = picker.rectForComponent(component);
    double rh = picker.rowSizeForComponent(component).height;
    double dy = (current - row) * rh;
    ui::Point from{column.midX(), column.midY()};
    if (std::fabs(dy) < 1)
        return true;
    return dragIn(picker, from, {from.x, from.y + dy});
}

} // namespace uitest
