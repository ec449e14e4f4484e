#pragma once

#include "platform/ui/TabBarController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>

namespace foundation {
class Timer;
}

// The four-tab dashboard shown once signed in.
class DashBoardViewController : public ui::TabBarController, public CloudManagerDelegate {
public:
    // The first dashboard whose view loaded, kept for the life of the process; none
    // before a dashboard was ever shown.
    static std::shared_ptr<DashBoardViewController> getInstance();

    void viewDidLoad() override;

    // Joins the server client's listeners; a dashboard already among them stays there once.
    void addDelegate();

    // SIP registration after a (re)connection: a repeating 5 s timer on the calling
    // thread's run loop; its first tick fetches the SIP terminal settings, its second
    // stops it.
    void beginRegister();
    // Nothing to undo: the engine unregisters by itself.
    void beginUnRegister();
    // One tick of the registration timer.
    void didRegister();

    ~DashBoardViewController() override;
};
