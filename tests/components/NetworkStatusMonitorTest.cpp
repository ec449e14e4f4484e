/*
 * Drives a network status monitor with simulated reachability states and checks what its getter
 * returns and what its observers hear. The fixture simulates Wi-Fi before it creates the monitor;
 * report() then changes the simulated state and runs the main loop, so the delivery has happened
 * before the next expectation. The states read as 0 for not reachable, 1 for cellular and 2 for
 * Wi-Fi.
 */
#include "support/RuntimeFixture.h"

#include "components/NetworkStatusMonitor.h"
#include "platform/foundation/Reachability.h"

#include <memory>
#include <vector>

using foundation::Reachability;
using foundation::ReachabilityStatus;

namespace {

class Observer : public NetworkStatusObserver {
public:
    void updateNetworkStatus(uint32_t status) override { received.push_back(status); }
    std::vector<uint32_t> received;
};

class NetworkStatusMonitorTest : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Must come before create(): the first test expects 2 with no report delivered yet.
        Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
        monitor = NetworkStatusMonitor::create();
    }
    void TearDown() override
    {
        monitor.reset();
        Reachability::setSimulatedStatus(std::nullopt);
        RuntimeFixture::TearDown();
    }
    // The system reports a state; its report is delivered on the monitor's (main) loop.
    void report(ReachabilityStatus status)
    {
        Reachability::setSimulatedStatus(status);
        // Without this the report would still be queued when the test reads the results.
        foundation::RunLoop::main().runPending();
    }

    std::shared_ptr<NetworkStatusMonitor> monitor;
};

TEST_F(NetworkStatusMonitorTest, ObserversHearEveryReportInOrder)
{
    EXPECT_EQ(monitor->getNetworkStatus(), 2u); // right from creation
    auto first = std::make_shared<Observer>();
    auto second = std::make_shared<Observer>();
    monitor->addNetworkStatusObserver(first);
    monitor->addNetworkStatusObserver(second);
    monitor->addNetworkStatusObserver(first); // already there: still one entry
    EXPECT_EQ(monitor->findNetworkStatusObserver(first.get()), 0);
    EXPECT_EQ(monitor->findNetworkStatusObserver(second.get()), 1);
    Observer never;
    EXPECT_EQ(monitor->findNetworkStatusObserver(&never), -1);

    report(ReachabilityStatus::reachableViaWWAN); // Wi-Fi to cellular
    report(ReachabilityStatus::reachableViaWWAN); // a report that keeps the state
    report(ReachabilityStatus::notReachable);
    EXPECT_EQ(monitor->getNetworkStatus(), 0u);
    // The repeated state is delivered too, while the initial 2 is absent because both observers
    // were added after it.
    EXPECT_EQ(first->received, (std::vector<uint32_t> { 1, 1, 0 }));
    EXPECT_EQ(second->received, first->received);

    // Removed and destroyed observers are no longer told.
    monitor->removeNetworkStatusObserver(first.get());
    EXPECT_EQ(monitor->findNetworkStatusObserver(first.get()), -1);
    // Removing the first entry moves the second from index 1 to 0.
    EXPECT_EQ(monitor->findNetworkStatusObserver(second.get()), 0);
    // Drops the test's only reference, so the next report meets an observer that is gone.
    second.reset();
    report(ReachabilityStatus::reachableViaWiFi);
    EXPECT_EQ(first->received.size(), 3u);
    EXPECT_EQ(monitor->getNetworkStatus(), 2u);
}

TEST_F(NetworkStatusMonitorTest, TheStateIsReadWithoutWaitingFromAnyThread)
{
    report(ReachabilityStatus::notReachable);
    // 9 is no valid state, so a read that never happened would show.
    uint32_t seen = 9;
    // The main thread is blocked in join() meanwhile, so a getter that needed the main loop would
    // hang here.
    std::thread reader([&] { seen = monitor->getNetworkStatus(); });
    reader.join();
    EXPECT_EQ(seen, 0u);
}

TEST_F(NetworkStatusMonitorTest, TheSharedMonitorIsMadeOnce)
{
    auto shared = NetworkStatusMonitor::getInstance();
    EXPECT_EQ(NetworkStatusMonitor::getInstance(), shared);
    EXPECT_EQ(shared->getNetworkStatus(), 2u);
    report(ReachabilityStatus::reachableViaWWAN);
    EXPECT_EQ(shared->getNetworkStatus(), 1u);
}

} // namespace
