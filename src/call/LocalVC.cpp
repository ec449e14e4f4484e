/*
 * Sets up a black pane whose screen-sized content view and visible hide button exist from
 * construction on; viewDidLoad only nests them, button inside content inside view.
 */
#include "call/LocalVC.h"

#include "call/VideoPane.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

LocalVC::LocalVC()
    : contenView_(std::make_shared<ui::View>(ui::Screen::main().bounds()))
    , hiddenBtn_(makePaneHideButton("hiddenLocalView"))
{
    contenView_->setBackgroundColor(ui::Color::black());
    hiddenBtn_->setHidden(false);
}

void LocalVC::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::black());
    view()->addSubview(contenView_);
    contenView_->addSubview(hiddenBtn_);
}
