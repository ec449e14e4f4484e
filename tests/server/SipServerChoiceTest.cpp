/*
 * Checks which SIP server, transport, network side and network type the client settles on after
 * fetching the terminal settings. A test signs in, sets the server's profile and the network, then
 * fetches; the settings come back through the didUpdateTerminalSettings callback, and the client's
 * own handler for it makes the choice, on Wi-Fi with a connection probe. The choice and the
 * servers remembered from earlier profiles live on in cloud between fetches, so the order of
 * profiles within a test matters.
 */
#include "DirectoryFixture.h"

#include "components/Informations.h"

using foundation::ReachabilityStatus;
using json = nlohmann::json;

namespace {

// The emulator's SIP listener is on 127.0.0.1; nothing listens on 127.0.0.2, whose port
// refuses at once. A profile naming both servers puts the internal one on the listener, so
// a probe of the wrong server would show as a refusal.
constexpr const char* kListener = "127.0.0.1";
constexpr const char* kNobody = "127.0.0.2";

class SipServerChoiceTest : public fenwa::test::DirectoryFixture {
protected:
    // The four values are compared as one, since they must agree with each other. The network side
    // is optional because no side may have been chosen at all, which is not the same as an empty
    // one.
    struct Choice {
        std::string address;
        std::optional<std::string> network;
        std::string protocol;
        int64_t networkType;
        bool operator==(const Choice&) const = default;
    };
    Choice choice() const
    {
        return { cloud->sipServerAddress(), cloud->sipServerNetWork(), cloud->protocolType(), cloud->networkType() };
    }
    // What the application delegate leaves before a fetch, with a network type that no
    // Wi-Fi outcome sets by itself, so "as before" shows.
    void clearChoice()
    {
        cloud->setSipServerAddress(std::nullopt);
        cloud->setSipServerNetWork(std::nullopt);
        // Set empty, the transport reads back as "TCP", so that is what a row expects when no
        // transport was chosen.
        cloud->setProtocolType("");
        cloud->setNetworkType(2);
    }
};

TEST_F(SipServerChoiceTest, EveryNetworkServerAndProbeOutcomeChoosesAsTheTableSays)
{
    signIn();
    enum class Servers { Both, InternalOnly, ExternalOnly, Neither };
    struct Row {
        // Some rows look alike but differ in one input only; the label, put in the trace, tells
        // which of them failed.
        const char* label;
        ReachabilityStatus network;
        Servers servers;
        bool listenerAccepts;
        size_t listed; // entries of the callback's list
        std::string address;
        std::optional<std::string> sipNetwork;
        std::string protocol;
        int64_t networkType;
    };
    const std::optional<std::string> inside = "internalSipServer", outside = "externalSipServer";
    const auto wifi = ReachabilityStatus::reachableViaWiFi, cellular = ReachabilityStatus::reachableViaWWAN,
               none = ReachabilityStatus::notReachable;
    // On Wi-Fi the probe decides: with both servers and a refusal the choice moves to kNobody on
    // the external side with type 2, but with only an internal server a refusal changes nothing,
    // as there is no second one to turn to. On cellular nothing is listed or probed and the
    // external server comes with its own "TLS". With no network the type is 0, and the second
    // server is taken if there are two.
    const std::vector<Row> rows = {
        { "Wi-Fi, both, probe connects", wifi, Servers::Both, true, 2, kListener, inside, "TCP", 1 },
        { "Wi-Fi, both, probe refused", wifi, Servers::Both, false, 2, kNobody, outside, "TCP", 2 },
        { "Wi-Fi, internal only, probe connects", wifi, Servers::InternalOnly, true, 1, kListener, inside, "TCP", 1 },
        { "Wi-Fi, internal only, probe refused", wifi, Servers::InternalOnly, false, 1, kListener, inside, "TCP", 1 },
        // The profile names no internal transport: the held empty one reads "TCP", not TLS.
        { "Wi-Fi, external only, probe connects", wifi, Servers::ExternalOnly, true, 1, kListener, inside, "TCP", 1 },
        { "Wi-Fi, external only, probe refused", wifi, Servers::ExternalOnly, false, 1, kListener, outside, "TCP", 2 },
        { "Wi-Fi, no server", wifi, Servers::Neither, true, 0, "", std::nullopt, "TCP", 2 },
        { "cellular, both", cellular, Servers::Both, true, 0, kNobody, outside, "TLS", 2 },
        { "cellular, internal only", cellular, Servers::InternalOnly, true, 0, "", outside, "TCP", 2 },
        { "cellular, external only", cellular, Servers::ExternalOnly, true, 0, kListener, outside, "TLS", 2 },
        { "no network, both", none, Servers::Both, true, 2, kNobody, outside, "TCP", 0 },
        { "no network, internal only", none, Servers::InternalOnly, true, 1, kListener, inside, "TCP", 0 },
        { "no network, external only", none, Servers::ExternalOnly, true, 1, kListener, outside, "TCP", 0 },
    };
    // The rows share one signed-in client, so profile, listener, network and choice are all set
    // anew before each fetch.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        switch (row.servers) {
        case Servers::Both:
            useProfile(kListener, "TCP", kNobody, "TLS");
            break;
        case Servers::InternalOnly:
            useProfile(kListener, "TCP", "", "");
            break;
        case Servers::ExternalOnly:
            useProfile("", "", kListener, "TLS");
            break;
        case Servers::Neither:
            useProfile("", "", "", "");
            break;
        }
        // Must be in place before the fetch, because the probe runs as part of it. The row would
        // mean nothing if the switch failed, hence the ASSERT.
        ASSERT_TRUE(server->setSipReachable(row.listenerAccepts));
        setNetwork(row.network);
        // Without this, a value left by the row before could pass for the result of this one.
        clearChoice();

