/*
 * Checks how the application delegate handles network changes and log set-up, and how the shared
 * root navigation keeps its cursor. A simulated reachability status passes through the network
 * monitor to the delegate, which acts on the server client only if the stored account is signed
 * in; the client in turn notifies its own delegates. Account and log files live in the sandbox of
 * the base fixture, while the client is a shared instance and is reset around each test.
 */
#include "support/SandboxFixture.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/RootNavigationViewController.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/Reachability.h"
#include "server/CloudManager.h"

#include <spdlog/spdlog.h>

#include <fstream>

using foundation::Reachability;
using foundation::ReachabilityStatus;
namespace fs = std::filesystem;

namespace {

// Only counts, so that a test can tell one notification per change from none or several.
class NetworkListener : public CloudManagerDelegate {
public:
    void didUpdateNetworkStatus() override { ++updates; }
    int updates = 0;
};

class AppDelegateTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        // Fixed before the delegate starts observing, so the tests begin from a known network.
        Reachability::setSimulatedStatus(ReachabilityStatus::reachableViaWiFi);
        cloud = CloudManager::sharedInstance();
        cloud->resetForTesting();
        cloud->addDelegate(listener);
        NetworkStatusMonitor::getInstance()->addNetworkStatusObserver(app);
    }
    void TearDown() override
    {
        // Ends the simulation, which would otherwise last into later tests. The log is flushed
        // further down while the sandbox it writes to still exists.
        Reachability::setSimulatedStatus(std::nullopt);
        cloud->resetForTesting();
        QNLogWrapper::flush();
        SandboxFixture::TearDown();
    }
    // The change is delivered through the main run loop, so without running what is pending the
    // delegate would not have heard of it on return.
    void report(ReachabilityStatus status)
    {
        Reachability::setSimulatedStatus(status);
        foundation::RunLoop::main().runPending();
    }
    // The stored record is what makes the delegate treat the user as signed in or out.
    void storeAccount(bool signedIn)
    {
        LoginInfo info;
        info.setAccountId(3);
        info.setIsLogined(signedIn);
        ASSERT_TRUE(DBManager::sharedInstance()->saveData(info));
    }
    void chooseSipServer()
    {
        cloud->setSipServerAddress("sip.internal");
        cloud->setSipServerNetWork("internalSipServer");
    }

    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<AppDelegate> app = std::make_shared<AppDelegate>();
    std::shared_ptr<NetworkListener> listener = std::make_shared<NetworkListener>();
};

TEST_F(AppDelegateTest, NetworkChangesWhileSignedInResetTheSipChoice)
{
    storeAccount(true);
    auto dashboard = std::make_shared<DashBoardViewController>();
    dashboard->view(); // its first load records it
    ASSERT_EQ(DashBoardViewController::getInstance(), dashboard);
    // Taken after the dashboard has loaded, so that only timers added by the network changes are
    // counted.
    const size_t timersBefore = foundation::RunLoop::main().timerCount();

    struct Row {
        ReachabilityStatus status;
        int64_t networkType;
    };
    // The fixture starts on WiFi, so the mobile network comes first: each row is then a real
    // change from the status before it.
    for (Row row :
        { Row { ReachabilityStatus::reachableViaWWAN, 2 }, Row { ReachabilityStatus::reachableViaWiFi, 1 } }) {
        // Chosen anew for each row, as the previous change has cleared it.
        chooseSipServer();
        report(row.status);
        EXPECT_EQ(cloud->networkType(), row.networkType);
        EXPECT_EQ(cloud->sipServerNetWork(), std::nullopt);
        EXPECT_EQ(cloud->sipServerAddress(), ""); // the stored account has none either
    }
    // Each change while signed in restarted the dashboard's registration timer, once.
    EXPECT_EQ(foundation::RunLoop::main().timerCount(), timersBefore + 1);
    advance(5); // the first tick fetches the terminal settings
    EXPECT_EQ(foundation::RunLoop::main().timerCount(), timersBefore + 1);
    advance(5); // the second stops the timer
    EXPECT_EQ(foundation::RunLoop::main().timerCount(), timersBefore);

    chooseSipServer();
    report(ReachabilityStatus::notReachable);
    EXPECT_EQ(cloud->networkType(), 0);
    EXPECT_EQ(cloud->sipServerNetWork(), "internalSipServer"); // untouched without a network
    // Two changes of network and one loss make three. The notifications may arrive after the
    // report has returned, hence the wait.
    pumpUntil([&] { return listener->updates == 3; });
    EXPECT_EQ(listener->updates, 3);
}

