/*
 * Extends the account fixture for tests of terminal settings, server information and groups. Its
 * listener turns each callback into one line of text, so a test can compare a whole sequence of
 * reports with a list of strings. The fixture swaps that listener in for the base one, simulates
 * the network and points the SIP probe at the emulator. A test then normally calls signIn, sets a
 * server profile with useProfile and runs fetchTerminalSettings, which returns the recorded texts
 * once callback and probe have settled.
 */
#pragma once

#include "AccountFixture.h"

#include "components/AppVersionInfo.h"
#include "components/Group.h"
#include "components/MultiSelectItem.h"
#include "components/NetworkStatusMonitor.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Label.h"

#include <optional>
#include <string>
#include <vector>

namespace fenwa::test {

// Also records the terminal-profile, server-information and group callbacks.
class DirectoryListener : public AccountListener {
public:
    void didUpdateTerminalSettings(const nlohmann::json& sipServers) override
    {
        std::string text = "didUpdateTerminalSettings";
        if (!sipServers.is_array()) {
            text += " <none>";
        } else {
            auto textOf = [](const nlohmann::json& entry, const char* key) {
                auto it = entry.find(key);
                return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string("<none>");
            };
            for (const auto& entry : sipServers)
                text += " " + textOf(entry, "sipServer") + "/" + textOf(entry, "sipProtocol");
        }
        record(text);
    }
    void didGetDrbVersion(const std::optional<std::string>& version) override
    {
        record("didGetDrbVersion " + version.value_or("<none>"));
    }
    void didGetAppVersionInfo(const std::shared_ptr<AppVersionInfo>& info) override
    {
        record("didGetAppVersionInfo " + (info ? info->packageName() : std::string("<none>")));
    }
    void didGetGroups(const ModelsOrNone<Group>& groups) override
    {
        std::string text = "didGetGroups";
        if (!groups)
            text += " <none>";
        else
            for (const auto& g : *groups)
                text += " " + std::to_string(g->groupId());
        record(text);
    }
    void didUpdateGroup(const std::optional<std::string>& message, int32_t status) override
    {
        // The status goes to noteStatus only and is not part of the text, so comparing texts does
        // not check it. The other callbacks with a status do the same.
        noteStatus(status);
        record("didUpdateGroup " + message.value_or("<none>"));
    }
    void didDelGroup(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didDelGroup " + message.value_or("<none>"));
    }
    void didDelContactFromGroup(const std::optional<std::string>& message, int32_t status) override
    {
        noteStatus(status);
        record("didDelContactFromGroup " + message.value_or("<none>"));
    }
    void didAddContantsToGroup(const std::optional<std::string>& message,
        const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems, int32_t status) override
    {
        noteStatus(status);
        std::string text = "didAddContantsToGroup " + message.value_or("<none>");
        for (const auto& item : selectItems)
            text += " " + std::to_string(item->itemId());
        record(text);
    }
};

// The seed account 1001 signed in as after the engine's sign-in (or, with holdRecord, as
// after a REST sign-in), with a display name; the network monitor on a simulated network;
// the SIP probe aimed at the emulator's SIP listener.
class DirectoryFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The base listener has to be removed while events still points to it; after the
        // assignment below its address would no longer be at hand here.
        cloud->removeDelegate(events.get());
        directory = std::make_shared<DirectoryListener>();
        // The members events, listener and directory all share this one object, so helpers of the
        // base class that use events see the directory callbacks as well.
        events = directory;
        listener = directory;
        cloud->addDelegate(directory);
        // The simulated status is set before the monitor is first asked for here, so the monitor
        // does not start from the machine's real network. The returned instance is not needed;
        // setNetwork then waits until it reports WiFi.
        foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWiFi);
        NetworkStatusMonitor::getInstance();
        setNetwork(foundation::ReachabilityStatus::reachableViaWiFi);
        foundation::Bundle::main().setInfoOverrides({ { CloudManager::kSipProbePortInfoKey, server->sipPort() } });
    }
    void TearDown() override
    {
        // Pending work is finished while the simulated network and the server still exist. Only
        // then is the simulation lifted and the base fixture torn down.
        settleAll();
        foundation::Reachability::setSimulatedStatus(std::nullopt);
        AccountFixture::TearDown();
    }

    void setNetwork(foundation::ReachabilityStatus status)
    {
        foundation::Reachability::setSimulatedStatus(status);
        // The monitor takes over a new status with a delay, so the main queue is pumped until it
        // matches. A failed ASSERT leaves only this function, not the calling test.
        ASSERT_TRUE(pumpUntil(
            [&] { return NetworkStatusMonitor::getInstance()->getNetworkStatus() == static_cast<uint32_t>(status); }));
    }

    // Account 1001 with its display name, stored as the signed-in row.
    std::shared_ptr<LoginInfo> signIn(bool holdRecord = false)
    {
        signInAs(1001, holdRecord);
        auto db = DBManager::sharedInstance();
        auto row = db->loadTableFirstData<LoginInfo>();
        if (!row) {
            // ADD_FAILURE is used because the ASSERT macros can't return from a function with a
            // result. The caller gets null.
            ADD_FAILURE() << "the signed-in row was not stored";
            return nullptr;
        }
        row->setDisplayName("王芳");
        db->saveData(*row);
        if (holdRecord) {
            // The held record is a copy of the row, so later changes to one object don't show in
            // the other. With holdRecord the caller receives the held object, otherwise the loaded
            // row.
            auto held = std::make_shared<LoginInfo>(*row);
            cloud->setCurrentLoginInfo(held);
            return held;
        }
        return row;
    }

    // Changes only the emulator's state; the client learns of the profile at its next fetch. The
    // SIP user name, authorisation name and password are fixed, and the tests compare against
    // these values.
    void useProfile(const std::string& internal, const std::string& internalProtocol, const std::string& external,
        const std::string& externalProtocol, int64_t account = 1001)
    {
        emulator::TerminalProfile profile;
        profile.sipUserName = "sip1001";
        profile.sipAuthorizationName = "auth1001";
        profile.sipPassword = "sip-secret-1001";
        profile.internalSipServer = internal;
        profile.internalSipProtocol = internalProtocol;
        profile.externalSipServer = external;
        profile.externalSipProtocol = externalProtocol;
        server->state().setTerminalProfile(account, profile);
    }

    // asyncUpdateTerminalSettings, its callback, and the probe it may start, all finished.
    std::vector<std::string> fetchTerminalSettings()
    {
        events->clear();
        cloud->asyncUpdateTerminalSettings();
        // Matches by prefix, since the rest of the text depends on the servers in the reply.
        // Earlier events were cleared above, so an old callback can't end the wait.
        EXPECT_TRUE(pumpUntil([&] {
            for (const auto& text : events->texts())
                if (text.rfind("didUpdateTerminalSettings", 0) == 0)
                    return true;
            return false;
        }));
        settleProbe();
        return events->texts();
    }
    // The client's handler runs after the listeners registered before it; its probe then
    // runs on a global queue and reports on the main queue.
    void settleProbe()
    {
        for (int round = 0; round < 3; ++round)
            settle();
    }

    // The messages of the alerts the client asked the screens for.
    std::vector<std::string> openAlerts() const { return host->alerts(); }

    std::shared_ptr<DirectoryListener> directory;
};

} // namespace fenwa::test
