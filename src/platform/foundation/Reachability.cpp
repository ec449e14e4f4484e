/*
 * Turns the system's default routes, or a simulated state, into one of three states, and posts a
 * notification when a running watcher's state changes. Starting the notifier records the run loop
 * and a baseline and sets a repeating timer; each tick passes through check to report, which
 * compares with the last status. Simulated states reach report as work posted to each watcher's
 * loop, with the comparison skipped. gMutex guards the registry and the simulated state, mutex_ a
 * single watcher; gMutex may be taken while mutex_ is held, so the reverse order would risk a
 * deadlock.
 */
#include "platform/foundation/Reachability.h"

#include "platform/foundation/NetworkInterfaces.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace foundation {

namespace {

std::mutex gMutex;
std::vector<std::weak_ptr<Reachability>> gLive; // every watcher, for lookups and simulated reports
// Runs parallel to gLive: the same index means the same watcher, so both must be changed together
// under gMutex.
std::vector<Reachability*> gLivePointers;
std::optional<ReachabilityStatus> gSimulated;
std::atomic<double> gPollInterval { 2.0 };

} // namespace

std::shared_ptr<Reachability> Reachability::forInternetConnection()
{
    auto watcher = std::make_shared<Reachability>();
    std::lock_guard lock(gMutex);
    gLive.push_back(watcher);
    gLivePointers.push_back(watcher.get());
    return watcher;
}

std::shared_ptr<Reachability> Reachability::fromNotificationSender(const void* sender)
{
    // The sender is only compared, not dereferenced, so a stale or foreign pointer gives null. So
    // does a watcher whose last owner has just let go.
    std::lock_guard lock(gMutex);
    for (size_t i = 0; i < gLivePointers.size(); ++i)
        if (gLivePointers[i] == sender)
            return gLive[i].lock();
    return nullptr;
}

Reachability::Reachability() = default;

Reachability::~Reachability()
{
    stopNotifier();
    // The weak pointer has already expired at this point, so the entry is found by its raw
    // address.
    std::lock_guard lock(gMutex);
    for (size_t i = 0; i < gLivePointers.size(); ++i) {
        if (gLivePointers[i] == this) {
            gLivePointers.erase(gLivePointers.begin() + static_cast<long>(i));
            gLive.erase(gLive.begin() + static_cast<long>(i));
            break;
        }
    }
}

ReachabilityStatus Reachability::systemStatus()
{
    std::set<std::string> routed = NetworkInterfaces::defaultRouteInterfaces();
    // Must come before the all_of test, which is true for an empty set and would report cellular
    // with no route at all.
    if (routed.empty())
        return ReachabilityStatus::notReachable;
    bool cellularOnly = std::all_of(routed.begin(), routed.end(),
        [](const std::string& name) { return NetworkInterfaces::mobileName(name) == "pdp_ip0"; });
    return cellularOnly ? ReachabilityStatus::reachableViaWWAN : ReachabilityStatus::reachableViaWiFi;
}

ReachabilityStatus Reachability::currentStatus() const
{
    {
        std::lock_guard lock(gMutex);
        if (gSimulated)
            return *gSimulated;
    }
    return systemStatus();
}

bool Reachability::startNotifier()
{
    RunLoop& loop = RunLoop::current();
    {
        std::lock_guard lock(mutex_);
        if (loop_)
            return true;
        loop_ = &loop;
        last_ = currentStatus(); // the state at start is the baseline, not a change
        std::weak_ptr<Reachability> weak = weak_from_this();
        timer_ = Timer::scheduled(loop, gPollInterval.load(), true, [weak](Timer&) {
            if (auto self = weak.lock())
                self->check(false);
        });
    }
    return true;
}

void Reachability::stopNotifier()
{
    // The timer is moved out under the lock and invalidated after it, so that call does not run
    // with mutex_ held. Clearing loop_ also makes report drop anything still queued, and a second
    // stop finds no timer.
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(mutex_);
        loop_ = nullptr;
        timer = std::move(timer_);
    }
    if (timer)
        timer->invalidate();
}

bool Reachability::isNotifierRunning() const
{
    std::lock_guard lock(mutex_);
    return loop_ != nullptr;
}

void Reachability::check(bool force)
{
    report(currentStatus(), force);
}

void Reachability::report(ReachabilityStatus status, bool force)
{
    {
        std::lock_guard lock(mutex_);
        if (!loop_ || (!force && last_ == status))
            return;
        last_ = status;
    }
    // Posted with mutex_ released, so an observer can stop or query this watcher without locking
    // the mutex twice.
    NotificationCenter::defaultCenter().post(
        kReachabilityChangedNotification, this, nlohmann::json { { "status", static_cast<int>(status) } });
}

void Reachability::setSimulatedStatus(std::optional<ReachabilityStatus> status)
{
    // Strong references keep the watchers alive through the loop below. They are released outside
    // gMutex because dropping the last one runs the destructor, which locks it.
    std::vector<std::shared_ptr<Reachability>> watchers;
    {
        std::lock_guard lock(gMutex);
        gSimulated = status;
        for (const auto& weak : gLive)
            if (auto watcher = weak.lock())
                watchers.push_back(std::move(watcher));
    }
    const ReachabilityStatus reported = status ? *status : systemStatus();
    for (const auto& watcher : watchers) {
        std::lock_guard lock(watcher->mutex_);
        if (!watcher->loop_)
            continue;
        std::weak_ptr<Reachability> weak = watcher;
        watcher->loop_->post([weak, reported] {
            if (auto self = weak.lock())
                self->report(reported, true);
        });
    }
}

std::optional<ReachabilityStatus> Reachability::simulatedStatus()
{
    std::lock_guard lock(gMutex);
    return gSimulated;
}

void Reachability::setPollInterval(double seconds)
{
    // Zero, negative and NaN values fall back to 2 seconds. The interval is read when a notifier
    // starts, so running ones keep theirs.
    gPollInterval.store(seconds > 0 ? seconds : 2.0);
}

} // namespace foundation