TEST_F(AppDelegateTest, NetworkChangesWhileSignedOutLeaveTheServerClientAlone)
{
    storeAccount(false);
    // The mobile network would set 2, so a type that is still 1 shows that the change was ignored.
    cloud->setNetworkType(1);
    chooseSipServer();
    report(ReachabilityStatus::reachableViaWWAN);
    EXPECT_EQ(cloud->networkType(), 1);
    EXPECT_EQ(cloud->sipServerAddress(), "sip.internal");
    EXPECT_EQ(cloud->sipServerNetWork(), "internalSipServer");
}

TEST_F(AppDelegateTest, RootNavigationKeepsTheMeetingsCursorInMemory)
{
    auto root = RootNavigationViewController::sharedInstance();
    EXPECT_EQ(RootNavigationViewController::sharedInstance(), root);
    EXPECT_EQ(root->lastModifiedTime(), 0);
    // Too large for 32 bits, so a cursor cut to that size would not compare equal.
    root->setLastModifiedTime(1'700'000'000'123);
    EXPECT_EQ(RootNavigationViewController::sharedInstance()->lastModifiedTime(), 1'700'000'000'123);
    root->setIsClickLoginBtn(true);
    EXPECT_TRUE(root->isClickLoginBtn());

    // A root navigation whose view loads becomes the shared one, with its own cursor.
    auto newer = std::make_shared<RootNavigationViewController>();
    newer->view();
    EXPECT_EQ(RootNavigationViewController::sharedInstance(), newer);
    EXPECT_EQ(RootNavigationViewController::sharedInstance()->lastModifiedTime(), 0);
}

TEST_F(AppDelegateTest, LogSetUpCarriesALargeLogOverToTheSecondFile)
{
    // The default logger belongs to the whole process. It is put back at the end so that later
    // tests do not write into this test's folder.
    auto previous = spdlog::default_logger();
    const fs::path logs = foundation::Sandbox::documents() / "Log";
    fs::create_directories(logs);
    const fs::path current = logs / AppDelegate::kLogFileName;
    const fs::path second = logs / AppDelegate::kPreviousLogFileName;
    // Old content whose size differs from the carried-over log, so the size check below proves
    // that it was replaced.
    std::ofstream(second) << "older";
    {
        std::ofstream out(current);
        out << "from the last launch\n";
    }
    // One byte over the limit, the smallest size that is carried over. Resizing fills the file up
    // without writing a large log.
    fs::resize_file(current, AppDelegate::kLogFileCarryOverSize + 1);

    app->setQNLog(logs);
    QNLogWrapper::logError("fresh start");
    EXPECT_EQ(fs::file_size(second), AppDelegate::kLogFileCarryOverSize + 1);
    std::ifstream in(current);
    std::string line;
    // The fresh message is the first line and no other follows, so nothing of the earlier log was
    // left in the current file.
    std::getline(in, line);
    EXPECT_NE(line.find("[Error] fresh start"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(in, line));

    // A small log is kept and written on.
    app->setQNLog(logs);
    QNLogWrapper::logError("second launch");
    // An unchanged size means that this small log was not moved over the large one.
    EXPECT_EQ(fs::file_size(second), AppDelegate::kLogFileCarryOverSize + 1);
    EXPECT_LT(fs::file_size(current), 1000u);
    spdlog::set_default_logger(previous);
}

} // namespace
