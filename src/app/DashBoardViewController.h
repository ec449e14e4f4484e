#pragma once

#include <cstdint>
#include <memory>

namespace foundation {
class Timer;
}

// The four-tab dashboard shown once signed in.
class DashBoardViewController : public std::enable_shared_from_this<DashBoardViewController> {
public:
    // The dashboard recorded by its first load; none before it was ever shown.
    static std::shared_ptr<DashBoardViewController> getInstance();

    void viewDidLoad();

    // SIP registration after a (re)connection: a repeating 5 s timer on the calling
    // thread's run loop; its first tick fetches the SIP terminal settings, its second stops it.
    void beginRegister();
    // Nothing to do: the engine unregisters by itself.
    void beginUnRegister();
    // One tick of the registration timer.
    void didRegister();

    ~DashBoardViewController();

private:
    int registerTicks_ = 0;
    std::shared_ptr<foundation::Timer> registerTimer_;
};
