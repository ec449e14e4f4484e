#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class WhiteboardViewController;

// The whiteboard window: the container of the whiteboard screen that the call manager
// makes when a call connects and places in the current call screen's view. It is no
// window's root; its view is shown, hidden, grown and shrunk as the board. The hosted
// screen appears while the container's view is in a window. Main thread.
class WhiteManagerVC : public ui::ViewController {
public:
    // The hosted screen's view.
    static constexpr int kWhiteViewTag = 1100;

    void loadView() override;
    void viewDidLoad() override;
    // Makes and places the whiteboard screen, for the kind of call under way; once.
    void createWhite();

    const std::shared_ptr<WhiteboardViewController>& whiteVC() const { return whiteVC_; }
    void setWhiteVC(std::shared_ptr<WhiteboardViewController> vc) { whiteVC_ = std::move(vc); }
    bool maxWhiteboardUI() const { return maxWhiteboardUI_; }
    void setMaxWhiteboardUI(bool value) { maxWhiteboardUI_ = value; }

private:
    class ContainerView;
    void didMoveToWindow(bool inWindow);

    std::shared_ptr<WhiteboardViewController> whiteVC_;
    bool maxWhiteboardUI_ = true;
};
