#include "call/RemoteVC.h"

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

RemoteVC::RemoteVC()
    : contenView_(std::make_shared<ui::View>(ui::Screen::main().bounds()))
{
    contenView_->setBackgroundColor(ui::Color::black());
}
