#pragma once

#include "components/NetworkStatusObserver.h"

#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace foundation {
class Reachability;
}

// Whether there is a network and of which kind: 0 none, 1 cellular, 2 Wi-Fi. Follows the
// reachability watcher of the internet route and tells its observers, in the order they
// were added, on every change report (also one that keeps the state), on the thread that
// created the monitor. The state may be read from any thread.
class NetworkStatusMonitor : public std::enable_shared_from_this<NetworkStatusMonitor> {
public:
    // The process's monitor, made on first use (on the main thread at launch).
    static std::shared_ptr<NetworkStatusMonitor> getInstance();

    // A monitor of its own, watching from the calling thread's run loop; the application
    // uses getInstance().
    static std::shared_ptr<NetworkStatusMonitor> create();
    ~NetworkStatusMonitor();

    uint32_t getNetworkStatus() const { return curNetworkStatus_.load(); }

    // Observers are held weakly (an observer gone is dropped); adding one already in the
    // list changes nothing. Observers are added and removed on the monitor's thread.
    void addNetworkStatusObserver(const std::shared_ptr<NetworkStatusObserver>& observer);
    void removeNetworkStatusObserver(const NetworkStatusObserver* observer);
    // Its position in the list, by identity, or -1.
    long findNetworkStatusObserver(const NetworkStatusObserver* observer) const;

    // Reads the state afresh and tells every observer.
    void updateNetworkStatus();
    // The watcher's change notification: the sender becomes the watcher that is read.
    void reachabilityChanged(const foundation::Notification& notification);

    NetworkStatusMonitor();

private:
    void start();

    std::atomic<uint32_t> curNetworkStatus_ { 0 };
    std::shared_ptr<foundation::Reachability> reachability_;
    std::vector<std::weak_ptr<NetworkStatusObserver>> observers_;
    foundation::NotificationCenter::Token subscription_ = 0;
};
