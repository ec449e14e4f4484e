/*
 * Checks three settings screens against the state they read and change: the rate lists, the
 * registration details and the SIP account. A simulated network status decides whether a chosen
 * rate goes to the engine at once or waits, and the engine's operation log shows what was sent.
 * The SIP test signs in to an emulator and waits for the account's record to arrive. Network
 * status, registration info and cloud session are shared by the whole process, so TearDown puts
 * them back after each test.
 */
#include "app/ShellScreenFixture.h"

#include "app/AppDelegate.h"
#include "app/settings/NetInformationVC.h"
#include "app/settings/SIPSettingVC.h"
#include "app/settings/SpeedVC.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/User.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/TrustStore.h"
#include "platform/foundation/UserDefaults.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"
#include "zrsdk/ZRRegisterInfo.h"

namespace {

using foundation::Reachability;
using foundation::ReachabilityStatus;

// Expected titles come from the same lookup as the app's texts, so the tests hold in whichever
// language is set.
std::string text(const std::string& key) { return PublicUtil::multiLanguageString(key); }

class RateAndSipScreensTest : public fenwa::test::ShellScreenFixture {
protected:
    void TearDown() override
    {
        // The simulated status is dropped first and the monitor updated second, so that the
        // monitor doesn't carry a test's network kind into the next test.
        Reachability::setSimulatedStatus(std::nullopt);
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
        GlobalManager::shareManager()->setRegisterInfo(nullptr);
        CloudManager::sharedInstance()->resetForTesting();
        // Null except in the SIP test, the one that starts an emulator and sets its CA file.
        if (server) {
            server->stop();
            foundation::TrustStore::setCAFile("");
        }
        ShellScreenFixture::TearDown();
    }
    // Both steps are needed: the first changes what is reported, the second makes the monitor take
    // it up.
    static void setNetwork(ReachabilityStatus status)
    {
        Reachability::setSimulatedStatus(status);
        NetworkStatusMonitor::getInstance()->updateNetworkStatus();
    }
    // Picks the rates out of the engine's log in the order they were sent. The log grows until
    // clearOperations(), so the result is a history and not the current rate.
    static std::vector<int> bandwidths()
    {
        std::vector<int> out;
        for (const auto& op : engine()->operations())
            if (op.name == "setBandwidth")
                out.push_back(op.args["kbps"].get<int>());
        return out;
    }
    std::unique_ptr<emulator::Emulator> server;
};

TEST_F(RateAndSipScreensTest, ChosenRateReachesTheEngineOnlyOnItsOwnNetworkKind)
{
    // Type 1 stores under the 4G key and type 0 under the Wi-Fi key. The engine gets the rate when
    // the type matches the network in use, so type 1 on Wi-Fi is stored but not sent, and with no
    // network nothing is sent.
    const struct {
        int speedType;
        ReachabilityStatus network;
        const char* key;
        bool applied;
    } cases[] = {
        { 1, ReachabilityStatus::reachableViaWiFi, "set_Band_4G", false },
        { 1, ReachabilityStatus::reachableViaWWAN, "set_Band_4G", true },
        { 0, ReachabilityStatus::reachableViaWiFi, "set_Band_Wifi", true },
        { 0, ReachabilityStatus::reachableViaWWAN, "set_Band_Wifi", false },
        { 0, ReachabilityStatus::notReachable, "set_Band_Wifi", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " network " + std::to_string(static_cast<int>(c.network)));
        // Several cases share a key; without this, the stored "128" of an earlier case would
        // satisfy the check of a later one.
        foundation::UserDefaults::standard().remove(c.key);
        setNetwork(c.network);
        auto list = std::make_shared<SpeedVC>();
        list->setSpeedType(c.speedType);
        list->setSpeedForArr({ "2048", "2048" });
        show(list);
        // Cleared after the list is shown, so that what is logged comes from the choice of the
        // row.
        engine()->clearOperations();
        list->didSelectRowAtIndexPath(*list->mainTableView(), ui::IndexPath::forRow(0, 0));
        uitest::advance(1);
        // Stored either way, and the list closes.
        EXPECT_EQ(foundation::UserDefaults::standard().string(c.key), "128");
        EXPECT_EQ(bandwidths(), c.applied ? std::vector<int> { 128 } : std::vector<int> {});
        EXPECT_FALSE(isOnTop(list.get()));
    }
}

// A rate chosen for the kind of network not in use waits for it: when that kind comes, the
// network handler of the engine set-up sends it, and the other kind's rate when it goes.
TEST_F(RateAndSipScreensTest, ARateChosenForTheOtherNetworkKindAppliesWhenThatKindComes)
{
    // The Wi-Fi rate is stored beforehand; it is the 768 expected at the end, when Wi-Fi comes
    // back.
    foundation::UserDefaults::standard().setString("set_Band_Wifi", "768");
    setNetwork(ReachabilityStatus::reachableViaWiFi);
    auto app = std::make_shared<AppDelegate>();
    // Sets up the handling of network changes that the later setNetwork() calls rely on; app stays
    // in scope to the end of the test.
    app->netWorkChange();
    auto list = std::make_shared<SpeedVC>();
    list->setSpeedType(1);
    list->setSpeedForArr({ "768", "2048" });
    show(list);
    // The log isn't cleared again after this, so the vectors expected below add up: nothing, then
    // 128, still 128 with no network, then 128 and 768.
    engine()->clearOperations();
    list->didSelectRowAtIndexPath(*list->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::advance(1);
    EXPECT_TRUE(bandwidths().empty());

    setNetwork(ReachabilityStatus::reachableViaWWAN);
    uitest::pump();
    EXPECT_EQ(bandwidths(), std::vector<int> { 128 });
    setNetwork(ReachabilityStatus::notReachable);
    uitest::pump();
    EXPECT_EQ(bandwidths(), std::vector<int> { 128 });
    setNetwork(ReachabilityStatus::reachableViaWiFi);
    uitest::pump();
    EXPECT_EQ(bandwidths(), (std::vector<int> { 128, 768 }));
}

TEST_F(RateAndSipScreensTest, RegistrationValues)
{
    const std::string viaInternal = text("set.title.networkToNetwork");
    const std::string viaExternal = text("set.title.networkForNetwork");
    // Values are in the order status, transport, two addresses, route. A null info reads like
    // status 0 over UDP, while numbers outside the known ones, such as 7 or -1, give empty texts
    // instead of a wrong name. The route is the internal one just for the row whose flag is true.
    const struct {
        std::shared_ptr<ZRRegisterInfo> info;
        std::vector<std::string> values;
    } cases[] = {
        { nullptr, { "StateNone", "UDP", "", "", viaExternal } },
        { ZRRegisterInfo::make(1, 2, true, "10.0.0.5", "sip.fenwa.example"),
            { "Succeed", "TLS", "10.0.0.5", "sip.fenwa.example", viaInternal } },
        { ZRRegisterInfo::make(4, 1), { "State Clear", "TCP", "", "", viaExternal } },
        { ZRRegisterInfo::make(7, 3, false, "a", "b"), { "", "", "a", "b", viaExternal } },
        { ZRRegisterInfo::make(-1, -1), { "", "", "", "", viaExternal } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetInformationVC::values(c.info.get()), c.values);

    // Read once when the screen loads.
    GlobalManager::shareManager()->setRegisterInfo(ZRRegisterInfo::make(2, 0));
    auto screen = std::make_shared<NetInformationVC>();
    show(screen);
    EXPECT_EQ(screen->dataArr2()[0], "Failed");
    EXPECT_EQ(screen->dataArr1()[0], text("sip.status"));
    // Status 1 would read "Succeed", so the "Failed" that stays after the screen appears again
    // shows that the rows were not read anew.
    GlobalManager::shareManager()->setRegisterInfo(ZRRegisterInfo::make(1, 0));
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->dataArr2()[0], "Failed");
}

TEST_F(RateAndSipScreensTest, SipAccountShowsTheRecordWithThePasswordMasked)
{
    auto cloud = CloudManager::sharedInstance();
    server = std::make_unique<emulator::Emulator>();
    server->start();
    // The emulator's certificate is signed by its own CA, which has to be trusted before the
    // sign-in connects to it.
    foundation::TrustStore::setCAFile(server->caFile());
    std::shared_ptr<CMError> error;
    ASSERT_TRUE(cloud->loginWithAccount("lena.berg", "Fenwa#2024", server->address(), &error, true));
    // Fetched separately from the screen, to have something to compare its rows with.
    auto record = cloud->getUserById(cloud->currentLoginInfo()->accountId());
    ASSERT_TRUE(record);

    auto screen = std::make_shared<SIPSettingVC>();
    show(screen);
    // The account rows fill in after the screen is shown, so the test waits for the user name in
    // row 3 before it copies the values.
    ASSERT_TRUE(uitest::pumpUntil([&] { return !screen->values()[3].empty(); }));
    const auto values = screen->values();
    EXPECT_EQ(values[0], cloud->serverAddress());
    EXPECT_EQ(values[2], cloud->protocolType());
    EXPECT_EQ(values[3], record->sipUserName());
    EXPECT_EQ(values[4], record->sipAuthName());
    // The mask stands for a password that exists; a record without one leaves the row empty, so
    // the screen doesn't hint at a password that isn't there.
    EXPECT_EQ(values[5], record->sipPassword().empty() ? std::string() : SIPSettingVC::kPasswordMask);
    EXPECT_EQ(cloud->currentLoginInfo()->callNumber(), record->sipUserName());
    EXPECT_EQ(screen->title(), "SIP设置");

    // No record: the account rows stay empty.
    server->script("GET", "/api/rest/v2.0/users/{id}", { 404, "{}" });
    // A second screen is needed, since the first already holds the record's values; the scripted
    // 404 is in place before this one asks.
    auto again = std::make_shared<SIPSettingVC>();
    show(again);
    // Empty rows are also what a screen shows before its answer comes. Waiting until no work is
    // pending makes sure the 404 has been dealt with before they are checked.
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    uitest::pump();
    EXPECT_EQ(again->values()[3], "");
    EXPECT_EQ(again->values()[5], "");
}

} // namespace
