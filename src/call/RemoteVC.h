#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// The far end's video pane of the video call screen; the engine draws into its content view.
class RemoteVC : public ui::ViewController {
public:
    RemoteVC();
    // Made with the pane, kept for its life.
    const std::shared_ptr<ui::View>& contenView() const { return contenView_; }

private:
    std::shared_ptr<ui::View> contenView_;
};
