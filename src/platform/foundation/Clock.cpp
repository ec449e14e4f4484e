#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace foundation {

namespace {
std::mutex gClockMutex;
// Never destroyed: threads that run to the end of the process (an engine's run loop) read
// the clock until then, after the static destructors have started.
std::shared_ptr<Clock>& gClock = *new std::shared_ptr<Clock>(std::make_shared<RealClock>());
} // namespace

Clock& Clock::current()
{
    std::lock_guard lock(gClockMutex);
    return *gClock;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(gClockMutex);
    // The previous clock is kept alive for the process: timers may still read it.
    static auto& retired = *new std::vector<std::shared_ptr<Clock>>();
    retired.push_back(gClock);
    gClock = std::move(clock);
}

std::shared_ptr<ManualClock> Clock::useManual(int64_t wallMillisAtStart)
{
    auto clock = std::make_shared<ManualClock>(wallMillisAtStart);
    setCurrent(clock);
    return clock;
}

void Clock::useReal() { setCurrent(std::make_shared<RealClock>()); }

int64_t RealClock::nowMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t RealClock::wallMillis() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace foundation