        auto texts = fetchTerminalSettings();

        const Choice expected { row.address, row.sipNetwork, row.protocol, row.networkType };
        const Choice got = choice();
        EXPECT_EQ(got, expected) << got.address << " " << got.network.value_or("<none>") << " " << got.protocol << " "
                                 << got.networkType;
        size_t listed = 0;
        for (const auto& text : texts) {
            if (text.rfind("didUpdateTerminalSettings", 0) == 0)
                listed = size_t(std::count(text.begin(), text.end(), '/'));
        }
        EXPECT_EQ(listed, row.listed);
        EXPECT_TRUE(openAlerts().empty()) << "the profile's SIP account is complete";
    }
}

TEST_F(SipServerChoiceTest, TheCallbackListsTheInternalServerFirstWithEachServersTransport)
{
    signIn();
    useProfile(kListener, "TCP", kNobody, "TLS");
    auto texts = fetchTerminalSettings();
    // The text is matched whole, so the order of the two servers and the pairing of each with its
    // transport both count.
    EXPECT_NE(
        std::find(texts.begin(), texts.end(), "didUpdateTerminalSettings 127.0.0.1/TCP 127.0.0.2/TLS"), texts.end());
}

TEST_F(SipServerChoiceTest, ANetworkChangeBeforeTheCallbackDecidesByTheNetworkThen)
{
    signIn();
    // Both servers remembered from a first profile.
    useProfile(kListener, "TCP", kNobody, "TLS");
    // Fetched only for what it leaves behind, the two remembered servers; the choice it makes is
    // dropped below.
    fetchTerminalSettings();

    // The list arrives while the device is on cellular: the second remembered server, with
    // its transport, on the external side, and no probe.
    setNetwork(ReachabilityStatus::reachableViaWWAN);
    cloud->setSipServerAddress(std::nullopt);
    // Calls the handler directly with a list of the test's own, which lets the network change
    // between the fetch and the callback.
    auto handle = [&](const json& list) {
        cloud->didUpdateTerminalSettings(list);
        settleProbe();
    };
    handle(json::array({ { { "sipServer", kListener }, { "sipProtocol", "UDP" } },
        { { "sipServer", "10.1.1.1" }, { "sipProtocol", "TLS" } } }));
    EXPECT_EQ(cloud->sipServerAddress(), "10.1.1.1");
    EXPECT_EQ(cloud->sipServerNetWork(), std::optional<std::string>("externalSipServer"));
    EXPECT_EQ(cloud->protocolType(), "TLS");
    EXPECT_EQ(cloud->networkType(), 2);

    // No network when the list arrives: the network type 0, nothing else changes.
    setNetwork(ReachabilityStatus::notReachable);
    handle(json::array({ { { "sipServer", "10.2.2.2" }, { "sipProtocol", "TCP" } } }));
    EXPECT_EQ(cloud->sipServerAddress(), "10.1.1.1");
    EXPECT_EQ(cloud->networkType(), 0);
}

