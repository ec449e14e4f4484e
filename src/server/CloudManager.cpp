/*
 * Keeps the session with the conferencing server, builds request addresses from it, sends requests
 * through HttpUtil and passes results and failures to listeners. Values set in memory come first;
 * several fall back to the stored LoginInfo. mutex_ guards the session values and timer slots,
 * delegatesMutex_ the listener list, and listeners are called from the main queue with neither
 * held. The whiteboard calls depend on access data that getLoginAcsInfo fetches or setAcsInfo
 * supplies, and do nothing without it.
 */
#include "server/CloudManager.h"

#include "components/AcsInfo.h"
#include "components/Contact.h"
#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/Installed.h"
#include "components/QNLogWrapper.h"
#include "components/ServerDirectory.h"
#include "components/User.h"
#include "components/WhiteBoardStatus.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Image.h"
#include "server/CloudManagerHost.h"
#include "server/HttpUtil.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

using json = nlohmann::json;

constexpr const char* kDefaultWhiteboardEdgePort = "3001";
constexpr double kBackgroundQuality = 0.75;
constexpr const char* kBackgroundPart = "background.jpg";

// The whole text must be a number from 1 to 65535. "70000" passes the length test but fails the
// range, "80x" leaves a byte unread, and "+80" is refused because from_chars takes no plus sign.
// Five characters at most also keep the value within an int.
bool isPort(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 65535;
}

// The parameter is unsigned because isalnum is undefined for negative values, which bytes from
// 0x80 up would be as signed chars. "/", "?", "@" and spaces are refused, so an accepted name
// cannot run on into another part of a URL.
bool isHostNameByte(unsigned char c)
{
    // Letters, digits, "-", "." and "_", and the bytes of non-ASCII (international) names.
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c >= 0x80;
}

// The leading integer of a text, as the platform's integer reading of a text gives it.
int64_t leadingInteger(const std::string& text)
{
    size_t i = text.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return 0;
    int64_t value = 0;
    const char* begin = text.data() + i;
    // from_chars accepts a minus but no plus, so the plus is stepped over: " +12x" gives 12.
    // Without digits, or with more than an int64_t can hold, value keeps its 0.
    if (*begin == '+')
        ++begin;
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

// The server client as the utilities' directory.
class Directory : public ServerDirectory {
public:
    // Each call asks for the shared instance anew. Holding it from construction would not work,
    // since this object is made while that instance is still being set up.
    std::string rootHttpsUrlBase() const override { return CloudManager::sharedInstance()->rootHttpsUrlBase(); }
    std::string rootUrlBase() const override { return CloudManager::sharedInstance()->rootUrlBase(); }
    ModelsOrNone<Contact> getContacts() override { return CloudManager::sharedInstance()->getContacts(); }
    void asyncGetContacts() override { CloudManager::sharedInstance()->asyncGetContacts(); }
    void asyncGetUsers() override { CloudManager::sharedInstance()->asyncGetUsers(0); }
    ModelsOrNone<Group> getGroups() override { return CloudManager::sharedInstance()->getGroups(); }
};

} // namespace

std::shared_ptr<CloudManagerHost> CloudManagerHost::installed()
{
    return Installed<CloudManagerHost>::get();
}

void CloudManagerHost::install(std::shared_ptr<CloudManagerHost> host)
{
    Installed<CloudManagerHost>::set(std::move(host));
}

// --- Reply ---

