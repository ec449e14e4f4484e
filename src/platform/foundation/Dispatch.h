#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <deque>

namespace foundation {

using Work = std::function<void()>;

// Main queue: the main run loop.
void dispatchMain(Work work);
void dispatchMainAfter(double seconds, Work work);
// Runs at once when called on the main thread, else waits for the main loop to run it.
void dispatchMainSync(const Work& work);

// Global queues: a fixed pool of threads.
void dispatchGlobal(Work work);
// The delay is measured by the main loop's clock, so a manual clock governs it in tests.
void dispatchGlobalAfter(double seconds, Work work);
// Number of global tasks queued or running (tests wait for it to reach 0).
size_t globalPendingCount();

template <class F>
void callOnce(std::once_flag& flag, F&& f)
{
    std::call_once(flag, std::forward<F>(f));
}

// Runs its tasks one at a time, in order, on the global pool.
class SerialQueue : public std::enable_shared_from_this<SerialQueue> {
public:
    static std::shared_ptr<SerialQueue> create(std::string label);
    void async(Work work);
    // Waits until the work has run. Must not be called from the queue's own task.
    void sync(const Work& work);
    bool isCurrent() const;
    const std::string& label() const { return label_; }

    explicit SerialQueue(std::string label) : label_(std::move(label)) {}

private:
    void drain();
    std::string label_;
    std::mutex mutex_;
    std::deque<Work> pending_;
    bool running_ = false;
};

} // namespace foundation
