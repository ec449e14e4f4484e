#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// The shared-content pane of the video call screen; the engine draws into its content view.
class WhiteBoardVC : public ui::ViewController {
public:
    WhiteBoardVC();
    // Made with the pane, kept for its life.
    const std::shared_ptr<ui::View>& contenView() const { return contenView_; }

private:
    std::shared_ptr<ui::View> contenView_;
};