std::optional<std::string> CloudManager::Reply::errorInfo() const
{
    if (!body.is_object())
        return std::nullopt;
    auto it = body.find("errorInfo");
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

int64_t CloudManager::Reply::errorCode() const
{
    if (!body.is_object())
        return 0;
    auto it = body.find("errorCode");
    if (it == body.end())
        return 0;
    // The server's code may be a number or a text, so 12 and "12" read alike. Other types count as
    // 0, the same as an absent code.
    if (it->is_number())
        return foundation::integerOf<int64_t>(*it);
    if (it->is_string())
        return leadingInteger(it->get<std::string>());
    return 0;
}

// --- The shared instance ---

CloudManager::CloudManager() = default;

std::shared_ptr<CloudManager> CloudManager::sharedInstance()
{
    // Made once, on first use, and never destroyed: worker tasks may still reach it at exit.
    static auto* instance = [] {
        // The shared_ptr itself is on the heap and never deleted, so no static destructor releases
        // the instance. The static's initialisation runs once even when several threads arrive
        // together, and the directory is installed before any of them gets the instance.
        auto* made = new std::shared_ptr<CloudManager>(std::make_shared<CloudManager>());
        ServerDirectory::install(std::make_shared<Directory>());
        return made;
    }();
    return *instance;
}

void CloudManager::resetForTesting()
{
    // Called before mutex_ is taken. The two locks below are likewise taken one after the other,
    // not nested.
    forgetStoredReading();
    {
        std::lock_guard lock(mutex_);
        currentLoginInfo_.reset();
        networkType_ = 0;
        serverAddress_.reset();
        token_.reset();
        isAsyncLoggingIn_ = false;
        acsInfo_.reset();
        protocolType_.reset();
        sendFetchConferencesTimer_.reset();
        refreshContactTimer_.reset();
        sipServerAddress_.reset();
        sipServerNetWork_.reset();
        whiteboardEdgePort_.reset();
    }
    DirectoryCache::clear();
    std::lock_guard lock(delegatesMutex_);
    delegates_.clear();
}

// --- Sign-in state ---

std::shared_ptr<LoginInfo> CloudManager::currentLoginInfo() const
{
    {
        std::lock_guard lock(mutex_);
        if (currentLoginInfo_)
            return currentLoginInfo_;
    }
    // Reached when no record is held in memory, also after one was set to null. The lock is
    // already released, so the database read does not block other callers, and the loaded row is
    // not kept: each such call loads again.
    return DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
}

void CloudManager::setCurrentLoginInfo(std::shared_ptr<LoginInfo> info)
{
    std::lock_guard lock(mutex_);
    currentLoginInfo_ = std::move(info);
}

int64_t CloudManager::networkType() const
{
    std::lock_guard lock(mutex_);
    return networkType_;
}

void CloudManager::setNetworkType(int64_t type)
{
    {
        std::lock_guard lock(mutex_);
        networkType_ = type;
    }
    // Queued after the block above has released mutex_, so a listener reacting to the news finds
    // the new type in place and the lock free.
    notifyDelegates([](CloudManagerDelegate& listener) { listener.didUpdateNetworkStatus(); });
}

std::string CloudManager::serverAddress() const
{
    {
        std::lock_guard lock(mutex_);
        // Being set is what counts, not the content: an empty address that was set hides the
        // stored one.
        if (serverAddress_)
            return *serverAddress_;
    }
    // currentLoginInfo takes mutex_ itself, so the lock above has to be released first.
    auto info = currentLoginInfo();
    return info ? info->server() : std::string();
}

void CloudManager::setServerAddress(std::string address)
{
    std::lock_guard lock(mutex_);
    serverAddress_ = std::move(address);
}

std::string CloudManager::token() const
{
    {
        std::lock_guard lock(mutex_);
        // The test is on the held server address: once a server is chosen, only the token
        // given for it counts.
        if (serverAddress_)
            return token_.value_or(std::string());
    }
    // Without a chosen server, address and token both come from the same stored record. A token
    // given through setToken alone is not consulted here.
    auto info = currentLoginInfo();
    return info ? info->token() : std::string();
}

void CloudManager::setToken(std::string token)
{
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

bool CloudManager::isAsyncLoggingIn() const
{
    std::lock_guard lock(mutex_);
    return isAsyncLoggingIn_;
}

void CloudManager::setIsAsyncLoggingIn(bool value)
{
    std::lock_guard lock(mutex_);
    isAsyncLoggingIn_ = value;
}

std::shared_ptr<AcsInfo> CloudManager::acsInfo() const
{
    std::lock_guard lock(mutex_);
    return acsInfo_;
}

void CloudManager::setAcsInfo(std::shared_ptr<AcsInfo> info)
{
    std::lock_guard lock(mutex_);
    acsInfo_ = std::move(info);
}

std::string CloudManager::protocolType() const
{
    std::lock_guard lock(mutex_);
    // Unset and empty both mean TCP, so callers always get a usable name.
    if (!protocolType_ || protocolType_->empty())
        return "TCP";
    return *protocolType_;
}

void CloudManager::setProtocolType(std::string type)
{
    std::lock_guard lock(mutex_);
    protocolType_ = std::move(type);
}

std::string CloudManager::sipServerAddress() const
{
    {
        std::lock_guard lock(mutex_);
        // An empty text that was set is returned as it is; only nullopt, passed to the setter,
        // brings back the stored address.
        if (sipServerAddress_)
            return *sipServerAddress_;
    }
    auto info = currentLoginInfo();
    return info ? info->sipServerAddress() : std::string();
}

void CloudManager::setSipServerAddress(std::optional<std::string> address)
{
    std::lock_guard lock(mutex_);
    sipServerAddress_ = std::move(address);
}

std::optional<std::string> CloudManager::sipServerNetWork() const
{
    std::lock_guard lock(mutex_);
    return sipServerNetWork_;
}

void CloudManager::setSipServerNetWork(std::optional<std::string> network)
{
    std::lock_guard lock(mutex_);
    sipServerNetWork_ = std::move(network);
}

ModelsOrNone<Contact> CloudManager::cacheContacts() const
{
    // The cached lists live in DirectoryCache and not in this object, so mutex_ plays no part in
    // reading or replacing them.
    return DirectoryCache::contacts();
}

void CloudManager::setCacheContacts(ModelsOrNone<Contact> contacts)
{
    DirectoryCache::setContacts(std::move(contacts));
}

ModelsOrNone<User> CloudManager::cacheUsers() const
{
    return DirectoryCache::users();
}

void CloudManager::setCacheUsers(ModelsOrNone<User> users)
{
    DirectoryCache::setUsers(std::move(users));
}

// --- URL bases ---

bool CloudManager::isValidServerAddress(const std::string& address, bool allowPort)
{
    if (address.empty())
        return false;
    std::string_view rest(address);
    // Brackets enclose an IPv6 address, whose own colons would otherwise look like the start of a
    // port. In "[::1]:8443" the closing bracket is at 4, the inside is "::1" and ":8443" remains
    // for the port test. Only the characters inside are checked, not the grouping.
    if (rest.front() == '[') {
        size_t close = rest.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        std::string_view inside = rest.substr(1, close - 1);
        if (!std::all_of(
                inside.begin(), inside.end(), [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }))
            return false;
        rest.remove_prefix(close + 1);
        if (rest.empty())
            return true;
        return allowPort && rest.front() == ':' && isPort(rest.substr(1));
    }
    // Without brackets the first colon ends the host. "host:443" splits into "host" and "443";
    // "fe80::1" leaves ":1" as its port and is refused, as is an address with a scheme in front,
    // whose port would begin with slashes.
    size_t colon = rest.find(':');
    std::string_view host = rest.substr(0, colon);
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostNameByte))
        return false;
    if (colon == std::string_view::npos)
        return true;
    return allowPort && isPort(rest.substr(colon + 1));
}

