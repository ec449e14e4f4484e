#pragma once

#include <memory>
#include <vector>

namespace ui {
class Responder;
class View;
} // namespace ui

// The whiteboard screen's interface file, laid out in landscape: the board area, the tool
// bar with its items and markers, the three tool pop-ups, the back area and the
// prevent-touch view. The 812-point variant keeps its controls clear of the rounded
// corners and the home indicator.
struct WhiteboardNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder* owner, bool notched);
};
