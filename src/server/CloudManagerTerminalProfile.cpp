/*
 * Picks the SIP server for the signed-in account. A worker fetches the terminal profile, stores
 * its SIP credentials and queues its server list for the listeners on the main queue. The manager
 * registers as one of these listeners, so its own handler receives the list, fills the two server
 * slots and, on network status 2, probes the internal server. When both servers are named, the
 * external one stands until the probe connects. Applying a choice goes through saveSIPSetting,
 * which reads the address and protocol set before it. The version queries at the end are separate
 * from this.
 */
#include "server/CloudManager.h"

#include "components/AppVersionInfo.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Numbers.h"
#include "server/AsyncSocket.h"
#include "server/CloudManagerHost.h"

#include <algorithm>
#include <charconv>

namespace {

using json = nlohmann::json;

// Each text serves twice: as the key looked up in the profile and as the value that records which
// kind of server is in use.
constexpr const char* kInternalSipServer = "internalSipServer";
constexpr const char* kExternalSipServer = "externalSipServer";

// A text member of a reply; an integer counts as its decimal text. None when absent, null
// or of another kind.
std::optional<std::string> text(const json& object, const char* key)
{
    // Callers may pass any JSON: getDrbVersion hands over a reply body without checking that it is
    // an object.
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    // The number 12 becomes "12"; a fraction or a boolean falls through to none.
    if (it->is_number_integer())
        return it->dump();
    return std::nullopt;
}

// A server the profile names: present and not empty.
std::optional<std::string> namedServer(const json& profile, const char* key)
{
    auto server = text(profile, key);
    if (server && server->empty())
        return std::nullopt;
    return server;
}

// Both keys are present in each entry, with null for a missing value; text() turns that null back
// into none when the handler reads the entry.
json serverEntry(const std::optional<std::string>& server, const std::optional<std::string>& protocol)
{
    return { { "sipServer", server ? json(*server) : json() }, { "sipProtocol", protocol ? json(*protocol) : json() } };
}

// As used here, 1 is cellular, 2 is the status on which the internal server is probed, and 0 keeps
// saveSIPSetting from applying anything.
uint32_t networkStatus()
{
    return NetworkStatusMonitor::getInstance()->getNetworkStatus();
}

} // namespace

// --- Settings ---

std::string CloudManager::directSipHost()
{
    return foundation::Bundle::main().infoString(kDirectSipHostInfoKey);
}

// The setting may be a number or a text: 5061 and "5061" both give 5061, while "5061a", 0 and
// 70000 give the default.
uint16_t CloudManager::sipProbePort()
{
    const json value = foundation::Bundle::main().infoValue(kSipProbePortInfoKey);
    int64_t port = 0;
    if (value.is_number_integer()) {
        port = foundation::integerOf<int64_t>(value);
    } else if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), port);
        if (error != std::errc() || end != s.data() + s.size())
            port = 0;
    }
    if (port < 1 || port > 65535) {
        // A missing key is a normal configuration and gets the default silently; only a value that
        // is present but unusable is logged.
        if (!value.is_null())
            QNLogWrapper::logError("The SIP probe port of the configuration is no port; the default is used");
        return kDefaultSipProbePort;
    }
    return static_cast<uint16_t>(port);
}

// --- Terminal profile ---

void CloudManager::addSelfAsDelegateOnce()
{
    // Search and insertion share one hold of the lock, so two fetches running at once cannot
    // register the manager twice.
    std::lock_guard lock(delegatesMutex_);
    for (const auto& weak : delegates_) {
        if (weak.lock().get() == this)
            return;
    }
    std::erase_if(delegates_, [](const std::weak_ptr<CloudManagerDelegate>& weak) { return weak.expired(); });
    delegates_.push_back(weak_from_this());
}

