#pragma once

#include "platform/ui/IndexPath.h"

namespace ui {
class PickerView;
class ScrollView;
class TableView;
} // namespace ui

// Lists, pickers and scrolling worked as a user would, through touches (the driver's
// fingers), so the controls' own handling and their delegates run. Each returns whether
// the touch reached what it was meant for.
namespace uitest {

// Scrolls the row into view (as the program may), then taps its cell.
bool tapRow(ui::TableView& table, const ui::IndexPath& indexPath);
// A swipe to the left across the row, revealing its edit actions.
bool swipeRowLeft(ui::TableView& table, const ui::IndexPath& indexPath);
// Drags the content by the distance (points; positive moves the content up or left).
bool scrollBy(ui::ScrollView& scrollView, double dx, double dy);
// Pulls the content down past its top by the distance and lets go.
bool pullDown(ui::ScrollView& scrollView, double distance);
// Turns the wheel of the component until the row is in the band.
bool spinPicker(ui::PickerView& picker, int row, int component);

} // namespace uitest
