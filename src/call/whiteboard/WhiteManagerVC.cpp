/*
 * Hosts the whiteboard screen as a child controller and keeps its appearance in step with the
 * window. The container's view reports each window change to its controller, which turns the
 * report into an appearance transition. Loading the view builds the hosted screen, sizes it for
 * the kind of call and adds it below the container.
 */
#include "call/whiteboard/WhiteManagerVC.h"

#include "call/whiteboard/WhiteboardViewController.h"
#include "engine/GlobalManager.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <numbers>

// The container's view: it tells the container when it enters or leaves a window, since
// the container is placed in another screen's view without being that screen's child.
class WhiteManagerVC::ContainerView : public ui::View {
public:
    ContainerView(std::weak_ptr<ui::Responder> owner, const ui::Rect& frame)
        : ui::View(frame)
        , owner_(std::move(owner))
    {
    }
    void didMoveToWindow() override
    {
        // The view holds its controller weakly, since the controller owns the view; once the
        // controller is gone the report is dropped.
        if (auto owner = std::dynamic_pointer_cast<WhiteManagerVC>(owner_.lock()))
            owner->didMoveToWindow(window() != nullptr);
    }

private:
    std::weak_ptr<ui::Responder> owner_;
};

void WhiteManagerVC::loadView()
{
    auto root = std::make_shared<ContainerView>(weak_from_this(), ui::Screen::main().bounds());
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    setView(root);
}

void WhiteManagerVC::viewDidLoad() { createWhite(); }

void WhiteManagerVC::didMoveToWindow(bool inWindow)
{
    // A report that matches the current state is dropped, so moving between two windows starts no
    // second transition.
    if (inWindow == (appearanceState() == ui::AppearanceState::Appeared))
        return;
    beginAppearanceTransition(inWindow, false);
    endAppearanceTransition();
}

void WhiteManagerVC::createWhite()
{
    if (whiteVC_)
        return;
    const ui::Rect bounds = ui::Screen::main().bounds();
    const bool notched = bounds.width() == 812 || bounds.height() == 812;
    whiteVC_ = std::make_shared<WhiteboardViewController>(
        notched ? WhiteboardViewController::kNibNameX : WhiteboardViewController::kNibName);
    maxWhiteboardUI_ = true;
    addChildViewController(whiteVC_);
    auto& board = whiteVC_->view();
    board->setTag(kWhiteViewTag);
    if (GlobalManager::shareManager()->isVideo()) {
        const double longer = std::max(bounds.width(), bounds.height());
        const double shorter = std::min(bounds.width(), bounds.height());
        // In a video call the longer side becomes the width, so 375 by 812 gives a board of 812 by
        // 375.
        board->setFrame(ui::Rect(bounds.origin.x, bounds.origin.y, longer, shorter));
    } else {
        // Laid out in landscape, the board fills the upright screen on its side.
        board->setTransform(ui::AffineTransform::rotation(-std::numbers::pi / 2));
        board->setFrame(bounds);
    }
    board->layer().setCornerRadius(4);
    board->setClipsToBounds(true);
    board->setHidden(false);
    view()->addSubview(board);
    whiteVC_->didMoveToParentViewController(this);
    // The touch view comes from the interface file, so it can be used here only because view() was
    // called above.
    whiteVC_->preventTouchView()->setHidden(maxWhiteboardUI_);
}
