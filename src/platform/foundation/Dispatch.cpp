/*
 * Runs work on the main run loop, on a pool of detached threads, or in order on a serial queue. A
 * serial queue owns no thread: its first task submits one drain to the pool, which runs tasks
 * until the queue is empty. Delayed global work waits on the main loop first and enters the pool
 * when due. The blocking calls post a wrapper that fulfils a promise and wait for it.
 */
#include "platform/foundation/Dispatch.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

namespace foundation {

namespace {

// The global queues: threads started on first use and kept for the process.
class GlobalPool {
public:
    static GlobalPool& shared()
    {
        static GlobalPool* pool = new GlobalPool(); // never joined: tasks may run at exit
        return *pool;
    }

    void submit(Work work)
    {
        // Counted before it is queued, so the count cannot read 0 while a task waits.
        pending_.fetch_add(1);
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        cv_.notify_one();
    }

    size_t pending() const { return pending_.load(); }

private:
    GlobalPool()
    {
        // hardware_concurrency may answer 0 when unknown; the pool then has 4 threads.
        unsigned n = std::max(4u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            std::thread([this] { loop(); }).detach();
    }

    void loop()
    {
        for (;;) {
            Work work;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return !queue_.empty(); });
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            // Destroys what the task captured before the count drops, so whoever sees 0 also sees
            // those objects released.
            work = nullptr;
            pending_.fetch_sub(1);
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Work> queue_;
    std::atomic<size_t> pending_{0};
};

// The serial queue whose drain is running on this thread, null elsewhere; isCurrent compares
// against it.
thread_local const SerialQueue* tCurrentSerialQueue = nullptr;

} // namespace

void dispatchMain(Work work) { RunLoop::main().post(std::move(work)); }

void dispatchMainAfter(double seconds, Work work) { RunLoop::main().postAfter(seconds, std::move(work)); }

void dispatchMainSync(const Work& work)
{
    // Posting and waiting here would block the very thread that has to run the work.
    if (RunLoop::isMainThread()) {
        work();
        return;
    }
    std::promise<void> done;
    RunLoop::main().post([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

void dispatchGlobal(Work work) { GlobalPool::shared().submit(std::move(work)); }

void dispatchGlobalAfter(double seconds, Work work)
{
    // Until the delay has passed the task is not part of globalPendingCount.
    RunLoop::main().postAfter(seconds, [work = std::move(work)]() mutable { dispatchGlobal(std::move(work)); });
}

size_t globalPendingCount() { return GlobalPool::shared().pending(); }

std::shared_ptr<SerialQueue> SerialQueue::create(std::string label) { return std::make_shared<SerialQueue>(std::move(label)); }

void SerialQueue::async(Work work)
{
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
        if (!running_) {
            running_ = true;
            start = true;
        }
    }
    // The captured pointer keeps the queue alive until its drain ends, so the queue must be owned
    // by a shared_ptr, as create makes it.
    if (start)
        dispatchGlobal([self = shared_from_this()] { self->drain(); });
}

void SerialQueue::drain()
{
    const SerialQueue* previous = tCurrentSerialQueue;
    tCurrentSerialQueue = this;
    for (;;) {
        Work work;
        {
            std::lock_guard lock(mutex_);
            // The empty check and the clearing of running_ share one lock. Otherwise a task added
            // between them would see running_ still true, start no drain and stay stuck.
            if (pending_.empty()) {
                running_ = false;
                break;
            }
            work = std::move(pending_.front());
            pending_.pop_front();
        }
        work();
    }
    tCurrentSerialQueue = previous;
}

void SerialQueue::sync(const Work& work)
{
    std::promise<void> done;
    async([&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

bool SerialQueue::isCurrent() const { return tCurrentSerialQueue == this; }

} // namespace foundation
