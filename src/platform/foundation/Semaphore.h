#pragma once

#include <condition_variable>
#include <mutex>

namespace foundation {

// Counting semaphore whose wait gives up after a real-time timeout.
class Semaphore {
public:
    explicit Semaphore(long initial = 0) : count_(initial) {}
    void signal();
    // Returns false when the timeout passed first; a negative timeout waits for ever.
    bool wait(double timeoutSeconds = -1);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    long count_;
};

} // namespace foundation
