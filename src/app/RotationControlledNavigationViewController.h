#pragma once

#include "platform/ui/NavigationController.h"

// A navigation container that can be turned on request (rotateTo) and then refuses the
// platform's next rotation once; full screen offers landscape only.
class RotationControlledNavigationViewController : public ui::NavigationController {
public:
    using ui::NavigationController::NavigationController;

    static constexpr double kRotationDuration = 0.5;

    void viewDidLoad() override;
    // NO once after rotateTo, YES otherwise.
    bool shouldAutorotate() const override;
    // Landscape left and right when full screen; else portrait and both landscapes.
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    // Turns the view to the orientation from the status bar's current one, in 0.5 s.
    void rotateTo(ui::InterfaceOrientation orientation);

    bool isForceFullScreen() const { return isForceFullScreen_; }
    void setIsForceFullScreen(bool value) { isForceFullScreen_ = value; }
    bool bLockOnce() const { return bLockOnce_; }

private:
    bool isForceFullScreen_ = false;
    // The platform asks through a const operation; the answer clears the lock.
    mutable bool bLockOnce_ = false;
};