// Encodes one piece of a path or query, not a whole URL: a "/" in the text becomes "%2F" and a
// space "%20". It works byte by byte, so a UTF-8 "ü" gives "%C3%BC". Dots stay as they are in
// "v1.2", while ".." becomes "%2E%2E". Encoding a text twice would encode its percent signs too.
std::string CloudManager::percentEncoded(const std::string& text)
{
    static const char* kHex = "0123456789ABCDEF";
    // A piece of only dots would be taken as a step in the path ("..", one up).
    const bool dotsOnly = text == "." || text == "..";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || (c == '.' && !dotsOnly) || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0f]);
        }
    }
    return out;
}

// Every base below goes through here. An address that fails the check yields an empty host, so the
// URL built from it has no server to reach and the request fails instead of going to a misread
// one.
std::string CloudManager::hostForUrl() const
{
    std::string address = serverAddress();
    if (isValidServerAddress(address))
        return address;
    // The text itself stays out of the log: a mistyped address may carry a password.
    QNLogWrapper::logError(address.empty() ? "No server address is set; requests to the server will fail"
                                           : "The server address is not a host or host:port; requests to the "
                                             "server will fail");
    return std::string();
}

std::string CloudManager::urlBaseV2() const
{
    return "https://" + hostForUrl() + "/api/rest/v2.0/";
}

std::string CloudManager::urlBase() const
{
    return urlBaseV2();
}

std::string CloudManager::rootHttpsUrlBase() const
{
    return "https://" + hostForUrl();
}

std::string CloudManager::rootUrlBase() const
{
    // Both root bases are HTTPS; the name without it gives no plain HTTP address.
    return rootHttpsUrlBase();
}

// --- Listener registry ---