TEST_F(SipServerChoiceTest, AProfileWithOneServerLeavesTheSecondRememberedServer)
{
    signIn();
    useProfile(kListener, "TCP", "sip-outside.example", "TLS");
    fetchTerminalSettings();
    // The empty second entry does not wipe what the first profile left, so the client now
    // remembers the listener from this profile and sip-outside.example from the one before.
    useProfile(kListener, "UDP", "", "");
    fetchTerminalSettings();
    EXPECT_EQ(cloud->sipServerAddress(), kListener);

    cloud->doRegister();
    // Registering moves to the second remembered server together with its transport and type 2,
    // although the latest profile did not name it.
    EXPECT_EQ(cloud->sipServerAddress(), "sip-outside.example");
    EXPECT_EQ(cloud->protocolType(), "TLS");
    EXPECT_EQ(cloud->networkType(), 2);
}

TEST_F(SipServerChoiceTest, TheDirectSipHostWinsWhenTheAccountsServerContainsIt)
{
    signIn();
    foundation::Bundle::main().setInfoOverrides({ { CloudManager::kSipProbePortInfoKey, server->sipPort() },
        { CloudManager::kDirectSipHostInfoKey, "127.0.0.1" } });
    setNetwork(ReachabilityStatus::reachableViaWWAN);
    useProfile("10.0.0.5", "TCP", "sip.example", "TLS");
    fetchTerminalSettings();
    EXPECT_EQ(cloud->sipServerAddress(), "127.0.0.1");

    // A host the account's server does not contain changes nothing.
    foundation::Bundle::main().setInfoOverrides({ { CloudManager::kDirectSipHostInfoKey, "sip.corp.example" } });
    fetchTerminalSettings();
    EXPECT_EQ(cloud->sipServerAddress(), "sip.example");
}

TEST_F(SipServerChoiceTest, TheClientListensToItselfOnceHoweverManyFetchesRun)
{
    signIn();
    // Two profiles without servers: empty lists, after which the client stays a listener.
    useProfile("", "", "", "");
    // If each fetch added the client as a listener again, these two would leave it listed several
    // times, and one callback would run the handler several times.
    fetchTerminalSettings();
    fetchTerminalSettings();

    // With no network at the callback each run of the handler sets the network type once.
    setNetwork(ReachabilityStatus::notReachable);
    useProfile(kListener, "TCP", kNobody, "TLS");
    auto texts = fetchTerminalSettings();
    // One run of the handler gives one report, so a count of 2 or 3 would mean repeated listening,
    // and 0 that the client had stopped.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "didUpdateNetworkStatus"), 1);

    // Having handled a list, it is no listener any more: a list sent now reaches nobody
    // but the recording listener.
    events->clear();
    // Sent to whoever is listening at this moment. With no network, a run of the client's handler
    // would add a didUpdateNetworkStatus, so the single text expected below shows that it did not
    // take part.
    cloud->notifyDelegates([](CloudManagerDelegate& l) {
        l.didUpdateTerminalSettings(json::array({ { { "sipServer", "10.9.9.9" }, { "sipProtocol", "TCP" } } }));
    });
    settle();
    EXPECT_EQ(events->texts(), (std::vector<std::string> { "didUpdateTerminalSettings 10.9.9.9/TCP" }));
}

