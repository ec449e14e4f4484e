/*
 * Runs posted work, delayed work and timers one item at a time on the thread that pumps the loop.
 * Posting and scheduling fill the queues under mutex_ and then wake a waiting pump; every way of
 * pumping goes through runOne, which takes an item out, releases the lock and runs it. Due times
 * follow the current clock, while timeouts and waits use real time, so a manual clock cannot stall
 * a timeout. Thread-local pointers let code inside a work item find the loop that is running it.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace foundation {

namespace {

int64_t realMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Holds an id that matches no thread until bindMainThread is called, so isMainThread is false
// everywhere before that.
std::atomic<std::thread::id> gMainThread{};
thread_local std::unique_ptr<RunLoop> tCurrentLoop;
thread_local RunLoop* tRunningLoop = nullptr;

// Longest sleep between checks of a runUntil condition that another thread may change
// without posting to this loop.
constexpr int64_t kConditionPollMicros = 2'000;

} // namespace

RunLoop& RunLoop::main()
{
    static RunLoop* loop = new RunLoop(); // never destroyed: work may be posted at exit
    return *loop;
}

void RunLoop::bindMainThread()
{
    gMainThread.store(std::this_thread::get_id());
    RunLoop& loop = main();
    std::lock_guard lock(loop.mutex_);
    loop.owner_ = std::this_thread::get_id();
    loop.ownerSet_ = true;
}

bool RunLoop::isMainThread() { return gMainThread.load() == std::this_thread::get_id(); }

RunLoop& RunLoop::current()
{
    // The main thread gets the main loop even while it pumps another one. Elsewhere the loop being
    // pumped wins over the thread's own, so timers started from a work item land on a loop that is
    // running.
    if (isMainThread())
        return main();
    if (tRunningLoop)
        return *tRunningLoop;
    if (!tCurrentLoop) {
        tCurrentLoop = std::make_unique<RunLoop>();
        tCurrentLoop->owner_ = std::this_thread::get_id();
        tCurrentLoop->ownerSet_ = true;
    }
    return *tCurrentLoop;
}

RunLoop::RunLoop() = default;

RunLoop::~RunLoop()
{
    std::lock_guard lock(mutex_);
    for (auto& [ptr, timer] : timers_)
        timer->detachFromLoop();
}

bool RunLoop::isCurrent() const
{
    std::lock_guard lock(mutex_);
    return ownerSet_ && owner_ == std::this_thread::get_id();
}

void RunLoop::post(Work work)
{
    {
        std::lock_guard lock(mutex_);
        immediate_.push_back(std::move(work));
    }
    // Called after the lock is released, because wake locks the same mutex.
    wake();
}

uint64_t RunLoop::postAfter(double seconds, Work work)
{
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = ++sequence_;
        // The sequence number keeps keys unique and runs items with equal due times in the order
        // they were scheduled. A negative delay counts as zero.
        Key key{Clock::current().nowMicros() + secondsToMicros(std::max(0.0, seconds)), id};
        delayed_.emplace(key, Delayed{std::move(work), nullptr});
        keyOfId_.emplace(id, key);
    }
    wake();
    return id;
}

void RunLoop::cancel(uint64_t id)
{
    std::lock_guard lock(mutex_);
    // An item leaves this index before it runs, so cancelling one that has run or is running does
    // nothing.
    auto it = keyOfId_.find(id);
    if (it == keyOfId_.end())
        return;
    delayed_.erase(it->second);
    keyOfId_.erase(it);
}

// The caller must hold mutex_. The new id is stored in the timer so that removeTimer can find its
// pending entry.
void RunLoop::scheduleTimerLocked(const std::shared_ptr<Timer>& timer, int64_t dueMicros)
{
    uint64_t id = ++sequence_;
    Key key{dueMicros, id};
    delayed_.emplace(key, Delayed{nullptr, timer});
    keyOfId_.emplace(id, key);
    timer->scheduleId_ = id;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer)
{
    {
        std::lock_guard lock(mutex_);
        timer->loop_.store(this);
        timers_[timer.get()] = timer;
        scheduleTimerLocked(timer, Clock::current().nowMicros() + secondsToMicros(timer->timeInterval()));
    }
    wake();
}

void RunLoop::removeTimer(Timer* timer)
{
    std::shared_ptr<Timer> keep; // released outside the lock: the block may own things
    {
        std::lock_guard lock(mutex_);
        auto it = timers_.find(timer);
        if (it == timers_.end())
            return;
        keep = it->second;
        timers_.erase(it);
        // A one-shot timer that has already fired has no pending entry, so only its registration
        // goes. A repeating timer removed from its own block does have one, since runOne schedules
        // the next fire first.
        auto k = keyOfId_.find(timer->scheduleId_);
        if (k != keyOfId_.end()) {
            delayed_.erase(k->second);
            keyOfId_.erase(k);
        }
        timer->loop_.store(nullptr);
    }
}

size_t RunLoop::timerCount() const
{
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void RunLoop::wake()
{
    cv_.notify_all();
    // The shared copy keeps the handler alive during the call even if setWakeHandler replaces it
    // meanwhile, and lets it run unlocked so that it can call the loop.
    std::shared_ptr<Work> handler;
    {
        std::lock_guard lock(mutex_);
        handler = wakeHandler_;
    }
    if (handler)
        (*handler)();
}

void RunLoop::setWakeHandler(Work handler)
{
    std::lock_guard lock(mutex_);
    wakeHandler_ = handler ? std::make_shared<Work>(std::move(handler)) : nullptr;
}

std::optional<int64_t> RunLoop::nextDueMicros() const
{
    std::lock_guard lock(mutex_);
    int64_t now = Clock::current().nowMicros();
    if (!immediate_.empty())
        return now;
    if (delayed_.empty())
        return std::nullopt;
    // An overdue item gives the present time, not a moment in the past.
    return std::max(now, delayed_.begin()->first.first);
}

// Runs at most one item and returns true if it did. False means that nothing was due without
// waiting, that the real deadline passed, or that the condition came true during a wait. Immediate
// work goes before due items.
bool RunLoop::runOne(bool allowWait, int64_t realDeadlineMicros, const std::function<bool()>* condition)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!immediate_.empty()) {
            Work work = std::move(immediate_.front());
            immediate_.pop_front();
            // Work runs unlocked, so it may post, cancel or pump this loop again.
            lock.unlock();
            work();
            return true;
        }
        Clock& clock = Clock::current();
        int64_t now = clock.nowMicros();
        if (!delayed_.empty() && delayed_.begin()->first.first <= now) {
            auto node = delayed_.extract(delayed_.begin());
            keyOfId_.erase(node.key().second);
            Delayed item = std::move(node.mapped());
            if (item.timer) {
                std::shared_ptr<Timer> timer = item.timer;
                if (timer->repeats()) {
                    // The floor of 100 microseconds keeps the remainder below from dividing by
                    // zero. With a 2 s interval, a fire due at 2 s but run at 7 s gives next = 4
                    // s, then 7 + 2 - (3 % 2) = 8 s, which stays on the original beat.
                    int64_t interval = std::max<int64_t>(100, secondsToMicros(timer->timeInterval()));
                    int64_t next = node.key().first + interval;
                    // A late timer fires once and skips the fires it missed, whether the
                    // clock is real or a test moved the manual clock straight to a date.
                    if (next <= now)
                        next = now + interval - (now - next) % interval;
                    // Scheduled before the fire, so that the block can cancel the next one by
                    // invalidating its timer.
                    scheduleTimerLocked(timer, next);
                }
                lock.unlock();
                timer->fire();
            } else {
                lock.unlock();
                item.work();
            }
            return true;
        }
        if (!allowWait)
            return false;
        int64_t realNow = realMicros();
        if (realNow >= realDeadlineMicros)
            return false;
        int64_t wait = realDeadlineMicros - realNow;
        // Manual time does not pass by itself, so a due time on that clock says nothing about how
        // long to sleep.
        if (!clock.isManual() && !delayed_.empty())
            wait = std::min(wait, delayed_.begin()->first.first - now);
        if (condition)
            wait = std::min(wait, kConditionPollMicros);
        cv_.wait_for(lock, std::chrono::microseconds(std::max<int64_t>(wait, 1)));
        if (condition) {
            // The condition is the caller's code and may use this loop, so it is tested without
            // the lock.
            lock.unlock();
            if ((*condition)())
                return false;
            lock.lock();
        }
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    RunLoop* previous = tRunningLoop;
    tRunningLoop = this;
    int64_t deadline = realMicros() + secondsToMicros(timeoutSeconds);
    while (!condition()) {
        // The timeout is looked at only when no item ran, so work that is already due still runs
        // after the deadline.
        if (!runOne(true, deadline, &condition) && realMicros() >= deadline)
            break;
    }
    tRunningLoop = previous;
    return condition();
}

void RunLoop::runFor(double seconds)
{
    RunLoop* previous = tRunningLoop;
    tRunningLoop = this;
    int64_t deadline = realMicros() + secondsToMicros(seconds);
    while (realMicros() < deadline)
        runOne(true, deadline, nullptr);
    tRunningLoop = previous;
}

void RunLoop::runPending()
{
    RunLoop* previous = tRunningLoop;
    tRunningLoop = this;
    // Work that these items post is run as well, so the call returns only once nothing is due.
    while (runOne(false, 0, nullptr)) {
    }
    tRunningLoop = previous;
}

void RunLoop::run()
{
    RunLoop* previous = tRunningLoop;
    tRunningLoop = this;
    {
        std::lock_guard lock(mutex_);
        // A stop asked for before run() starts is forgotten here.
        stopRequested_ = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_)
                break;
        }
        // A stop that arrives between the check above and the wait wakes nobody, so the wait is
        // capped at 50 ms to notice it.
        runOne(true, realMicros() + 50'000, nullptr);
    }
    tRunningLoop = previous;
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wake();
}

void RunLoop::advance(double seconds)
{
    auto* manual = dynamic_cast<ManualClock*>(&Clock::current());
    if (!manual)
        throw std::logic_error("RunLoop::advance needs the manual clock");
    RunLoop* previous = tRunningLoop;
    tRunningLoop = this;
    int64_t target = manual->nowMicros() + secondsToMicros(std::max(0.0, seconds));
    // Jumps from one due time to the next instead of straight to the target. Advancing 5 s from 0
    // with a 2 s repeating timer fires it at 2 s and 4 s, then leaves the clock at 5 s.
    for (;;) {
        runPending();
        std::unique_lock lock(mutex_);
        if (delayed_.empty() || delayed_.begin()->first.first > target)
            break;
        manual->setNowMicros(std::max(manual->nowMicros(), delayed_.begin()->first.first));
    }
    manual->setNowMicros(target);
    runPending();
    tRunningLoop = previous;
}

void RunLoop::reset()
{
    // The swapped-out items are destroyed after the lock is released, since destroying what a
    // block owns may call back into this loop.
    std::map<Timer*, std::shared_ptr<Timer>> timers;
    std::deque<Work> immediate;
    std::map<Key, Delayed> delayed;
    {
        std::lock_guard lock(mutex_);
        timers.swap(timers_);
        immediate.swap(immediate_);
        delayed.swap(delayed_);
        keyOfId_.clear();
        for (auto& [ptr, timer] : timers)
            timer->detachFromLoop();
    }
}

RunLoopThread::RunLoopThread(std::string name) : loop_(std::make_unique<RunLoop>()), name_(std::move(name))
{
    std::mutex started;
    std::condition_variable cv;
    bool ready = false;
    thread_ = std::thread([this, &started, &cv, &ready] {
        {
            std::lock_guard lock(loop_->mutex_);
            loop_->owner_ = std::this_thread::get_id();
            loop_->ownerSet_ = true;
        }
        {
            // Notified under the lock: the constructor's cv is gone once it returns.
            std::lock_guard lock(started);
            ready = true;
            cv.notify_all();
        }
        // Not run(): that clears a stop that the destructor may already have asked for.
        tRunningLoop = loop_.get();
        for (;;) {
            {
                std::lock_guard lock(loop_->mutex_);
                if (loop_->stopRequested_)
                    break;
            }
            loop_->runOne(true, realMicros() + 50'000, nullptr);
        }
        tRunningLoop = nullptr;
    });
    std::unique_lock lock(started);
    // Waits until the thread has recorded itself as the loop's owner, so isCurrent is right from
    // the first use. The thread also borrows this constructor's locals, which must outlive its
    // start.
    cv.wait(lock, [&] { return ready; });
}

RunLoopThread::~RunLoopThread()
{
    // The thread checks for a stop before each item, so work still queued at that point is dropped
    // without running.
    loop_->stop();
    loop_->post([] {}); // wakes a wait at once instead of at its next poll
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

bool RunLoopThread::isCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }

} // namespace foundation