void CloudManager::addDelegate(const std::shared_ptr<CloudManagerDelegate>& listener)
{
    if (!listener)
        return;
    std::lock_guard lock(delegatesMutex_);
    // Entries of listeners that no longer exist are dropped on each addition, which keeps the list
    // from growing with them. Duplicates are not looked for: a listener added twice is called
    // twice for each notice.
    std::erase_if(delegates_, [](const std::weak_ptr<CloudManagerDelegate>& weak) { return weak.expired(); });
    delegates_.push_back(listener);
}

void CloudManager::removeDelegate(const CloudManagerDelegate* listener)
{
    std::lock_guard lock(delegatesMutex_);
    // The given pointer is only compared, never followed. A listener may thus remove itself from
    // its destructor: its weak reference has expired by then, and the entry goes as a dead one.
    // All registrations of the same listener go together.
    std::erase_if(delegates_, [listener](const std::weak_ptr<CloudManagerDelegate>& weak) {
        auto alive = weak.lock();
        return !alive || alive.get() == listener;
    });
}

void CloudManager::notifyDelegates(std::function<void(CloudManagerDelegate&)> call)
{
    // One shared copy of the call serves all queued items, however many listeners there are. What
    // it captures must stay valid until the main queue runs it, so callers capture values and not
    // references to their locals. Removing a listener does not withdraw items already queued for
    // it.
    auto shared = std::make_shared<const std::function<void(CloudManagerDelegate&)>>(std::move(call));
    std::lock_guard lock(delegatesMutex_);
    // One queued item per registration, in order; the main queue keeps that order. A
    // listener that is gone when its item runs is skipped.
    for (const auto& weak : delegates_) {
        foundation::dispatchMain([weak, shared] {
            if (auto listener = weak.lock())
                (*shared)(*listener);
        });
    }
}

// --- Status setters ---

void CloudManager::setServerStatus(int64_t status)
{
    notifyDelegates([status](CloudManagerDelegate& listener) { listener.didUpdateServerStatus(status); });
}

void CloudManager::setRegisterStatus(int64_t)
{
    // The number is not passed on; listeners learn only that there is news about the registration.
    notifyDelegates([](CloudManagerDelegate& listener) { listener.didUpdateRegisterStatus(); });
}

// --- Timer slots ---

std::shared_ptr<foundation::Timer> CloudManager::sendFetchConferencesTimer() const
{
    std::lock_guard lock(mutex_);
    return sendFetchConferencesTimer_;
}

void CloudManager::setSendFetchConferencesTimer(std::shared_ptr<foundation::Timer> timer)
{
    std::lock_guard lock(mutex_);
    sendFetchConferencesTimer_ = std::move(timer);
}

std::shared_ptr<foundation::Timer> CloudManager::refreshContactTimer() const
{
    std::lock_guard lock(mutex_);
    return refreshContactTimer_;
}

void CloudManager::setRefreshContactTimer(std::shared_ptr<foundation::Timer> timer)
{
    std::lock_guard lock(mutex_);
    refreshContactTimer_ = std::move(timer);
}

void CloudManager::closeTimer(const std::shared_ptr<foundation::Timer>& timer)
{
    // A null or already invalid timer is accepted, so closing twice does no harm.
    if (timer && timer->isValid())
        timer->invalidate();
}

void CloudManager::closeAllTimer()
{
    // The getters return copies of the pointers, so mutex_ is free while the timers are
    // invalidated. The slots are emptied last, because the timers could not be reached through
    // them afterwards. Invalidation happens on the calling thread, unlike in timerInvalidate.
    closeTimer(sendFetchConferencesTimer());
    closeTimer(refreshContactTimer());
    setAllTimerToNil();
}

void CloudManager::setAllTimerToNil()
{
    std::lock_guard lock(mutex_);
    sendFetchConferencesTimer_.reset();
    refreshContactTimer_.reset();
}

void CloudManager::timerInvalidate()
{
    std::shared_ptr<foundation::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        // Taking the timer out under the lock gives it to one caller only: a second call finds the
        // slot empty and returns. The contact timer is left running.
        timer = std::move(sendFetchConferencesTimer_);
        sendFetchConferencesTimer_.reset();
    }
    if (!timer || !timer->isValid())
        return;
    if (foundation::RunLoop::isMainThread())
        timer->invalidate();
    else
        foundation::dispatchMain([timer] { timer->invalidate(); });
}

// --- The pattern of every operation ---

namespace {

// One value per thread, so requests running side by side do not overwrite each other's status. It
// has to be read on the thread that sent the request, before that thread sends another.
thread_local int32_t tLastReplyStatus = 0;

} // namespace

