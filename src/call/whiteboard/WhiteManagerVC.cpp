#include "call/whiteboard/WhiteManagerVC.h"

#include "call/whiteboard/WhiteboardViewController.h"
#include "platform/ui/View.h"

void WhiteManagerVC::viewDidLoad() { createWhite(); }

void WhiteManagerVC::createWhite()
{
    if (whiteVC_)
        return;
    whiteVC_ = std::make_shared<WhiteboardViewController>();
    addChildViewController(whiteVC_);
    whiteVC_->view()->setFrame(view()->bounds());
    view()->addSubview(whiteVC_->view());
    whiteVC_->didMoveToParentViewController(this);
}
