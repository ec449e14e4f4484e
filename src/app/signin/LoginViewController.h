#pragma once

#include "controls/TotastView.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>

namespace ui {
class ProgressOverlay;
}

// The sign-in screen: account, password and server, handed to the engine's sign-in.
class LoginViewController : public ui::ViewController, public CloudManagerDelegate, public TotastView::SpinnerScreen {
public:
    LoginViewController();
    ~LoginViewController() override;

    // The overlay shown while signing in; may be none.
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const override { return HUD_; }
    void setHUD(std::shared_ptr<ui::ProgressOverlay> overlay) { HUD_ = std::move(overlay); }

private:
    std::shared_ptr<ui::ProgressOverlay> HUD_;
};