int32_t CloudManager::lastReplyStatus()
{
    return tLastReplyStatus;
}

void CloudManager::resetLastReplyStatus()
{
    tLastReplyStatus = 0;
}

void CloudManager::setLastReplyStatus(int32_t status)
{
    tLastReplyStatus = status;
}

CloudManager::Reply CloudManager::send(Method method, const std::string& url, const json& parameter)
{
    Reply reply;
    switch (method) {
    case Method::Get:
        reply.body = HttpUtil::httpsGet(url, {}, parameter, reply.status);
        break;
    case Method::Post:
        reply.body = HttpUtil::httpsPost(url, {}, parameter, reply.status);
        break;
    case Method::Put:
        reply.body = HttpUtil::httpsPut(url, {}, parameter, reply.status);
        break;
    case Method::Delete:
        reply.body = HttpUtil::httpsDelete(url, {}, parameter, reply.status);
        break;
    }
    // Recorded for success and failure alike. The whiteboard operations below call HttpUtil
    // directly and leave this value as it was.
    tLastReplyStatus = reply.status;
    return reply;
}

std::optional<std::string> CloudManager::reportFailure(const Reply& reply)
{
    std::optional<std::string> message = reply.errorInfo();
    const int32_t status = reply.status;
    // Listeners first hear the transport's status. A token failure adds a second notice with
    // kTokenFailureCode, queued behind the first, and its fixed message replaces the server's
    // text. For other failures the result is the reply's errorInfo, or nullopt when it has none.
    notifyDelegates([status](CloudManagerDelegate& listener) { listener.httpFailed(status); });
    if (reply.isTokenFailure()) {
        notifyDelegates([](CloudManagerDelegate& listener) { listener.httpFailed(kTokenFailureCode); });
        message = kTokenFailureMessage;
    }
    return message;
}

bool CloudManager::reportTokenFailure(const Reply& reply)
{
    // For operations that keep other failures to themselves: nothing is sent unless the token was
    // refused, and the result tells the caller whether that was so.
    if (!reply.isTokenFailure())
        return false;
    notifyDelegates([](CloudManagerDelegate& listener) { listener.httpFailed(kTokenFailureCode); });
    return true;
}

// --- Whiteboard ---

std::string CloudManager::whiteboardEdgePort() const
{
    std::lock_guard lock(mutex_);
    // The port is stored as given; whether it is a valid one is tested when whiteboardEdgeRoot
    // uses it.
    return whiteboardEdgePort_.value_or(kDefaultWhiteboardEdgePort);
}

void CloudManager::setWhiteboardEdgePort(std::string port)
{
    std::lock_guard lock(mutex_);
    whiteboardEdgePort_ = std::move(port);
}

std::shared_ptr<AcsInfo> CloudManager::getLoginAcsInfo(const std::string& room)
{
    // Without a server there is nothing to ask, and access data already held stays untouched.
    if (serverAddress().empty())
        return nullptr;
    Reply reply;
    reply.body = HttpUtil::httpsGet(
        urlBaseV2() + "acsToken?confNumericId=" + percentEncoded(room) + "&token=" + percentEncoded(token()), {},
        nullptr, reply.status);
    if (reply.succeededWithBody() && reply.body.is_object()) {
        auto info = AcsInfo::createModelFromDic(reply.body);
        // Stored for the later whiteboard calls, which take it from acsInfo() and not from their
        // callers.
        setAcsInfo(info);
        return info;
    }
    // Only a refused token makes the held access data worthless. After a lost connection or
    // another error it is kept, although this call still returns null.
    if (reply.errorCode() == kTokenFailureCode)
        setAcsInfo(nullptr);
    return nullptr;
}

void CloudManager::asyncGetOngingWhiteBoardStatus(const std::string& room, bool active)
{
    // The captured shared_ptr keeps the manager alive for as long as the task exists. With active
    // false no request is made and listeners get a null status, together with the flag that tells
    // this case from a failed request.
    async(
        [self = shared_from_this(), room, active]() -> std::shared_ptr<WhiteBoardStatus> {
            return active ? self->getOngingWhiteBoardStatus(room) : nullptr;
        },
        [active](CloudManagerDelegate& listener, const std::shared_ptr<WhiteBoardStatus>& status) {
            listener.didGetOngoingWhiteboardStatus(status, active);
        });
}

