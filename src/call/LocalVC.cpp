#include "call/LocalVC.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

LocalVC::LocalVC()
    : contenView_(std::make_shared<ui::View>(ui::Screen::main().bounds()))
{
    contenView_->setBackgroundColor(ui::Color::black());
}
