/*
 * Restyles the buttons among the sheet's direct subviews, after the base class has shown it.
 */
#include "controls/customActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void customActionSheet::showInView(ui::View& view)
{
    ActionSheet::showInView(view);
    for (auto& subview : subviews()) {
        auto* button = dynamic_cast<ui::Button*>(subview.get());
        if (!button)
            continue;
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
        // Compares tag with count: of three buttons, the one tagged 3 is bold.
        button->titleLabel().setFont(
            button->tag() == numberOfButtons() ? ui::Font::boldSystemFont(18) : ui::Font::systemFont(18));
    }
}
