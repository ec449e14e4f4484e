/*
 * Checks how CloudManager::handleCMError turns a reported HTTP status into visible effects:
 * nothing for success, a hint and a sign-out for 401, and a cleared network type for other
 * failures when alerting is asked for. The tests hand in an error, pump the main run loop so that
 * queued work runs, then read the outcome from the recording host, the listener and the stored
 * account. The client, keychain, defaults and bundle are process-wide, so the fixture puts them
 * back to a known state around each test.
 */
#include "RecordingHost.h"
#include "support/RuntimeFixture.h"
#include "support/ScratchSandbox.h"

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "server/CMError.h"
#include "server/CloudManager.h"
#include "zrsdk/ZREngineObj.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

using fenwa::test::makeScratchSandbox;
using fenwa::test::RecordingHost;
using fenwa::test::removeScratchSandbox;

// Counts the sign-out callbacks. The counter is atomic, so the pump loop can read it whichever
// thread delivers the callback.
class SignOutListener : public CloudManagerDelegate {
public:
    void didLogoffWithSuccess() override { ++signOuts; }
    std::atomic<int> signOuts { 0 };
};

// A fresh sandbox (the sign-out stores the account signed out), a recording host in place
// of the screens, and no server: the sign-out's request fails at once.
class CloudManagerErrorsTest : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        foundation::Bundle::main().setPreferredLanguages({ "en" });
        ASSERT_NO_FATAL_FAILURE(makeScratchSandbox(sandboxRoot));
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        CloudManagerHost::install(host);
        cloud = CloudManager::sharedInstance();
        // The shared client outlives a test, so leftovers are dropped before the listener is
        // added. The network type then starts at 1, so that a fall to 0 can be seen.
        cloud->resetForTesting();
        cloud->addDelegate(listener);
        cloud->setNetworkType(1);
        foundation::RunLoop::main().runPending();
    }
    void TearDown() override
    {
        // Background tasks have to end before the host, stores and sandbox they may use are taken
        // away. The main loop then runs once more for what those tasks posted to it.
        pumpUntil([] { return foundation::globalPendingCount() == 0; });
        foundation::RunLoop::main().runPending();
        cloud->resetForTesting();
        CloudManagerHost::install(nullptr);
        foundation::Keychain::shared().reset();
        foundation::UserDefaults::standard().reset();
        foundation::Bundle::main().resetPreferredLanguages();
        removeScratchSandbox(sandboxRoot);
        RuntimeFixture::TearDown();
    }
    // Gives a running total of the engine's logouts, so a test compares it with a count taken
    // beforehand.
    size_t engineSignOuts() const
    {
        size_t n = 0;
        for (auto& op : host->engine()->operations())
            n += op.name == "avlogout";
        return n;
    }
    bool asked(const std::string& request) const
    {
        auto requests = host->requests();
        return std::find(requests.begin(), requests.end(), request) != requests.end();
    }
    static std::shared_ptr<CMError> error(int64_t status) { return CMError::errorWithHttpStatus(status, 0, "info"); }
    void pump() { foundation::RunLoop::main().runPending(); }

    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<CloudManager> cloud;
    std::shared_ptr<SignOutListener> listener = std::make_shared<SignOutListener>();
    std::filesystem::path sandboxRoot;
};

TEST_F(CloudManagerErrorsTest, SuccessfulStatusesShowNothing)
{
    for (int64_t status : { 200, 201, 299 }) {
        CloudManager::handleCMError(error(status), true);
        pump();
        EXPECT_TRUE(host->requests().empty()) << status;
        EXPECT_EQ(cloud->networkType(), 1) << status;
    }
    EXPECT_EQ(listener->signOuts, 0);
    // A null error is accepted too and leaves the network type at 1.
    CloudManager::handleCMError(nullptr, true);
    pump();
    EXPECT_EQ(cloud->networkType(), 1);
}

TEST_F(CloudManagerErrorsTest, UnauthorisedAsksToSignInAgainAndSignsOut)
{
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1001);
    account->setIsLogined(true);
    cloud->setCurrentLoginInfo(account);
    ASSERT_TRUE(DBManager::sharedInstance()->saveData(*account));
    const size_t before = engineSignOuts();

    // From a worker, as the server calls report.
    foundation::dispatchGlobal([] { CloudManager::handleCMError(error(401), false); });
    ASSERT_TRUE(pumpUntil([&] { return asked("showHint Your session has ended. Please sign in again."); }));
    EXPECT_TRUE(host->screenRequestsOnMain());
    EXPECT_EQ(cloud->networkType(), 1);

    ASSERT_TRUE(pumpUntil([&] { return listener->signOuts == 1; }));
    EXPECT_EQ(engineSignOuts(), before + 1);
    EXPECT_TRUE(asked("setIsLogOff NO")); // the sign-in screen stays put
    // The sign-out keeps the record saved above and clears its flag, so a row must still be found
    // here.
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isLogined());
}

TEST_F(CloudManagerErrorsTest, OtherFailuresClearTheNetworkTypeOnlyWhenAlerting)
{
    // Each status is tried twice from network type 1: without alerting it stays 1, with alerting
    // it falls to 0. The type is set again in each round because the round before left it at 0.
    for (int64_t status : { 0, 404, 500 }) {
        cloud->setNetworkType(1);
        CloudManager::handleCMError(error(status), false);
        pump();
        EXPECT_EQ(cloud->networkType(), 1) << status;
        CloudManager::handleCMError(error(status), true);
        pump();
        EXPECT_EQ(cloud->networkType(), 0) << status;
        EXPECT_TRUE(host->requests().empty()) << status;
    }
    EXPECT_EQ(listener->signOuts, 0);
}

} // namespace
