#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

// The engine's video capture filter as a camera source sees it: its ticker's clock, which
// paces the frames the source hands over. The clock reads milliseconds since the ticker
// started, on foundation::Clock::current(); there is none while the ticker is stopped.
// Any thread.
class ZRCaptureFilter {
public:
    void startTicker();
    void stopTicker();
    std::optional<uint64_t> tickerMillis() const;

private:
    mutable std::mutex mutex_;
    std::optional<int64_t> startMicros_;
};