void CloudManager::asyncUpdateTerminalSettings()
{
    {
        std::lock_guard lock(delegatesMutex_);
        // Counted before the task is queued, so a handler that runs in between already sees this
        // fetch as pending and keeps the manager registered.
        ++terminalFetchesInFlight_;
    }
    foundation::dispatchGlobal([self = shared_from_this()] {
        // One immutable list is shared by the queued calls, so it is neither copied per listener
        // nor changed by one of them. The fetch runs before the lock below is taken, as it takes
        // delegatesMutex_ itself when registering.
        auto servers = std::make_shared<const json>(self->_updateTerminalSettings());
        // The list is queued for every listener and the fetch stops counting in one hold of
        // the registry, so the client's handler never leaves while a list is on its way.
        std::lock_guard lock(self->delegatesMutex_);
        for (const auto& weak : self->delegates_) {
            // Only a weak pointer is queued: a listener destroyed before the main queue gets here
            // is skipped, not kept alive.
            foundation::dispatchMain([weak, servers] {
                if (auto listener = weak.lock())
                    listener->didUpdateTerminalSettings(*servers);
            });
        }
        --self->terminalFetchesInFlight_;
    });
}

// Runs on a worker and blocks for the request. The result is null without a token or a usable
// reply, an empty array on cellular or when no server is named, and otherwise one or two entries.
nlohmann::json CloudManager::_updateTerminalSettings()
{
    addSelfAsDelegateOnce();
    const std::string sessionToken = token();
    if (sessionToken.empty())
        return nullptr;
    sipProbe();

    // The account the profile is fetched for: the one whose token goes with the request.
    const auto account = currentLoginInfo();
    const Reply reply = send(Method::Get, urlBaseV2() + "terminalProfile?token=" + percentEncoded(sessionToken));
    if (!reply.succeeded() || !reply.body.is_object())
        return nullptr;
    const json& profile = reply.body;
    if (account)
        storeSipAccount(profile, account->accountId());

    json servers = json::array();
    const auto internal = namedServer(profile, kInternalSipServer);
    const auto external = namedServer(profile, kExternalSipServer);
    const auto internalProtocol = text(profile, "internalSipProtocol");
    const auto externalProtocol = text(profile, "externalSipProtocol");

    // The empty list returned here makes didUpdateTerminalSettings return early, so the choice
    // made in this branch stands.
    if (networkStatus() == 1) { // cellular: the external server, no probe
        setSipServerAddress(external);
        setSipServerNetWork(kExternalSipServer);
        setProtocolType(externalProtocol.value_or(""));
        // Network type 2 goes with the external server and 1 with the internal one. These are not
        // the values of networkStatus(), where 1 means cellular.
        setNetworkType(2);
        saveSIPSetting();
        return servers;
    }

    setProtocolType(internalProtocol.value_or(""));
    if (internal && external) {
        // The external server until the probe finds the internal one reachable.
        servers.push_back(serverEntry(internal, internalProtocol));
        // The order matters: the handler takes the first entry as the server to probe and the
        // second as the one to fall back on.
        servers.push_back(serverEntry(external, externalProtocol));
        setSipServerAddress(external);
        setSipServerNetWork(kExternalSipServer);
    } else if (internal) {
        servers.push_back(serverEntry(internal, internalProtocol));
        // With no external server to fall back on, the internal one is applied at once, without
        // waiting for a probe.
        setSipServerAddress(internal);
        setSipServerNetWork(kInternalSipServer);
        saveSIPSetting();
        setNetworkType(1);
    } else if (external) {
        servers.push_back(serverEntry(external, externalProtocol));
        setSipServerAddress(external);
        setSipServerNetWork(kExternalSipServer);
        saveSIPSetting();
        setNetworkType(2);
    }
    return servers;
}

// Writes the SIP credentials to the held record and to the stored row, each only if it belongs to
// accountId. A field missing from the profile is cleared, not left at its old value.
void CloudManager::storeSipAccount(const nlohmann::json& profile, int64_t accountId)
{
    const auto userName = text(profile, "sipUserName");
    // The name is accepted under either of two keys. The second is read only when the first gives
    // no text at all; an empty first value is kept.
    auto authName = text(profile, "sipAuthorizationName");
    if (!authName)
        authName = text(profile, "sipAuthName");
    const auto password = text(profile, "sipPassword");
    const auto apply = [&](LoginInfo& info) {
        info.setSipUserName(userName.value_or(""));
        info.setSipAuthName(authName.value_or(""));
        info.setSipPassword(password.value_or(""));
    };

    {
        // A changed copy replaces the held record, so readers never see it half-changed.
        std::lock_guard lock(mutex_);
        // The account may have changed during the request: if the profile was fetched for account
        // 7 and account 9 is held now, the held record stays as it is.
        if (currentLoginInfo_ && currentLoginInfo_->accountId() == accountId) {
            auto copy = std::make_shared<LoginInfo>(*currentLoginInfo_);
            apply(*copy);
            currentLoginInfo_ = std::move(copy);
        }
    }

    // Only these columns of the stored row change: it is read and written back in one
    // transaction, and only when the account's row is still there, so neither a signed-out
    // flag nor another account's row is overwritten. The SIP password goes to its keychain
    // item with the row.
    auto db = DBManager::sharedInstance();
    // Opened before the row is read, so that the read and the write back belong to the same
    // transaction.
    DBManager::Transaction transaction(*db, LoginInfo::modelClass());
    auto row = db->loadTableFirstData<LoginInfo>(accountId);
    if (!row)
        return;
    apply(*row);
    if (!db->saveData(*row) || !transaction.commit())
        QNLogWrapper::logError("The SIP account of the terminal profile could not be stored");
}

