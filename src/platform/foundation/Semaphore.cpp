#include "platform/foundation/Semaphore.h"

#include <chrono>

namespace foundation {

void Semaphore::signal()
{
    // Notified under the lock: a waiter that wakes may destroy the semaphore at once.
    std::lock_guard lock(mutex_);
    ++count_;
    cv_.notify_one();
}

bool Semaphore::wait(double timeoutSeconds)
{
    std::unique_lock lock(mutex_);
    auto ready = [this] { return count_ > 0; };
    if (timeoutSeconds < 0)
        cv_.wait(lock, ready);
    else if (!cv_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), ready))
        return false;
    --count_;
    return true;
}

} // namespace foundation
