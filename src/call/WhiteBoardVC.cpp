/*
 * Builds the pane's content view, black and sized to the main screen.
 */
#include "call/WhiteBoardVC.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

WhiteBoardVC::WhiteBoardVC()
    : contenView_(std::make_shared<ui::View>(ui::Screen::main().bounds()))
{
    contenView_->setBackgroundColor(ui::Color::black());
}