void CloudManager::didUpdateTerminalSettings(const nlohmann::json& sipServers)
{
    if (!sipServers.is_array() || sipServers.empty())
        return; // stays a listener until a list comes

    // The first entry fills the first slot and a later one the second, matching the
    // internal-then-external order in which a two-server list is built.
    bool first = true;
    for (const auto& entry : sipServers) {
        SipServerSlot slot { text(entry, "sipServer"), text(entry, "sipProtocol") };
        (first ? firstSipServer_ : secondSipServer_) = std::move(slot);
        first = false;
    }

    // The status is read again because the network may have changed since the fetch: a list
    // fetched on status 2 but handled on status 1 goes straight to the second server, without a
    // probe.
    switch (networkStatus()) {
    case 0:
        setNetworkType(0);
        break;
    case 1:
        setNetworkType(2);
        setSipServerAddress(secondSipServer_.server);
        setSipServerNetWork(kExternalSipServer);
        setProtocolType(secondSipServer_.protocol.value_or(""));
        saveSIPSetting();
        break;
    case 2:
        // The outcome arrives later: a connection calls socket(), which switches to the internal
        // server, while a failure only logs and leaves the current choice.
        connect(firstSipServer_.server.value_or(""), sipProbePort());
        break;
    default:
        break;
    }

    std::lock_guard lock(delegatesMutex_);
    // With two fetches running, the list of the first finds the count at 1 and leaves the manager
    // registered; the list of the second finds 0 and removes it.
    if (terminalFetchesInFlight_ > 0)
        return; // another fetch's list is on its way to this handler
    std::erase_if(delegates_, [this](const std::weak_ptr<CloudManagerDelegate>& weak) {
        auto alive = weak.lock();
        return !alive || alive.get() == this;
    });
}

// --- The probe ---

std::shared_ptr<AsyncSocket> CloudManager::sipProbe()
{
    // Created on first use under the lock, so the fetching worker and the main queue share a
    // single probe.
    std::lock_guard lock(mutex_);
    if (!sipProbe_) {
        // The manager owns the probe and the probe owns its callbacks; a strong pointer here would
        // form a cycle that keeps both alive.
        std::weak_ptr<CloudManager> weak = weak_from_this();
        sipProbe_ = AsyncSocket::create(
            [weak](AsyncSocket& probe, const std::string& host, uint16_t port) {
                if (auto self = weak.lock())
                    self->socket(probe, host, port);
            },
            [](AsyncSocket&, const std::string&, uint16_t port, int error) {
                QNLogWrapper::logInfo("The internal SIP server does not answer on port " + std::to_string(port)
                    + " (error " + std::to_string(error) + "); the external one stays");
            });
    }
    return sipProbe_;
}

void CloudManager::connect(const std::string& host, uint16_t port)
{
    if (!sipProbe()->connectToHost(host, port))
        QNLogWrapper::logInfo("No SIP server to probe");
}

// Runs when the probe has connected, which shows that the internal server is reachable. The
// protocol is not set here: _updateTerminalSettings chose the internal one when it built the
// two-server list.
void CloudManager::socket(AsyncSocket&, const std::string&, uint16_t)
{
    setNetworkType(1);
    setSipServerAddress(firstSipServer_.server);
    setSipServerNetWork(kInternalSipServer);
    saveSIPSetting();
}

