/*
 * Turns its own view with an animated transform and uses a one-time lock to refuse the next
 * rotation the platform asks about. rotateTo sets the lock and shouldAutorotate consumes it.
 */
#include "app/RotationControlledNavigationViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <numbers>

void RotationControlledNavigationViewController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    bLockOnce_ = false;
}

bool RotationControlledNavigationViewController::shouldAutorotate() const
{
    // The answer is taken before the lock is cleared; asking is what uses it up, so an extra call
    // elsewhere would spend the refusal.
    const bool answer = !bLockOnce_;
    bLockOnce_ = false;
    return answer;
}

ui::InterfaceOrientationMask RotationControlledNavigationViewController::supportedInterfaceOrientations() const
{
    if (isForceFullScreen_)
        return ui::OrientationMask::Landscape;
    return ui::OrientationMask::Portrait | ui::OrientationMask::Landscape;
}

void RotationControlledNavigationViewController::rotateTo(ui::InterfaceOrientation orientation)
{
    using O = ui::InterfaceOrientation;
    auto& app = ui::Application::shared();
    // Read before the status bar is changed below, because the turn depends on the old
    // orientation.
    const O from = app.statusBarOrientation();
    bLockOnce_ = true;
    app.setStatusBarOrientation(orientation);

    constexpr double quarter = std::numbers::pi / 2;
    // The turn is relative: portrait to landscape right adds a quarter, and going back to portrait
    // subtracts it again.
    double turn = 0;
    if (orientation == O::Portrait)
        turn = from == O::LandscapeRight ? -quarter : from == O::LandscapeLeft ? quarter : 0;
    else if (orientation == O::LandscapeLeft)
        turn = from == O::PortraitUpsideDown ? quarter : from == O::Portrait ? -quarter : 0;
    else if (orientation == O::LandscapeRight)
        turn = from == O::PortraitUpsideDown ? -quarter : from == O::Portrait ? quarter : 0;

    // Sorting the sides makes the result independent of how the screen is held: 375 by 667 and 667
    // by 375 both give 667 by 375 for landscape.
    const ui::Rect screen = ui::Screen::main().bounds();
    const double shortSide = std::min(screen.size.width, screen.size.height);
    const double longSide = std::max(screen.size.width, screen.size.height);
    const bool portrait = orientation == O::Portrait || orientation == O::PortraitUpsideDown;
    const ui::Rect bounds = portrait ? ui::Rect { 0, 0, shortSide, longSide } : ui::Rect { 0, 0, longSide, shortSide };
    std::shared_ptr<ui::View> root = view();
    ui::View::animate(kRotationDuration, 0, ui::AnimationOption::BeginFromCurrentState, [root, turn, bounds] {
        root->setTransform(root->transform().rotated(turn));
        root->setBounds(bounds);
    });
}
