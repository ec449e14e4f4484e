#pragma once

#include <functional>
#include <memory>

namespace foundation {
class Timer;
}

// The two timers a call screen runs from its connection: the elapsed time every second
// and, on servers that have it, the participant count every 5 s. Both fire at once when
// started. Main thread.
class CallTimers {
public:
    ~CallTimers();

    // Replaces the running timers: a second connection leaves one of each.
    void restart(bool poll, std::function<void()> pollTick, std::function<void()> secondTick);

    const std::shared_ptr<foundation::Timer>& peopleTimer() const { return peopleTimer_; }
    void setPeopleTimer(std::shared_ptr<foundation::Timer> timer) { peopleTimer_ = std::move(timer); }
    const std::shared_ptr<foundation::Timer>& timerSecond() const { return timerSecond_; }

private:
    std::shared_ptr<foundation::Timer> peopleTimer_;
    std::shared_ptr<foundation::Timer> timerSecond_;
};
