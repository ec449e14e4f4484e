/*
 * Leaves rotation switched on but offers portrait alone, whichever screen is on top.
 */
#pragma once

#include "platform/ui/NavigationController.h"

// A navigation container whose screens stay in portrait.
class PortraitNavigationController : public ui::NavigationController {
public:
    using ui::NavigationController::NavigationController;

    // The mask below, not this answer, holds the screens in portrait.
    bool shouldAutorotate() const override { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override
    {
        return ui::OrientationMask::Portrait;
    }
};
