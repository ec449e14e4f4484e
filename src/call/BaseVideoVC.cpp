#include "call/BaseVideoVC.h"

#include "call/LocalVC.h"
#include "call/MeetingManagementVC.h"
#include "call/RemoteVC.h"
#include "call/VideoFunsView.h"
#include "call/VideoTopView.h"
#include "call/WhiteBoardVC.h"
#include "call/popPartListsViewController.h"
#include "platform/ui/Screen.h"

BaseVideoVC::BaseVideoVC()
    : videoTopView_(VideoTopView::create())
    , videoFunsView_(VideoFunsView::create())
{
}

void BaseVideoVC::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::black());
    videoTopView_->setHidden(true);
    videoFunsView_->setHidden(true);
    view()->addSubview(videoTopView_);
    view()->addSubview(videoFunsView_);
}

namespace {

// A pane's view fills the screen beneath the bars.
void place(ui::ViewController& screen, ui::ViewController* pane)
{
    if (!pane)
        return;
    auto& root = screen.view();
    pane->view()->setFrame(root->bounds());
    root->insertSubview(pane->view(), 0);
}

} // namespace

void BaseVideoVC::setRemotevc(std::shared_ptr<RemoteVC> pane)
{
    remotevc_ = std::move(pane);
    if (remotevc_)
        remotevc_->view()->addSubview(remotevc_->contenView());
    place(*this, remotevc_.get());
}

void BaseVideoVC::setLocalvc(std::shared_ptr<LocalVC> pane)
{
    localvc_ = std::move(pane);
    if (localvc_)
        localvc_->view()->addSubview(localvc_->contenView());
    place(*this, localvc_.get());
    if (localvc_)
        localvc_->view()->setHidden(true);
}

void BaseVideoVC::setWhiteBoardvc(std::shared_ptr<WhiteBoardVC> pane)
{
    whiteBoardvc_ = std::move(pane);
    if (whiteBoardvc_)
        whiteBoardvc_->view()->addSubview(whiteBoardvc_->contenView());
    place(*this, whiteBoardvc_.get());
    if (whiteBoardvc_)
        whiteBoardvc_->view()->setHidden(true);
}

std::shared_ptr<popPartListsViewController> BaseVideoVC::popPartController()
{
    if (!popPartController_)
        popPartController_ = std::make_shared<popPartListsViewController>();
    return popPartController_;
}

std::shared_ptr<MeetingManagementVC> BaseVideoVC::meetingManagementVC()
{
    if (!meetingManagementVC_)
        meetingManagementVC_ = std::make_shared<MeetingManagementVC>();
    return meetingManagementVC_;
}

void BaseVideoVC::showVideoFuns()
{
    videoTopView_->setHidden(false);
    videoFunsView_->setHidden(false);
}

void BaseVideoVC::remoteDoubleTap() { }

void BaseVideoVC::endStream() { }

void BaseVideoVC::maxWhiteboard() { }
