#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace foundation {

// The time source of run loops and timers. Real in the application; manual in tests,
// where time moves only when a test advances it (RunLoop::advance).
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds, for scheduling.
    virtual int64_t nowMicros() const = 0;
    // Wall time in milliseconds since 1970, for records and texts.
    virtual int64_t wallMillis() const = 0;
    virtual bool isManual() const { return false; }

    static Clock& current();
    static void setCurrent(std::shared_ptr<Clock> clock);
    // Installs a fresh manual clock and returns it.
    static std::shared_ptr<class ManualClock> useManual(int64_t wallMillisAtStart = 1'700'000'000'000);
    static void useReal();
};

class RealClock : public Clock {
public:
    int64_t nowMicros() const override;
    int64_t wallMillis() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t wallMillisAtStart) : wallStartMillis_(wallMillisAtStart) {}
    int64_t nowMicros() const override { return now_.load(); }
    int64_t wallMillis() const override { return wallStartMillis_ + now_.load() / 1000; }
    bool isManual() const override { return true; }
    // Moves time forward without running anything; RunLoop::advance fires what falls due.
    void setNowMicros(int64_t micros) { now_.store(micros); }

private:
    std::atomic<int64_t> now_{0};
    int64_t wallStartMillis_;
};

inline int64_t secondsToMicros(double seconds) { return static_cast<int64_t>(seconds * 1'000'000.0 + (seconds >= 0 ? 0.5 : -0.5)); }

// Wall time now, in milliseconds since 1970, from the current clock.
inline int64_t nowMillis() { return Clock::current().wallMillis(); }

} // namespace foundation
