#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace foundation {

class RunLoop;

// A timer scheduled on a run loop, which keeps it alive while it is valid. A one-shot
// timer is invalidated after it fires; a repeating one until invalidate().
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // Scheduled on the calling thread's loop.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block);
    static std::shared_ptr<Timer> scheduled(RunLoop& loop, double interval, bool repeats, Block block);

    // Runs the block now. A one-shot timer is invalidated afterwards; a repeating one
    // keeps its schedule.
    void fire();
    void invalidate();
    bool isValid() const { return valid_.load(); }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    Timer(double interval, bool repeats, Block block);

private:
    friend class RunLoop;
    void detachFromLoop();

    double interval_;
    bool repeats_;
    Block block_;
    std::atomic<bool> valid_{true};
    std::atomic<RunLoop*> loop_{nullptr};
    uint64_t scheduleId_ = 0; // guarded by the loop's mutex
};

} // namespace foundation
