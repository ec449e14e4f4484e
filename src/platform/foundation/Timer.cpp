/*
 * Ties a block to a run loop: scheduled() creates the timer and adds it to the loop, fire() runs
 * the block, and invalidate() takes the timer off the loop again.
 */
#include "platform/foundation/Timer.h"

#include "platform/foundation/RunLoop.h"

namespace foundation {

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(interval < 0 ? 0 : interval), repeats_(repeats), block_(std::move(block))
{
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block)
{
    return scheduled(RunLoop::current(), interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduled(RunLoop& loop, double interval, bool repeats, Block block)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(block));
    loop.addTimer(timer);
    return timer;
}

void Timer::fire()
{
    if (!valid_.load())
        return;
    auto self = shared_from_this(); // the block may drop the last outside reference
    if (block_)
        block_(*this);
    if (!repeats_)
        invalidate();
}

void Timer::invalidate()
{
    // The exchange lets only the first caller reach the loop, so a block may invalidate its own
    // one-shot timer before fire() does.
    if (!valid_.exchange(false))
        return;
    if (RunLoop* loop = loop_.load())
        loop->removeTimer(this);
}

// Ends the timer without calling removeTimer(); a later invalidate() returns at once.
void Timer::detachFromLoop()
{
    valid_.store(false);
    loop_.store(nullptr);
}

} // namespace foundation
