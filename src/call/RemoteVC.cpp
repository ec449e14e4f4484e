/*
 * Creates the content view and its hide button in the constructor, so both can be used before the
 * view loads; viewDidLoad only stacks them over a black background.
 */
#include "call/RemoteVC.h"

#include "call/VideoPane.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

RemoteVC::RemoteVC()
    : contenView_(std::make_shared<ui::View>(ui::Screen::main().bounds()))
    , hiddenBtn_(makePaneHideButton("hiddenRemoteView"))
{
    contenView_->setBackgroundColor(ui::Color::black());
    hiddenBtn_->setHidden(true);
}

void RemoteVC::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::black());
    view()->addSubview(contenView_);
    contenView_->addSubview(hiddenBtn_);
}
