#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
}

// The far end's video pane of the video call screen; the engine draws into its content view.
class RemoteVC : public ui::ViewController {
public:
    RemoteVC();
    void viewDidLoad() override;
    // Made with the pane, kept for its life.
    const std::shared_ptr<ui::View>& contenView() const { return contenView_; }
    // Shown exactly while the pane is a thumbnail; a tap posts "hiddenRemoteView".
    const std::shared_ptr<ui::Button>& hiddenBtn() const { return hiddenBtn_; }

private:
    std::shared_ptr<ui::View> contenView_;
    std::shared_ptr<ui::Button> hiddenBtn_;
};
