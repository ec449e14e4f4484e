#pragma once

#include <memory>
#include <mutex>
#include <optional>

namespace foundation {

class RunLoop;
class Timer;

enum class ReachabilityStatus : int {
    notReachable = 0,
    reachableViaWWAN = 1, // cellular
    reachableViaWiFi = 2,
};

// Posted through the default notification centre, on the thread of the loop that started
// the notifier; the sender is the Reachability, the user info {"status": 0, 1 or 2}.
inline constexpr const char* kReachabilityChangedNotification = "NetworkReachabilityChangedNotification";

// Watches whether the internet can be reached, and over which kind of interface.
// On Linux an interface that is up and carries a default route counts as Wi-Fi, or as
// cellular when its mobile name (NetworkInterfaces) is "pdp_ip0". The notifier polls on a
// repeating timer of its loop (every 2 s by default; the manual clock governs it in tests)
// and reports each change once. A simulated state replaces the system's everywhere.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    static std::shared_ptr<Reachability> forInternetConnection();
    // The live watcher that posted a notification (its sender), or none.
    static std::shared_ptr<Reachability> fromNotificationSender(const void* sender);

    ReachabilityStatus currentStatus() const;

    // Starts change delivery on the calling thread's run loop (RunLoop::current()). Stop
    // the notifier before that loop's thread ends.
    bool startNotifier();
    void stopNotifier();
    bool isNotifierRunning() const;

    // Tests: a state that replaces the system's; none gives the system's back. Each call is
    // delivered to every running notifier as one change report, also when the state stays
    // the same (the system too reports changes that keep the state).
    static void setSimulatedStatus(std::optional<ReachabilityStatus> status);
    static std::optional<ReachabilityStatus> simulatedStatus();
    static void setPollInterval(double seconds);
    // The system's state now, whatever is simulated.
    static ReachabilityStatus systemStatus();

    Reachability();
    ~Reachability();

private:
    void check(bool force);
    // On the loop's thread: posts the state when it changed, or always when forced.
    void report(ReachabilityStatus status, bool force);

    mutable std::mutex mutex_;
    RunLoop* loop_ = nullptr;
    std::shared_ptr<Timer> timer_;
    std::optional<ReachabilityStatus> last_; // last reported, on the loop's thread
};

} // namespace foundation