std::string CloudManager::didChangePencilColor(const PencilColor& color)
{
    // The result is a script call whose argument is JSON inside single quotes, so the JSON's own
    // double quotes need no escaping in the script. Alpha is fixed at 1.
    return "window.changeColor('{\"r\":" + std::to_string(color.r) + ",\"g\":" + std::to_string(color.g)
        + ",\"b\":" + std::to_string(color.b) + ",\"a\":1}')";
}

bool CloudManager::usesExternalWhiteboardEdge() const
{
    // An unset network compares unequal, so the internal edge is the default.
    return sipServerNetWork() == std::optional<std::string>("externalSipServer");
}

std::optional<std::string> CloudManager::whiteboardEdgeRoot(const AcsInfo& info) const
{
    // The external edge is reached over HTTPS and may carry a port in its address. The internal
    // one uses plain HTTP with the port kept separately, so its address must have none: "edge" and
    // "3001" give "edge:3001", whereas "edge:80" would end up with two ports and is refused.
    if (usesExternalWhiteboardEdge()) {
        if (!isValidServerAddress(info.externalEdgeIp())) {
            QNLogWrapper::logError("The whiteboard's external address is not a host or host:port");
            return std::nullopt;
        }
        return "https://" + info.externalEdgeIp();
    }
    std::string port = whiteboardEdgePort();
    if (!isValidServerAddress(info.internalEdgeIp(), false) || !isPort(port)) {
        QNLogWrapper::logError("The whiteboard's internal address is not a host, or its port is no port");
        return std::nullopt;
    }
    return "http://" + info.internalEdgeIp() + ":" + port;
}

std::optional<std::string> CloudManager::whiteboardPageUrl(const AcsInfo& info) const
{
    auto edge = whiteboardEdgeRoot(info);
    if (!edge)
        return std::nullopt;
    // The token travels in the query here, so it is encoded; the requests below send it as a
    // cookie instead.
    return *edge + "/acs/index.html?jwt=" + percentEncoded(info.acsJsonWebToken());
}

bool CloudManager::uploadBgImage(const ui::Image& image)
{
    // The pointer is held for the whole upload, so a concurrent setAcsInfo cannot take the data
    // away. All checks and the encoding come before the request, so a failure in them sends
    // nothing.
    auto info = acsInfo();
    if (!info) {
        QNLogWrapper::logError("No whiteboard access data; the background is not uploaded");
        return false;
    }
    auto edge = whiteboardEdgeRoot(*info);
    if (!edge)
        return false;
    // The external edge takes uploads through the conferencing server itself.
    const std::string url = (usesExternalWhiteboardEdge() ? rootUrlBase() : *edge) + "/acs/upload";
    auto jpeg = image.jpegData(kBackgroundQuality);
    if (!jpeg) {
        QNLogWrapper::logError("The background could not be encoded as JPEG; nothing was uploaded");
        return false;
    }
    // Starts at 0, outside the success range, so an upload that gets no reply counts as failed.
    int32_t status = 0;
    HttpUtil::httpsPostMultipart(url, { { { "Cookie", "jwt=" + info->acsJsonWebToken() } } },
        { { kBackgroundPart, std::move(*jpeg) } }, status);
    return status >= 200 && status <= 299;
}

std::shared_ptr<WhiteBoardStatus> CloudManager::getOngingWhiteBoardStatus(const std::string& room)
{
    auto info = acsInfo();
    if (!info) {
        QNLogWrapper::logError("No whiteboard access data; the whiteboard status is not asked");
        return nullptr;
    }
    auto edge = whiteboardEdgeRoot(*info);
    if (!edge)
        return nullptr;
    // The two edges serve the same question under different paths. The room is encoded because it
    // forms the last piece of the path.
    const std::string url
        = *edge + (usesExternalWhiteboardEdge() ? "/api/started/" : "/acs/api/started/") + percentEncoded(room);

    Reply reply;
    reply.body
        = HttpUtil::httpsWhiteGet(url, { { { "Cookie", "jwt=" + info->acsJsonWebToken() } } }, nullptr, reply.status);
    if (reply.succeededWithBody() && reply.body.is_object())
        return WhiteBoardStatus::createModelFromDic(reply.body);
    // Null stands for every failure, but listeners are told only of a refused token. A successful
    // reply whose body is not an object also ends up here.
    reportTokenFailure(reply);
    return nullptr;
}
