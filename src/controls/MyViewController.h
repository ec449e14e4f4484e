#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class shadeView;

// The root of a pop-up window: a clear view over the screen with the backdrop in it.
class MyViewController : public ui::ViewController {
public:
    void loadView() override;
    void viewDidLoad() override;

    // Owned by the view.
    std::shared_ptr<shadeView> styleView() const { return styleView_.lock(); }

private:
    std::weak_ptr<shadeView> styleView_;
};
