#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class WhiteboardViewController;

// The container of the whiteboard page that a call screen holds while a board runs.
class WhiteManagerVC : public ui::ViewController {
public:
    void viewDidLoad() override;
    // Makes and places the whiteboard page once.
    void createWhite();

    const std::shared_ptr<WhiteboardViewController>& whiteVC() const { return whiteVC_; }
    void setWhiteVC(std::shared_ptr<WhiteboardViewController> vc) { whiteVC_ = std::move(vc); }
    bool maxWhiteboardUI() const { return maxWhiteboardUI_; }
    void setMaxWhiteboardUI(bool value) { maxWhiteboardUI_ = value; }

private:
    std::shared_ptr<WhiteboardViewController> whiteVC_;
    bool maxWhiteboardUI_ = true;
};