// The opposite of socket(): moves the setting to the server in the second slot, together with that
// server's protocol.
void CloudManager::doRegister()
{
    setSipServerAddress(secondSipServer_.server);
    setProtocolType(secondSipServer_.protocol.value_or(""));
    saveSIPSetting();
    setNetworkType(2);
}

void CloudManager::quickRegister() { }

void CloudManager::saveSIPSetting()
{
    // Without an address or a network there is nothing to apply, so the completeness check and its
    // alert are skipped as well.
    if (sipServerAddress().empty())
        return;
    if (networkStatus() == 0)
        return;
    const auto info = currentLoginInfo();
    const std::string directHost = directSipHost();
    // A configured direct host replaces the chosen address when it occurs anywhere in the
    // account's server text. This comes before the call below, which reads the address again.
    if (!directHost.empty() && info && info->server().find(directHost) != std::string::npos)
        setSipServerAddress(directHost);
    // Without a held record these arguments are empty, so the check that follows fails and the
    // user gets the alert.
    configureProxyConfigWithUserName(info ? info->sipAuthName() : std::string(),
        info ? info->sipPassword() : std::string(), sipServerAddress(), info ? info->displayName() : std::string(),
        foundation::asciiLowercased(protocolType()));
}

void CloudManager::configureProxyConfigWithUserName(const std::string& userName, const std::string& password,
    const std::string& server, const std::string& displayName, const std::string&)
{
    // All four values are needed; an empty display name alone is enough to raise the alert.
    if (!userName.empty() && !password.empty() && !server.empty() && !displayName.empty()) {
        updateCallSpeed();
        return;
    }
    QNLogWrapper::logError("The account's SIP information is incomplete; it cannot register");
    // This can be reached from the worker that fetches the profile, and an alert has to be shown
    // from the main thread.
    foundation::dispatchMain([] {
        if (auto host = CloudManagerHost::installed())
            host->showAlert(std::string(kSipUserInfoIncompleteMessage));
    });
}

void CloudManager::updateCallSpeed()
{
    std::shared_ptr<LoginInfo> held;
    {
        std::lock_guard lock(mutex_);
        held = currentLoginInfo_;
    }
    if (!held || !held->isLogined())
        return;
    // Status 2 selects the Wi-Fi item; any other status, 0 included, selects the 4G one.
    DBManager::sharedInstance()->getInformationItem(networkStatus() == 2 ? "CALL_SPEED_WIFI" : "CALL_SPEED_4G");
}

// --- Server information ---

std::optional<std::string> CloudManager::getDrbVersion()
{
    // None stands both for a failed request and for a reply without a version, so listeners cannot
    // tell the two apart.
    const Reply reply = send(Method::Get, urlBaseV2() + "systemInfo?token=" + percentEncoded(token()));
    if (!reply.succeeded())
        return std::nullopt;
    return text(reply.body, "drbVersion");
}

void CloudManager::asyncGetDrbVersion()
{
    // The first function does the blocking request, and the second hands its result to each
    // listener. Capturing self keeps the manager alive until the request is done.
    async([self = shared_from_this()] { return self->getDrbVersion(); },
        [](CloudManagerDelegate& listener, const std::optional<std::string>& version) {
            listener.didGetDrbVersion(version);
        });
}

std::shared_ptr<AppVersionInfo> CloudManager::getAppVersionInfo()
{
    std::string url = urlBaseV2() + "latestAppVersion?appType=iPhone";
    // The language parameter is left out altogether when no preferred language is known.
    if (auto language = PublicUtil::getPreferredLanguage())
        url += "&appLanguage=" + percentEncoded(*language);
    const Reply reply = send(Method::Get, url);
    if (!reply.succeeded() || !reply.body.is_object())
        return nullptr;
    auto info = AppVersionInfo::createModelFromDic(reply.body);
    // The description is set separately, and only when the reply has it as a text or an integer;
    // otherwise the model keeps what it was created with.
    if (auto description = text(reply.body, "description"))
        info->setDesc(*description);
    return info;
}

void CloudManager::asyncGetAppVersionInfo()
{
    // A failed query is reported too: listeners then receive a null info and must test for it.
    async([self = shared_from_this()] { return self->getAppVersionInfo(); },
        [](CloudManagerDelegate& listener, const std::shared_ptr<AppVersionInfo>& info) {
            listener.didGetAppVersionInfo(info);
        });
}
