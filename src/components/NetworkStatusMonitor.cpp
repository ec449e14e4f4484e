/*
 * Keeps the last reachability state in an atomic and passes it on to the registered observers.
 * Creation reads the state once, subscribes to change notifications and then starts the watcher.
 * Each later report goes through reachabilityChanged to updateNetworkStatus, which reads the
 * watcher, stores the result and tells the observers. The mutex in getInstance covers creation
 * alone; the observer list has no lock of its own.
 */
#include "components/NetworkStatusMonitor.h"

#include "platform/foundation/Reachability.h"

#include <algorithm>
#include <mutex>

NetworkStatusMonitor::NetworkStatusMonitor() = default;

std::shared_ptr<NetworkStatusMonitor> NetworkStatusMonitor::getInstance()
{
    static std::mutex mutex;
    static std::shared_ptr<NetworkStatusMonitor>* instance = nullptr; // kept for the life of the process
    // Held through create(), so that two simultaneous first callers get the same monitor.
    std::lock_guard lock(mutex);
    if (!instance)
        instance = new std::shared_ptr<NetworkStatusMonitor>(create());
    return *instance;
}

std::shared_ptr<NetworkStatusMonitor> NetworkStatusMonitor::create()
{
    auto monitor = std::make_shared<NetworkStatusMonitor>();
    // start() uses weak_from_this(), which needs a shared_ptr that already owns the object; this
    // work therefore cannot move into the constructor.
    monitor->start();
    return monitor;
}

void NetworkStatusMonitor::start()
{
    reachability_ = foundation::Reachability::forInternetConnection();
    updateNetworkStatus(); // right from the start; there is no observer yet
    std::weak_ptr<NetworkStatusMonitor> weak = weak_from_this();
    subscription_ = foundation::NotificationCenter::defaultCenter().addObserver(
        foundation::kReachabilityChangedNotification, nullptr,
        [weak](const foundation::Notification& notification) {
            if (auto self = weak.lock())
                self->reachabilityChanged(notification);
        },
        this);
    // Comes last, so that a report finds the handler already registered.
    reachability_->startNotifier();
}

NetworkStatusMonitor::~NetworkStatusMonitor()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(subscription_);
    observers_.clear();
    if (reachability_)
        reachability_->stopNotifier();
}

void NetworkStatusMonitor::addNetworkStatusObserver(const std::shared_ptr<NetworkStatusObserver>& observer)
{
    if (!observer || findNetworkStatusObserver(observer.get()) >= 0)
        return;
    std::erase_if(observers_, [](const std::weak_ptr<NetworkStatusObserver>& weak) { return weak.expired(); });
    observers_.push_back(observer);
}

void NetworkStatusMonitor::removeNetworkStatusObserver(const NetworkStatusObserver* observer)
{
    std::erase_if(observers_, [observer](const std::weak_ptr<NetworkStatusObserver>& weak) {
        auto alive = weak.lock();
        return !alive || alive.get() == observer;
    });
}

long NetworkStatusMonitor::findNetworkStatusObserver(const NetworkStatusObserver* observer) const
{
    // Counts live entries only: with an expired entry, then A, then B in the list, B gives 1, not
    // 2.
    long index = 0;
    for (const auto& weak : observers_) {
        auto alive = weak.lock();
        if (!alive)
            continue;
        if (alive.get() == observer)
            return index;
        ++index;
    }
    return -1;
}

void NetworkStatusMonitor::updateNetworkStatus()
{
    curNetworkStatus_ = reachability_ ? static_cast<uint32_t>(reachability_->currentStatus()) : 0;
    const uint32_t status = curNetworkStatus_.load();
    // A copy: an observer may add or remove observers while it is told.
    auto observers = observers_;
    // The copy fixes who is told: an observer removed during the round is still called while it is
    // alive, and one added waits for the next round.
    for (const auto& weak : observers) {
        if (auto observer = weak.lock())
            observer->updateNetworkStatus(status);
    }
}

void NetworkStatusMonitor::reachabilityChanged(const foundation::Notification& notification)
{
    // A sender that yields no watcher leaves the present one in use.
    if (auto watcher = foundation::Reachability::fromNotificationSender(notification.object))
        reachability_ = std::move(watcher);
    updateNetworkStatus();
}
