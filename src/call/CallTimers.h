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
    // The same for a screen's updatePeopleCount and refreshJoinTime, the screen held weakly.
    template <class Screen> void restartFor(const std::shared_ptr<Screen>& screen, bool poll)
    {
        std::weak_ptr<Screen> weak = screen;
        restart(
            poll,
            [weak] {
                if (auto self = weak.lock())
                    self->updatePeopleCount();
            },
            [weak] {
                if (auto self = weak.lock())
                    self->refreshJoinTime();
            });
    }

    const std::shared_ptr<foundation::Timer>& peopleTimer() const { return peopleTimer_; }
    void setPeopleTimer(std::shared_ptr<foundation::Timer> timer) { peopleTimer_ = std::move(timer); }
    const std::shared_ptr<foundation::Timer>& timerSecond() const { return timerSecond_; }

private:
    std::shared_ptr<foundation::Timer> peopleTimer_;
    std::shared_ptr<foundation::Timer> timerSecond_;
};
