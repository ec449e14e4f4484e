/*
 * Makes a banner of two pictures and two labels, sets them at fixed frames and, once shown, calls
 * disconnectComplete after three seconds. viewDidLoad must have run before showing, since the
 * labels and pictures do not exist until then.
 */
#include "call/DisconnectingViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

void DisconnectingViewController::viewDidLoad()
{
    imageViewDisconnecting_ = std::make_shared<ui::ImageView>();
    imageViewright_ = std::make_shared<ui::ImageView>();
    labelDisconnectingInfo_ = std::make_shared<ui::Label>();
    labelDuration_ = std::make_shared<ui::Label>();
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>> {
             imageViewDisconnecting_, imageViewright_, labelDisconnectingInfo_, labelDuration_ })
        view()->addSubview(child);
    // Has to follow the creation of the children, because it sets their frames without a null
    // check.
    landscapeLayout();
    ui::ViewController::viewDidLoad();
}

ui::InterfaceOrientationMask DisconnectingViewController::supportedInterfaceOrientations() const
{
    return ui::OrientationMask::Landscape;
}

void DisconnectingViewController::landscapeLayout()
{
    view()->setFrame({ { 320, 648 }, { 384, 60 } });
    imageViewDisconnecting_->setFrame({ { 0, 0 }, { 430, 64 } });
    labelDisconnectingInfo_->setFrame({ { 63, 5 }, { 257, 50 } });
    imageViewright_->setFrame({ { 10, 5 }, { 48, 48 } });
    labelDuration_->setFrame({ { 340, 5 }, { 70, 50 } });
}

// The cause is not read, so null will do.
void DisconnectingViewController::viewDidShowWithDisconnectCause(const DisconnectCause*)
{
    labelDuration_->setText("");
    landscapeLayout();
    // The delayed block does not keep the screen alive; if it is gone after three seconds, lock
    // gives nothing and the block ends.
    ui::DelegateRef<DisconnectingViewController> self(this);
    foundation::dispatchMainAfter(3.0, [self] {
        if (auto screen = self.lock())
            screen->disconnectComplete();
    });
}
