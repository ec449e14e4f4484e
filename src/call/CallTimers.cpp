/*
 * Starts, replaces and stops repeating timers that run their tick once immediately and then at
 * each interval.
 */
#include "call/CallTimers.h"

#include "platform/foundation/Timer.h"

namespace {

std::shared_ptr<foundation::Timer> startRepeating(double interval, std::function<void()> tick)
{
    auto timer = foundation::Timer::scheduled(interval, true, [tick = std::move(tick)](foundation::Timer&) { tick(); });
    timer->fire();
    return timer;
}

} // namespace

// Neither timer outlives its screen.
CallTimers::~CallTimers()
{
    // Either pointer is null if that timer was never started.
    for (const auto& timer : { peopleTimer_, timerSecond_ })
        if (timer)
            timer->invalidate();
}

void CallTimers::restart(bool poll, std::function<void()> pollTick, std::function<void()> secondTick)
{
    // Without poll, pollTick is dropped and peopleTimer_ stays as it was.
    if (poll) {
        if (peopleTimer_)
            peopleTimer_->invalidate();
        peopleTimer_ = startRepeating(5, std::move(pollTick));
    }
    if (timerSecond_)
        timerSecond_->invalidate();
    timerSecond_ = startRepeating(1, std::move(secondTick));
}