TEST_F(SipServerChoiceTest, FetchesRunningTogetherEachReachTheHandler)
{
    signIn();
    // Makes the runs countable: with no network each run of the handler reports the network type
    // once, whatever servers are listed.
    setNetwork(ReachabilityStatus::notReachable);
    useProfile(kListener, "TCP", kNobody, "TLS");
    events->clear();
    // Started without waiting in between. Since handling a list ends the client's listening, one
    // fetch could take the listener away from the next; each must still find its handler.
    for (int i = 0; i < 4; ++i)
        cloud->asyncUpdateTerminalSettings();
    ASSERT_TRUE(pumpUntil([&] {
        auto texts = events->texts();
        return std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
            return t.rfind("didUpdateTerminalSettings", 0) == 0;
        }) == 4;
    }));
    // The recorded callbacks do not prove that the handlers are done, so the rest is awaited and
    // the texts are read afresh before counting.
    settleProbe();
    auto texts = events->texts();
    // One network-type report from each run of the handler, none lost, none doubled.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "didUpdateNetworkStatus"), 4);
}

TEST_F(SipServerChoiceTest, MissingSipAccountOrDisplayNameShowsTheAlertAndKeepsTheChoice)
{
    signIn();
    auto db = DBManager::sharedInstance();
    auto row = db->loadTableFirstData<LoginInfo>();
    // The name is emptied in the stored row, while the profile stays complete, so the alert can
    // only come from the missing name.
    row->setDisplayName("");
    db->saveData(*row);
    useProfile(kListener, "TCP", "", "");
    fetchTerminalSettings();
    // The alert does not undo the choice: the server and the Wi-Fi type 1 are set as they would be
    // with a complete account.
    EXPECT_EQ(cloud->sipServerAddress(), kListener);
    EXPECT_EQ(cloud->networkType(), 1);
    auto alerts = openAlerts();
    // Stops here if there is none, because back() on an empty vector is undefined.
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), "用户信息错误不能注册！"); // an alert has no title
}

TEST_F(SipServerChoiceTest, TheCallRateIsReadForTheNetworkOnlyWithASignedInRecordHeld)
{
    // Looks a setting up by name and gives null when it has not been stored, which is how the test
    // sees that nothing was read.
    auto item = [](const char* name) {
        return DBManager::sharedInstance()->loadTableFirstData<Informations>("where itemName=?", { name });
    };
    setNetwork(ReachabilityStatus::reachableViaWWAN);
    // Signs in without leaving a record held, so the first update below has a session on the
    // server but nothing to act for.
    signIn(false);
    cloud->updateCallSpeed();
    EXPECT_FALSE(item("CALL_SPEED_4G")) << "with no record held nothing is read";

    signIn(true);
    cloud->updateCallSpeed();
    ASSERT_TRUE(item("CALL_SPEED_4G"));
    EXPECT_EQ(item("CALL_SPEED_4G")->itemValue(), "2048");
    // Only the setting for the network in use is fetched; the Wi-Fi one appears after the network
    // has changed and the update has run again.
    EXPECT_FALSE(item("CALL_SPEED_WIFI"));

    setNetwork(ReachabilityStatus::reachableViaWiFi);
    cloud->updateCallSpeed();
    EXPECT_TRUE(item("CALL_SPEED_WIFI"));
}

TEST_F(SipServerChoiceTest, TheProbePortIsASettingWith5061ByDefault)
{
    // Empties the overrides, so the port comes from the default and not from a value the fixture
    // set.
    foundation::Bundle::main().setInfoOverrides(json::object());
    EXPECT_EQ(CloudManager::sipProbePort(), 5061);
    // Each falls back to 5061: 0 and 70000 lie outside the port range of 1 to 65535, "50x" must
    // not be read as 50, and true must not be read as 1.
    for (const json& bad : { json(0), json(70000), json("50x"), json(true) }) {
        foundation::Bundle::main().setInfoOverrides({ { CloudManager::kSipProbePortInfoKey, bad } });
        EXPECT_EQ(CloudManager::sipProbePort(), 5061) << bad.dump();
    }
    // Digits given as text are accepted, so the setting may be a number or a string.
    foundation::Bundle::main().setInfoOverrides({ { CloudManager::kSipProbePortInfoKey, "5070" } });
    EXPECT_EQ(CloudManager::sipProbePort(), 5070);
    EXPECT_EQ(CloudManager::directSipHost(), "");
}

} // namespace
