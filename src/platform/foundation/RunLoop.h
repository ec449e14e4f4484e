#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <deque>
#include <optional>

namespace foundation {

class Timer;

// A thread's event loop: immediate work in order of posting, delayed work and timers in
// order of their due time on the current clock. The main loop runs on the main thread;
// tests pump it with runUntil or runFor and move a manual clock with advance.
class RunLoop {
public:
    using Work = std::function<void()>;

    // The main thread's loop. The thread that calls bindMainThread (the process entry,
    // the test main) becomes the main thread.
    static RunLoop& main();
    static void bindMainThread();
    static bool isMainThread();
    // The loop of the calling thread, made on first use (it only runs when someone runs it).
    static RunLoop& current();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    void post(Work work);
    // Runs work after the delay on the current clock; returns an id for cancel.
    uint64_t postAfter(double seconds, Work work);
    void cancel(uint64_t id);

    // Pumps until the condition holds or the timeout (real seconds) passes. Returns the
    // condition's final value.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);
    // Pumps for the given real time.
    void runFor(double seconds);
    // Runs everything that is due now, without waiting.
    void runPending();
    // Runs until stop() is called.
    void run();
    void stop();

    // Manual clock only, on this loop's thread: moves the clock forward by the given
    // seconds, running each due item at its own time, in time order.
    void advance(double seconds);

    bool isCurrent() const;

    // For a loop that shares its thread with another event source (the desktop window):
    // the handler is called, on whichever thread posts, after work is posted, scheduled or
    // a stop is asked for, so that the other source's wait ends too. Empty clears it.
    void setWakeHandler(Work handler);
    // When the first item falls due, on the current clock's microseconds: now when work
    // is waiting, none when nothing is scheduled.
    std::optional<int64_t> nextDueMicros() const;

    // Drops every pending item and timer (test isolation).
    void reset();

    // Timers are retained by their loop while valid.
    void addTimer(const std::shared_ptr<Timer>& timer);
    void removeTimer(Timer* timer);
    size_t timerCount() const;

private:
    struct Delayed {
        Work work;
        std::shared_ptr<Timer> timer;
    };
    using Key = std::pair<int64_t, uint64_t>; // due micros, sequence

    bool runOne(bool allowWaitForDue, int64_t realDeadlineMicros, const std::function<bool()>* condition);
    void wake();
    void scheduleTimerLocked(const std::shared_ptr<Timer>& timer, int64_t dueMicros);
    friend class Timer;
    friend class RunLoopThread;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Work> immediate_;
    std::map<Key, Delayed> delayed_;
    std::map<uint64_t, Key> keyOfId_;
    std::map<Timer*, std::shared_ptr<Timer>> timers_;
    uint64_t sequence_ = 0;
    bool stopRequested_ = false;
    std::shared_ptr<Work> wakeHandler_;
    std::thread::id owner_;
    bool ownerSet_ = false;
};

// A thread that runs a loop of its own until destroyed (the engine's event thread).
class RunLoopThread {
public:
    explicit RunLoopThread(std::string name);
    ~RunLoopThread();
    RunLoop& loop() { return *loop_; }
    void post(RunLoop::Work work) { loop_->post(std::move(work)); }
    bool isCurrent() const;

private:
    std::unique_ptr<RunLoop> loop_;
    std::thread thread_;
    std::string name_;
};

} // namespace foundation
