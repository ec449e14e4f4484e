/*
 * Checks that network state, read from route tables or simulated, reaches observers as
 * notifications carrying an integer status. The fixture writes two fake route tables into the
 * sandbox, points NetworkInterfaces at them and records each notification in vectors guarded by
 * one mutex. Tests then change the tables, the interface name map or the simulated status, move
 * the clock or pump the main loop, and compare the recorded integers: 0 is not reachable, 1 is
 * WWAN, 2 is WiFi. These overrides are static state, so TearDown resets them.
 */
#include "support/SandboxFixture.h"

#include "platform/foundation/NetworkInterfaces.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Semaphore.h"

#include <sys/socket.h>

#include <atomic>
#include <thread>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

constexpr const char* kRouteHeader
    = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

class ReachabilityTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        ipv4 = sandboxRoot / "route";
        ipv6 = sandboxRoot / "ipv6_route";
        // Written before NetworkInterfaces is pointed at the tables, so a test starts with no
        // usable default route whatever the host's own routes are.
        setRoutes("");
        NetworkInterfaces::setRouteTablesForTesting(ipv4, ipv6);
        // The null sender accepts notifications from any Reachability object. The handler runs on
        // the posting thread, hence the lock; the three vectors grow together, so senders[0]
        // belongs to reports[0].
        token = NotificationCenter::defaultCenter().addObserver(
            kReachabilityChangedNotification, nullptr, [this](const Notification& n) {
                std::lock_guard lock(mutex);
                reports.push_back(n.userInfo["status"].get<int>());
                threads.push_back(std::this_thread::get_id());
                senders.push_back(n.object);
            });
    }
    void TearDown() override
    {
        Reachability::setSimulatedStatus(std::nullopt);
        NetworkInterfaces::setRouteTablesForTesting("", "");
        NetworkInterfaces::setNameMap({});
        SandboxFixture::TearDown();
    }

    // A default IPv4 route through the loopback interface, which is always up.
    void setRoutes(const std::string& defaultInterface, const std::string& ipv6Interface = "")
    {
        std::string table = kRouteHeader;
        // This row covers only the loopback network. With an empty defaultInterface the table
        // therefore has routes but no default one.
        table += "lo\t0000007F\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";
        // An all-zero destination and mask make a row the default route; flags 0003 mean up and
        // through a gateway.
        if (!defaultInterface.empty())
            table += defaultInterface + "\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
        // A failed ASSERT_TRUE returns from setRoutes only, not from the test that called it.
        ASSERT_TRUE(FileManager::writeAtomically(ipv4, table));
        // This row is written even when ipv6Interface is empty. Its flags include the kernel's
        // reject bit, while the usable row below has the up and gateway bits.
        std::string table6 = std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " + std::string(32, '0')
            + " ffffffff 00000001 00000000 00200200       lo\n"; // the kernel's unreachable default
        if (!ipv6Interface.empty())
            table6 += std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 fe800000000000000000000000000001"
                + " 00000400 00000001 00000000 00450003 " + ipv6Interface + "\n";
        ASSERT_TRUE(FileManager::writeAtomically(ipv6, table6));
    }

    // Returns a copy made under the lock, so a test can poll it while another thread is still
    // adding reports.
    std::vector<int> reported()
    {
        std::lock_guard lock(mutex);
        return reports;
    }

    fs::path ipv4, ipv6;
    NotificationCenter::Token token = 0;
    std::mutex mutex;
    std::vector<int> reports;
    std::vector<std::thread::id> threads;
    std::vector<const void*> senders;
};

TEST_F(ReachabilityTest, ChangesReachAnObserverOnTheThreadOfTheLoopThatStartedTheNotifier)
{
    Semaphore started, stopped; // outlive the thread that signals them
    RunLoopThread network("network");
    auto reachability = Reachability::forInternetConnection();
    std::thread::id loopThread;
    network.post([&] {
        loopThread = std::this_thread::get_id();
        reachability->startNotifier();
        started.signal();
    });
    // The wait puts the write of loopThread before the reads below, and the start of the notifier
    // before the first simulated change.
    ASSERT_TRUE(started.wait(5.0));

    // Changes made in quick succession are not merged: each gives its own report, in order.
    Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
    Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWWAN);
    Reachability::setSimulatedStatus(ReachabilityStatus::notReachable);
    ASSERT_TRUE(pumpUntil([&] { return reported().size() == 3; }));
    EXPECT_EQ(reported(), (std::vector<int> { 2, 1, 0 }));
    {
        // threads and senders are read directly, without a copying helper like reported(), so the
        // lock is taken here.
        std::lock_guard lock(mutex);
        for (auto id : threads)
            EXPECT_EQ(id, loopThread);
        EXPECT_EQ(senders[0], reachability.get());
    }
    EXPECT_EQ(Reachability::fromNotificationSender(reachability.get()), reachability);
    EXPECT_EQ(reachability->currentStatus(), ReachabilityStatus::notReachable);

    // The notifier is stopped on the loop that started it. The posted lambda holds locals by
    // reference, so the test waits for it before they go out of scope.
    network.post([&] {
        reachability->stopNotifier();
        stopped.signal();
    });
    ASSERT_TRUE(stopped.wait(5.0));
}

