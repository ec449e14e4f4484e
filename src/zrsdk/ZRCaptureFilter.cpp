/*
 * Keeps the start time under a mutex and works out the elapsed milliseconds on each read; starting
 * again while running restarts the count from zero.
 */
#include "zrsdk/ZRCaptureFilter.h"

#include "platform/foundation/Clock.h"

void ZRCaptureFilter::startTicker()
{
    std::lock_guard lock(mutex_);
    startMicros_ = foundation::Clock::current().nowMicros();
}

void ZRCaptureFilter::stopTicker()
{
    std::lock_guard lock(mutex_);
    startMicros_.reset();
}

std::optional<uint64_t> ZRCaptureFilter::tickerMillis() const
{
    std::lock_guard lock(mutex_);
    if (!startMicros_)
        return std::nullopt;
    return uint64_t((foundation::Clock::current().nowMicros() - *startMicros_) / 1000);
}
