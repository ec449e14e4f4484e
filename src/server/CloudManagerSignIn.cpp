// The capability query, the REST sign-in and its resumption, the device registration, the
// in-call control query and the sign-out.
#include "server/CloudManager.h"

#include "components/AccountPassword.h"
#include "components/ClientState.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/Helper.h"
#include "components/ItemModel.h"
#include "components/KeyChainItemWrapper.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/ServerDirectory.h"
#include "components/User.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NetworkInterfaces.h"
#include "platform/foundation/UserDefaults.h"
#include "server/AES128Encrypt.h"
#include "server/CMError.h"
#include "server/CloudManagerHost.h"
#include "zrsdk/ZREngineObj.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>

namespace {

using json = nlohmann::json;

// The engine signs in this long after a REST sign-in.
constexpr double kEngineSignInDelay = 0.3;

// These three codes are compared with the code of a refused sign-in. They reach the listeners as a
// sign-off only while the held record still counts as signed in.
constexpr int64_t kWrongPasswordCode = 2001;
constexpr int64_t kDisabledAccountCode = 2010;
constexpr int64_t kExpiredAccountCode = 2020;

// Reads leniently: a missing key, a null or a number gives an empty text, where a bare
// get<std::string>() would throw on the wrong kind.
std::string textOf(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The port's integer value; 0 for none or for a text that is no number.
int32_t portNumber(const std::string& text)
{
    int32_t value = 0;
    // from_chars stops at the first character it cannot use, so the end must be checked as well:
    // "5060" gives 5060, while "5060x", " 5060", an empty text and a number too large for int32_t
    // give 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Null both when no host is installed and when the host has no engine, so callers must test the
// result.
std::shared_ptr<ZREngineObj> hostEngine()
{
    auto host = CloudManagerHost::installed();
    return host ? host->engine() : nullptr;
}

std::string defaultsText(const char* key)
{
    return foundation::UserDefaults::standard().string(key).value_or(std::string());
}

} // namespace

// --- Shared helpers of the sign-in, users and contacts operations ---

std::string CloudManager::tokenQuery() const
{
    // The token is percent-encoded because a character such as & or + would otherwise split or
    // change the query.
    return "token=" + percentEncoded(token());
}

// Copy on write: the change goes to a copy that then replaces the held record, so whoever already
// holds the old pointer never sees it move. The callback runs with mutex_ held and should touch
// only the record it is given. False means that no record is held.
bool CloudManager::updateHeldLoginInfo(const std::function<void(LoginInfo&)>& change)
{
    std::lock_guard lock(mutex_);
    if (!currentLoginInfo_)
        return false;
    auto updated = std::make_shared<LoginInfo>(*currentLoginInfo_);
    change(*updated);
    currentLoginInfo_ = std::move(updated);
    return true;
}

// The held record is preferred and the stored row is the fallback. Either way the caller may
// change the result freely without affecting the session; it must expect null when there is
// neither.
std::shared_ptr<LoginInfo> CloudManager::loginInfoCopy() const
{
    {
        // The lock ends with this block, so the database read below does not keep other users of
        // mutex_ waiting.
        std::lock_guard lock(mutex_);
        if (currentLoginInfo_)
            return std::make_shared<LoginInfo>(*currentLoginInfo_);
    }
    // A stored row is read afresh: it is this caller's own object already.
    return DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
}

// Replaces the whole table content with this one record. The commit is reached only when both the
// cleaning and the saving succeeded.
bool CloudManager::storeLoginInfo(const LoginInfo& info)
{
    auto db = DBManager::sharedInstance();
    DBManager::Transaction transaction(*db, LoginInfo::modelClass());
    return db->cleanTableData<LoginInfo>() && db->saveData(info) && transaction.commit();
}

// --- Capability query ---

json CloudManager::asyncNeedAES(const std::string& server)
{
    // The address is switched before the query and stays switched even when the query fails.
    setServerAddress(server);
    const Reply reply = send(Method::Get, urlBaseV2() + "license");
    if (reply.succeeded() && reply.body.is_object())
        return reply.body;
    // This makes a JSON null, not a null pointer: callers test is_null() to detect a failed
    // request or a body that is no object.
    return nullptr;
}

// --- REST sign-in ---

std::shared_ptr<LoginInfo> CloudManager::loginWithAccount(const std::string& account, const std::string& password,
    const std::string& server, std::shared_ptr<CMError>* error, bool withEncryption)
{
    auto engine = hostEngine();
    // The engine is required only when it has to encode the password. With withEncryption set, the
    // REST sign-in works without an engine, and the engine sign-in at the end is skipped.
    if (!engine && !withEncryption) {
        QNLogWrapper::logError("No engine to encode the password with; the sign-in was not sent");
        return nullptr;
    }
    const std::optional<std::string> encoded
        = withEncryption ? AES128Encrypt::AES128Encrypt(password) : std::optional(engine->encryptPassword(password));
    // Like the return above, this leaves *error untouched and tells no listener; the caller sees
    // only the null record.
    if (!encoded) {
        QNLogWrapper::logError("The password could not be encoded for the server; the sign-in was not sent");
        return nullptr;
    }
    const json body = {
        { "account", account },
        { "password", *encoded },
        { "language", PublicUtil::getPreferredLanguage().value_or(std::string()) },
    };
    setServerAddress(server);
    Reply reply = send(Method::Put, urlBaseV2() + "login", body);

    std::shared_ptr<LoginInfo> record;
    std::string newToken;
    if (reply.succeededWithBody() && reply.body.is_object()) {
        auto profile = reply.body.find("profile");
        if (profile != reply.body.end())
            record = LoginInfo::createModelFromDic(*profile);
        newToken = textOf(reply.body, "token");
        // An answer that names no account or gives no token is no sign-in.
        if (!record || record->accountId() <= 0 || newToken.empty()) {
            QNLogWrapper::logError("The server's sign-in answer names no account or gives no token");
            record.reset();
            // Dropping the reply also drops its status and code, so the failure branch below does
            // not take a useless answer for a refusal.
            reply = Reply {};
        }
    }

    if (!record) {
        std::shared_ptr<LoginInfo> held;
        {
            // Only the pointer is taken under the lock; the listeners below are notified after it
            // is released.
            std::lock_guard lock(mutex_);
            held = currentLoginInfo_;
        }
        const bool heldSignedIn = held && held->isLogined();
        // With no HTTP status there is nothing to build an error from: listeners get httpFailed(0)
        // and *error stays as it was.
        if (reply.status == 0) {
            notifyDelegates([](CloudManagerDelegate& listener) { listener.httpFailed(0); });
            return nullptr;
        }
        const int64_t code = reply.errorCode();
        // A disabled or expired account ends the held session whether or not the caller asked for
        // an error. A wrong password does so only when error is given: code 2001 with a null error
        // pointer notifies nobody, code 2010 still does.
        if ((code == kDisabledAccountCode || code == kExpiredAccountCode) && heldSignedIn)
            notifyDelegates([](CloudManagerDelegate& listener) { listener.didLogoffWithSuccess(); });
        if (error) {
            if (code == kWrongPasswordCode && heldSignedIn)
                notifyDelegates([](CloudManagerDelegate& listener) { listener.didLogoffWithSuccess(); });
            *error = CMError::errorWithHttpStatus(reply.status, code, reply.errorInfo().value_or(std::string()));
        }
        return nullptr;
    }

    // The record is not shared yet, so it can be filled in here without mutex_. It must be
    // complete before setCurrentLoginInfo publishes it.
    record->setToken(newToken);
    record->setIsLogined(true);
    record->setServer(server);
    auto terminal = reply.body.find("terminalProfile");
    // A key missing inside the object becomes an empty text. Only when the whole object is missing
    // does the server type fall back to "DRB".
    if (terminal != reply.body.end() && terminal->is_object()) {
        record->setAppServerType(textOf(*terminal, "appServerType"));
        record->setUrlSuffixForPC(textOf(*terminal, "urlSuffixForPC"));
        record->setUrlSuffixForMobile(textOf(*terminal, "urlSuffixForMobile"));
        record->setQos_DSCP(textOf(*terminal, "qos_DSCP"));
    } else {
        record->setAppServerType("DRB");
        record->setUrlSuffixForPC("");
        record->setUrlSuffixForMobile("");
    }
    record->setAccount(account);
    // The clear password lives in the account's keychain item only; the record keeps none.
    record->setPassword(std::string());
    // The account id is the key of the item; it was checked above to be greater than 0.
    AccountPassword::store(record->accountId(), password);

    // The token must be set before the device update is queued, because that task reads it when it
    // runs.
    setToken(newToken);
    setCurrentLoginInfo(record);
    asyncUpdateDeviceInfo();
    ClientState::setIsClickLoginBtn(false);

    auto db = DBManager::sharedInstance();
    // The old row has to be read before storeLoginInfo replaces it; afterwards the ids would be
    // equal and a change of account would go unnoticed.
    auto stored = db->loadTableFirstData<LoginInfo>();
    const bool accountChanged = !stored || stored->accountId() != record->accountId();
    if (accountChanged) {
        // The cached contacts and users belong to the previous account. A repeated sign-in to the
        // same account keeps them.
        setCacheContacts(std::nullopt);
        setCacheUsers(std::nullopt);
    }
    if (!storeLoginInfo(*record))
        QNLogWrapper::logError("sign-in: the account record was not stored");
    // The next per-account access opens the new account's file, not the previous one's.
    if (accountChanged)
        db->enterLogoffState();

    auto host = CloudManagerHost::installed();
    const int32_t port = portNumber(host ? host->signInPort() : std::string());
    // Everything is captured by value because this function has returned by the time the call
    // runs. The returned record therefore says nothing about the engine's own sign-in.
    if (engine)
        foundation::dispatchMainAfter(kEngineSignInDelay,
            [engine, server, port, account, encoded = *encoded] { engine->avlogin(server, port, account, encoded); });
    return record;
}

void CloudManager::asyncLoginWithAccount(
    const std::string& account, const std::string& password, const std::string& server, bool withEncryption)
{
    {
        // Tested and set together, so that two quick calls cannot both start a sign-in.
        std::lock_guard lock(mutex_);
        // A call made during a running sign-in is dropped without a notification of its own;
        // listeners hear only the outcome of the first.
        if (isAsyncLoggingIn_)
            return;
        isAsyncLoggingIn_ = true;
    }
    auto self = shared_from_this();
    foundation::dispatchGlobal([self, account, password, server, withEncryption] {
        std::shared_ptr<CMError> error;
        auto info = self->loginWithAccount(account, password, server, &error, withEncryption);
        // Cleared before the listeners are told, so one of them can start another sign-in from its
        // handler. Each early return of loginWithAccount comes through here too, so the flag does
        // not stay set.
        self->setIsAsyncLoggingIn(false);
        self->notifyDelegates(
            [info, error](CloudManagerDelegate& listener) { listener.didLoginWithAccount(info, error); });
    });
}

// Resumes a session from a saved record without a sign-in request: server and token come from the
// record, and they are set before the device update that uses them is queued. A null record
// changes nothing.
void CloudManager::loginWithPrevLoginInfo(const std::shared_ptr<LoginInfo>& info)
{
    if (!info)
        return;
    setServerAddress(info->server());
    setToken(info->token());
    setCurrentLoginInfo(info);
    asyncUpdateDeviceInfo();
    ClientState::setLastModifiedTime(0);
    foundation::dispatchGlobal([] {
        // The registration timer belongs to the main run loop: a worker thread's loop never
        // runs, so its timer would never fire.
        foundation::dispatchMain([] {
            if (auto host = CloudManagerHost::installed())
                host->beginRegister();
        });
        ItemModel::getContacts();
    });
    foundation::dispatchGlobal([] { ItemModel::getUsers(); });
}

// --- Device registration ---

json CloudManager::deviceInfo() const
{
    const std::string deviceToken = defaultsText("device_token");
    std::string serial = defaultsText("device_sn");
    // The serial falls back in steps: the stored default, then the keychain, then the push token.
    // With the first two empty, deviceSN equals deviceToken.
    if (serial.empty())
        serial = KeyChainItemWrapper::getKeychain();
    if (serial.empty())
        serial = deviceToken;
    return {
        { "platform", "iOS" },
        { "deviceToken", deviceToken },
        { "deviceVoipToken", defaultsText("voip_token") },
        { "deviceSN", serial },
        { "deviceName", foundation::Device::current().name() },
        { "description", "" },
        { "language", PublicUtil::getPreferredLanguage().value_or(std::string()) },
        { "brand", Helper::getDeviceName() },
        { "appVersion", foundation::Bundle::main().infoString("CFBundleVersion") },
        { "osVersion", Helper::getIOSVersion() },
        { "ipAddress", getIPAddress() },
    };
}

void CloudManager::asyncUpdateDeviceInfo()
{
    // URL and body are built inside the task, so they use the token and address held when it runs,
    // not when it was queued. The reply is dropped, so a failed update goes unreported.
    auto self = shared_from_this();
    foundation::dispatchGlobal(
        [self] { send(Method::Post, self->urlBaseV2() + "terminals?" + self->tokenQuery(), self->deviceInfo()); });
}

void CloudManager::_operationsAfterLogin()
{
    asyncUpdateDeviceInfo();
}

std::string CloudManager::getIPAddress() const
{
    return getIPAddress(foundation::NetworkInterfaces::addresses());
}

// Only IPv4 entries of the two named interfaces count, and the last match wins: with en0 listed
// before pdp_ip0, the address of pdp_ip0 is returned. Without a match the result is empty.
std::string CloudManager::getIPAddress(const std::vector<foundation::InterfaceAddress>& addresses)
{
    std::string chosen;
    for (const auto& address : addresses) {
        if (address.family == AF_INET && (address.name == "en0" || address.name == "pdp_ip0"))
            chosen = address.address;
    }
    return chosen;
}

// --- In-call control query ---

json CloudManager::ongoingmeetings(const std::string& numericId, const std::string& token)
{
    // Uses the token it is given, not the one the manager holds.
    const Reply reply = send(Method::Get,
        urlBaseV2() + "ongoingmeetings/controllable?numericId=" + percentEncoded(numericId)
            + "&token=" + percentEncoded(token));
    if (reply.succeeded() && reply.body.is_object())
        return reply.body;
    return nullptr;
}

// --- Sign-out ---

bool CloudManager::logoff()
{
    std::shared_ptr<LoginInfo> held;
    {
        std::lock_guard lock(mutex_);
        held = currentLoginInfo_;
    }
    return logoffSession(held, token());
}

// Ends the session named by sessionToken, which need not be the manager's current one. A null held
// record skips the local part, as asyncLogoff wants after doing that part itself.
bool CloudManager::logoffSession(const std::shared_ptr<LoginInfo>& held, const std::string& sessionToken)
{
    if (held) {
        auto record = std::make_shared<LoginInfo>(*held);
        record->setIsLogined(false);
        {
            std::lock_guard lock(mutex_);
            // The pointers are compared so that a record put in place since held was read is not
            // overwritten by the signed-out copy.
            if (currentLoginInfo_ == held)
                currentLoginInfo_ = record;
        }
        DBManager::sharedInstance()->saveData(*record);
    }
    const Reply reply = send(Method::Put, urlBaseV2() + "logout?token=" + percentEncoded(sessionToken));
    const bool accepted = reply.succeededWithBody();
    {
        std::lock_guard lock(mutex_);
        // Only the session that was ended loses its token: a sign-in that came meanwhile
        // keeps its own.
        if (accepted && token_.value_or(std::string()) == sessionToken)
            token_ = std::string();
        // The SIP address, like the directory cache below, is dropped even when the server did not
        // accept the sign-out.
        sipServerAddress_.reset();
    }
    DirectoryCache::clear();
    return accepted;
}

// Ends the session locally at once and leaves the server request to a worker. Listeners hear of
// the sign-off before the server has answered, and its answer is not passed on.
void CloudManager::asyncLogoff()
{
    auto host = CloudManagerHost::installed();
    if (host)
        host->setIsLogOff(false);
    // This must precede the clearing of the held record, which loginInfoCopy prefers over the
    // stored row.
    if (auto record = loginInfoCopy()) {
        record->setIsLogined(false);
        storeLoginInfo(*record);
    }
    // The next sign-in starts from what it is given, not from the record just ended.
    setCurrentLoginInfo(nullptr);
    forgetStoredReading();
    // Taken now, because a new sign-in could have replaced the token by the time the worker runs.
    const std::string sessionToken = token();
    if (auto engine = host ? host->engine() : nullptr)
        engine->avlogout();
    notifyDelegates([](CloudManagerDelegate& listener) { listener.didLogoffWithSuccess(); });
    auto self = shared_from_this();
    foundation::dispatchGlobal([self, sessionToken] {
        self->timerInvalidate();
        self->logoffSession(nullptr, sessionToken);
    });
}