TEST_F(ReachabilityTest, TheLinuxBackendIsPolledOnTheLoopsTimerAndReportsEachChangeOnce)
{
    auto reachability = Reachability::forInternetConnection();
    EXPECT_EQ(reachability->currentStatus(), ReachabilityStatus::notReachable);
    reachability->startNotifier();

    setRoutes("lo"); // a default route appears
    // The poll period is two seconds: 1.9 s falls short of the first poll and a further 0.1 s
    // reaches it.
    advance(1.9);
    EXPECT_TRUE(reported().empty()); // not polled yet
    advance(0.1);
    EXPECT_EQ(reported(), (std::vector<int> { 2 }));
    advance(10); // unchanged: nothing more
    EXPECT_EQ(reported(), (std::vector<int> { 2 }));

    // The route table is untouched here. The new mobile name alone turns the status from 2 to 1.
    NetworkInterfaces::setNameMap({ { "lo", "pdp_ip0" } }); // the route's interface is the cellular one
    advance(2);
    EXPECT_EQ(reported(), (std::vector<int> { 2, 1 }));

    setRoutes("");
    advance(2);
    EXPECT_EQ(reported(), (std::vector<int> { 2, 1, 0 }));

    reachability->stopNotifier();
    setRoutes("lo");
    advance(10);
    EXPECT_EQ(reported().size(), 3u);
}

TEST_F(ReachabilityTest, DefaultRoutesCountOnlyOnInterfacesThatAreUp)
{
    struct Case {
        const char* ipv4;
        const char* ipv6;
        ReachabilityStatus status;
    };
    // Each table is tried on its own. The last row has a well-formed default route, but it names
    // an interface the host is not expected to have, so it must not count.
    const Case cases[] = {
        { "", "", ReachabilityStatus::notReachable }, // the kernel's unreachable IPv6 default does not count
        { "lo", "", ReachabilityStatus::reachableViaWiFi },
        { "", "lo", ReachabilityStatus::reachableViaWiFi },
        { "nosuch0", "", ReachabilityStatus::notReachable },
    };
    for (const auto& c : cases) {
        setRoutes(c.ipv4, c.ipv6);
        EXPECT_EQ(Reachability::systemStatus(), c.status) << c.ipv4 << "/" << c.ipv6;
    }
}

TEST_F(ReachabilityTest, ASimulatedReportThatKeepsTheStateStillReachesObservers)
{
    auto reachability = Reachability::forInternetConnection();
    reachability->startNotifier();
    // Each simulated set is a report even when the value repeats, whereas the poll reports only
    // differences.
    Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
    Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
    ASSERT_TRUE(pumpUntil([&] { return reported().size() == 2; }));
    EXPECT_EQ(reported(), (std::vector<int> { 2, 2 }));
    advance(10); // the poll sees the simulated state: no change
    EXPECT_EQ(reported().size(), 2u);

    auto idle = Reachability::forInternetConnection(); // never started: never reports
    reachability->stopNotifier();
    Reachability::setSimulatedStatus(ReachabilityStatus::notReachable);
    // Gives any report queued by mistake the chance to arrive before the count is checked.
    RunLoop::main().runPending();
    EXPECT_EQ(reported().size(), 2u);
    EXPECT_EQ(idle->currentStatus(), ReachabilityStatus::notReachable);
}

TEST_F(ReachabilityTest, InterfaceAddressesCarryTheMobileNamesOfTheSetting)
{
    NetworkInterfaces::setNameMap({ { "lo", "en0" } });
    bool found = false;
    for (const auto& a : NetworkInterfaces::addresses()) {
        EXPECT_TRUE(a.family == AF_INET || a.family == AF_INET6);
        // The fixed address holds for IPv4 only, and lo may be listed once per family.
        if (a.systemName == "lo" && a.family == AF_INET) {
            EXPECT_EQ(a.name, "en0");
            EXPECT_EQ(a.address, "127.0.0.1");
            EXPECT_TRUE(a.isUp);
            found = true;
        }
        if (a.systemName != "lo") {
            EXPECT_EQ(a.name, a.systemName);
        }
    }
    EXPECT_TRUE(found);

    // Without a setting: FENWA_IFMAP, else the default-route interface is "en0".
    NetworkInterfaces::setNameMap({});
    ::setenv("FENWA_IFMAP", "lo=utun0", 1);
    EXPECT_EQ(NetworkInterfaces::mobileName("lo"), "utun0");
    ::unsetenv("FENWA_IFMAP");
    // With no map and no variable, the name comes from the route table: lo now carries the default
    // route and becomes en0, while eth9 does not and keeps its own name.
    setRoutes("lo");
    EXPECT_EQ(NetworkInterfaces::mobileName("lo"), "en0");
    EXPECT_EQ(NetworkInterfaces::mobileName("eth9"), "eth9");

    // Several system names may share one mobile name, as eth0 and wlan0 do here.
    EXPECT_EQ(NetworkInterfaces::parseNameMap("eth0=en0,wlan0=en0,wwan0=pdp_ip0"),
        (std::map<std::string, std::string> { { "eth0", "en0" }, { "wlan0", "en0" }, { "wwan0", "pdp_ip0" } }));
    // Malformed entries are dropped one by one without spoiling the rest: an empty entry, an empty
    // key, an empty value and a word without an equals sign all go, and b=c stays.
    EXPECT_EQ(
        NetworkInterfaces::parseNameMap(",=x,a=,b=c,junk"), (std::map<std::string, std::string> { { "b", "c" } }));
}

} // namespace
