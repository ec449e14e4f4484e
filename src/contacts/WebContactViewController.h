#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// The server's own contact directory, a web page over the contacts tab.
class WebContactViewController : public ui::ViewController {
public:
    // The page whose view loaded last; none before.
    static std::shared_ptr<WebContactViewController> sharedInstance();

    void viewDidLoad() override;
    // Leaves the page: the navigation bar shows again and the tab's stack goes back to
    // its root without animation.
    void pop();
};
