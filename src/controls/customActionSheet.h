#pragma once

#include "platform/ui/ActionSheet.h"

// An action sheet whose button titles are white, 18 points, the last button's bold.
class customActionSheet : public ui::ActionSheet {
public:
    using ActionSheet::ActionSheet;

    // Shows the sheet, then restyles its buttons.
    void showInView(ui::View& view);

    std::string className() const override { return "customActionSheet"; }
};
