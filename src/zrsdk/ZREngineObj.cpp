/*
 * Plays the part of a calling engine: sign-in, password change and avatar transfers go to an HTTPS
 * server, while SIP registration and calls are acted out by timers whose delays come from
 * simulation_. A public operation is recorded, changes state under mutex_, and leaves its events
 * to work scheduled on the engine thread. Blocking requests run on the global queue and come back
 * to that thread with their answer. Posted work is not cancelled; it carries a session or
 * registration generation, or a call serial, and drops out when that number is no longer current.
 * Delegates are called with mutex_ released, so a handler may call the engine again.
 */
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/RunLoop.h"
#include "zrsdk/ZRHttpClient.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>
#include <system_error>
#include <type_traits>

namespace {

// Both outer slashes matter: callers put the authority straight in front and the resource, such as
// "login", straight behind.
constexpr const char* kRestBase = "/api/rest/v2.0/";

// Operation stamps, due times and settle's check all read this one clock, so the times kept in
// pendingDue_ can be compared with it.
int64_t nowMicros()
{
    return foundation::Clock::current().nowMicros();
}

// Objects are copied on their way into and out of the engine's state, so a setter called on the
// caller's object does not change the engine's own, which is guarded by mutex_. Null stays null.
template <class T> std::shared_ptr<T> copyOf(const std::shared_ptr<T>& p)
{
    return p ? std::make_shared<T>(*p) : nullptr;
}

// The keys must match those callLogEntryOf looks up. An entry without an id is written with 0,
// which the reader refuses because ids start at 1.
nlohmann::json callLogJson(const ZRCallLogEntry& entry)
{
    return { { "id", entry.id().value_or(0) }, { "peer", entry.peer() }, { "displayName", entry.displayName() },
        { "startTime", entry.startTime() }, { "duration", entry.duration() }, { "status", entry.status() },
        { "dir", entry.dir() }, { "isAudioOnly", entry.isAudioOnly() } };
}

// An entry of the kept log, or none for one that is not as the engine writes them.
std::shared_ptr<ZRCallLogEntry> callLogEntryOf(const nlohmann::json& value)
{
    if (!value.is_object())
        return nullptr;
    // A number written as a fraction, such as 12.0, is not an integer to the parser and gives
    // none, just like a missing key or a value outside the limits.
    auto integer = [&](const char* key, int64_t low, int64_t high) -> std::optional<int64_t> {
        auto it = value.find(key);
        if (it == value.end() || !it->is_number_integer())
            return std::nullopt;
        const auto number = foundation::integerOf<int64_t>(*it);
        return number >= low && number <= high ? std::optional(number) : std::nullopt;
    };
    // The pointer leads into the parsed value itself, so it holds only while that value lives; the
    // strings are copied into the entry before the function returns.
    auto text = [&](const char* key) -> const std::string* {
        auto it = value.find(key);
        return it != value.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
    };
    const auto id = integer("id", 1, std::numeric_limits<int64_t>::max());
    const auto startTime = integer("startTime", 0, std::numeric_limits<int64_t>::max());
    const auto duration = integer("duration", 0, std::numeric_limits<int64_t>::max());
    const auto status = integer("status", ZRCallLogEntry::kConnected, ZRCallLogEntry::kMissed);
    const auto dir = integer("dir", ZRCallLogEntry::kOutgoing, ZRCallLogEntry::kIncoming);
    const std::string* peer = text("peer");
    const std::string* displayName = text("displayName");
    auto audioOnly = value.find("isAudioOnly");
    // One missing or ill-typed field refuses the whole entry, and it is checked before anything is
    // built, so no half-filled entry can reach the log.
    if (!id || !startTime || !duration || !status || !dir || !peer || !displayName || audioOnly == value.end()
        || !audioOnly->is_boolean())
        return nullptr;
    auto entry = std::make_shared<ZRCallLogEntry>();
    entry->setId(*id);
    entry->setPeer(*peer);
    entry->setDisplayName(*displayName);
    entry->setStartTime(static_cast<uint64_t>(*startTime));
    entry->setDuration(*duration);
    entry->setStatus(static_cast<int32_t>(*status));
    entry->setDir(static_cast<int32_t>(*dir));
    entry->setIsAudioOnly(audioOnly->get<bool>());
    return entry;
}

bool isHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Five characters at most keep the number far inside int32_t. The whole text must be digits: "443"
// and "00443" give 443, while "44a", "0" and "70000" fail. The port argument may already have been
// written when the result is false, so callers must not use it then.
bool parsePort(const std::string& text, int32_t& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return ec == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

// "host", "host:port", "a.b.c.d", "[v6]" or "[v6]:port" with an optional port argument,
// as the authority of an https URL; none when it cannot name a server. Nothing in it can
// reach the URL's path, query or credentials.
std::optional<std::string> makeAuthority(const std::string& host, int32_t port)
{
    // A port of 0 is allowed and means that the caller gave none.
    if (port < 0 || port > 65535 || host.empty() || host.size() > 260)
        return std::nullopt;
    std::string name;
    std::string portText;
    if (host.front() == '[') {
        auto close = host.find(']');
        // In "[]" the closing bracket sits at index 1, so anything below 2 has no address between
        // the brackets.
        if (close == std::string::npos || close < 2)
            return std::nullopt;
        std::string inside = host.substr(1, close - 1);
        if (!std::all_of(inside.begin(), inside.end(),
                [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }))
            return std::nullopt;
        name = "[" + inside + "]";
        std::string rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            portText = rest.substr(1);
        }
    } else if (std::count(host.begin(), host.end(), ':') > 1) {
        // More than one colon without brackets is read as a bare IPv6 address. Its last group
        // could not be told from a port, so here a port can come only from the argument; the
        // brackets are added because a URL needs them.
        if (!std::all_of(host.begin(), host.end(),
                [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }))
            return std::nullopt;
        name = "[" + host + "]";
    } else {
        // At most one colon is left here. Without one, find gives npos and substr takes the whole
        // text as the name; "host:" leaves the port text empty, which counts as no port.
        auto colon = host.find(':');
        name = host.substr(0, colon);
        if (colon != std::string::npos)
            portText = host.substr(colon + 1);
        if (name.empty() || name.front() == '.' || name.front() == '-'
            || !std::all_of(name.begin(), name.end(), isHostChar))
            return std::nullopt;
    }
    int32_t hostPort = 0;
    if (!portText.empty() && !parsePort(portText, hostPort))
        return std::nullopt;
    // The argument wins over a port in the text: "host:5061" with 443 gives "host:443", with 0 it
    // stays "host:5061", and "host" with 0 gets no port at all.
    int32_t chosen = port > 0 ? port : hostPort;
    return chosen > 0 ? name + ":" + std::to_string(chosen) : name;
}

// The host of an authority, without brackets' content changed and without the port.
std::string hostOnly(const std::string& authority)
{
    // Brackets have to be looked at first, since the search for a colon would cut an IPv6 address
    // at its first group. "[v6]:8443" gives "[v6]" and "host:8443" gives "host".
    if (!authority.empty() && authority.front() == '[')
        return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

// SHA-1 yields 20 bytes, so the result is 40 lower-case hex digits. It is empty when the digest
// cannot be computed, which callers can tell from a real result by its length.
std::string sha1Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3f is written as "3f".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Takes a number, or a string that is a decimal number from end to end: "1001" gives 1001, while
// "10x", "", null and values of other types give the fallback. finishLogin relies on this to keep
// a default for a policy field the server leaves out.
int32_t codeOf(const nlohmann::json& value, int32_t fallback)
{
    if (value.is_number_integer())
        return foundation::integerOf<int32_t>(value);
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        int32_t code = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), code);
        if (ec == std::errc() && end == s.data() + s.size())
            return code;
    }
    return fallback;
}

// The server's refusal as an engine error.
std::shared_ptr<ZRError> errorOfAnswer(const ZRHttpClient::Response& response)
{
    // Status 0 stands for a request that got no HTTP answer, so there is no body to look into and
    // the transport's own message is passed on.
    if (response.status == 0)
        return ZRError::make(ZREngineObj::kNetworkError, "The server cannot be reached: " + response.error);
    // With exceptions switched off, a body that is not JSON gives a discarded value, which is no
    // object. A 502 with an HTML page thus becomes code 502 with the message "HTTP 502".
    auto body = nlohmann::json::parse(response.body, nullptr, false);
    int32_t code = static_cast<int32_t>(response.status);
    std::string msg = "HTTP " + std::to_string(response.status);
    if (body.is_object()) {
        // The server's own code and text replace the HTTP ones separately: a 401 that carries only
        // an errorCode of "1001" gives code 1001 with the message "HTTP 401".
        if (auto c = body.find("errorCode"); c != body.end())
            code = codeOf(*c, code);
        if (auto i = body.find("errorInfo"); i != body.end() && i->is_string())
            msg = i->get<std::string>();
    }
    return ZRError::make(code, msg);
}

bool isSuccess(long status)
{
    return status >= 200 && status < 300;
}

// The window setters record a view as text, so the list of operations neither keeps the view alive
// nor holds a pointer to it. The lock keeps the view in place while its address is printed; a view
// that is gone gives an empty string.
std::string addressOf(const std::weak_ptr<ui::View>& view)
{
    auto p = view.lock();
    if (!p)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(p.get()));
    return text;
}

// Fills one row of getStats, for one medium in one direction. Audio rows pass an empty resolution
// and a frame rate of 0.
std::shared_ptr<ZRStatisticsEntry> stream(
    int32_t type, int32_t dir, std::string codec, float kbps, ZRResolution resolution, float fps, bool encrypted)
{
    auto s = std::make_shared<ZRStatisticsEntry>();
    s->setType(type);
    s->setDir(dir);
    s->setPayload_type(std::move(codec));
    s->setReal_bandwidth(kbps);
    s->setResolution(resolution);
    s->setFps(fps);
    s->setIs_encrypted(encrypted);
    return s;
}

} // namespace

// These limits hold until a sign-in brings others, and validatePassword counts on a policy being
// there from the start. A kind count of 0 asks for no mixture of characters.
ZREngineObj::ZREngineObj()
    : policy_(ZRPasswordPolicy::make(4, 16, 0))
    , thread_(std::make_unique<foundation::RunLoopThread>("zrsdk"))
{
}

// The engine thread, the last member, is stopped and joined first, before the state its
// work touches goes away; its pointer is only cleared after the join.
ZREngineObj::~ZREngineObj() = default;

// ---- Recording, scheduling, delivery ----

void ZREngineObj::record(std::string name, nlohmann::json args)
{
    // Only the name goes to the log file. The arguments can hold passwords and stay in
    // operations_, so keep them out of this line.
    log_.write(ZRLogFile::kInfo, name);
    std::lock_guard lock(mutex_);
    operations_.push_back({ std::move(name), std::move(args), nowMicros() });
    // The list is a window on the latest operations: once it is full, each new one pushes out the
    // oldest.
    if (operations_.size() > kMaxOperations)
        operations_.pop_front();
}

// Puts work on the engine thread and keeps its due time in pendingDue_ until it has run, which is
// how settle knows what is outstanding. Do not call it with mutex_ held, because it takes the
// mutex itself.
void ZREngineObj::scheduleAt(int64_t dueMicros, std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        // Entered before the work is posted; the other way round, the work could finish and look
        // for its entry before there was one.
        pendingDue_.insert(dueMicros);
    }
    // The loop wants a delay in seconds: work due 250000 microseconds from now is posted with
    // 0.25.
    double delay = static_cast<double>(dueMicros - nowMicros()) / 1e6;
    thread_->loop().postAfter(delay, [this, dueMicros, work = std::move(work)] {
        work();
        // Locked only after the work has run, since the work takes mutex_ too. The entry also goes
        // only now, so settle does not take work still under way for finished, and erasing by
        // iterator removes a single entry when several share a due time.
        std::lock_guard lock(mutex_);
        if (auto it = pendingDue_.find(dueMicros); it != pendingDue_.end())
            pendingDue_.erase(it);
    });
}

// Negative delays count as zero. Even then the work goes through the loop, so an event set off by
// an operation reaches the delegate from the engine thread and not from inside the caller's own
// call.
void ZREngineObj::scheduleAfter(double seconds, std::function<void()> work)
{
    scheduleAt(nowMicros() + foundation::secondsToMicros(std::max(0.0, seconds)), std::move(work));
}

// The caller gets a strong reference, so the delegate cannot go away in the middle of an event; it
// is null once the delegate has been destroyed.
std::shared_ptr<ZRCommonDelegate> ZREngineObj::delegate() const
{
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

// Logs the event and hands the delegate, seen as D, to f. It must be called without mutex_ held:
// delegate() takes it, and the handler may call engine methods that take it as well. The event is
// logged even when nobody is there to receive it.
template <class D, class F> void ZREngineObj::deliver(const char* event, F&& f)
{
    log_.write(ZRLogFile::kInfo, event);
    auto common = delegate();
    if (!common)
        return;
    // The delegate is kept as a ZRCommonDelegate, which ZREngineDelegate inherits virtually, and a
    // static cast cannot go down from a virtual base. The dynamic cast also lets a delegate answer
    // only some of the interfaces; events of the others pass it by.
    if constexpr (std::is_same_v<D, ZRCommonDelegate>) {
        f(*common);
    } else if (auto* d = dynamic_cast<D*>(common.get())) {
        f(*d);
    }
}

// ---- Events ----

void ZREngineObj::emitLoginSucceed(std::shared_ptr<ZRUserInfo> user)
{
    {
        std::lock_guard lock(mutex_);
        // The event can be raised without a sign-in request. The session made here has no host, so
        // getUserInfo works while changePassword and uploadUserImage treat it as not signed in.
        if (!session_)
            session_ = Session {};
        // finishLogin leaves the user of its new session null and relies on this line to fill it
        // in.
        session_->user = copyOf(user);
    }
    deliver<ZREngineDelegate>("onLoginSucceed", [&](ZREngineDelegate& d) { d.onLoginSucceed(user); });
}

void ZREngineObj::emitError(std::shared_ptr<ZRError> error)
{
    deliver<ZRCommonDelegate>("onError", [&](ZRCommonDelegate& d) { d.onError(error); });
}

void ZREngineObj::emitWarn(std::shared_ptr<ZRError> warning)
{
    deliver<ZRCommonDelegate>("onWarn", [&](ZRCommonDelegate& d) { d.onWarn(warning); });
}

void ZREngineObj::emitRegisterInfo(std::shared_ptr<ZRRegisterInfo> info)
{
    {
        std::lock_guard lock(mutex_);
        // Kept before the event goes out, so an avlogout called from the handler already judges by
        // the new state.
        registerInfo_ = copyOf(info);
    }
    deliver<ZREngineDelegate>("onRegisterInfo", [&](ZREngineDelegate& d) { d.onRegisterInfo(info); });
}

void ZREngineObj::emitSIPRegister(bool registered)
{
    {
        std::lock_guard lock(mutex_);
        sipRegistered_ = registered;
    }
    deliver<ZREngineDelegate>("onSIPRegister", [&](ZREngineDelegate& d) { d.onSIPRegister(registered); });
}

void ZREngineObj::emitSIPForceClear()
{
    {
        std::lock_guard lock(mutex_);
        // Only the flag falls. The session and the last registerInfo_ stay, so a later avlogout
        // still reports a registration as cleared if its last known state was succeeded or in
        // progress.
        sipRegistered_ = false;
    }
    deliver<ZREngineDelegate>("onSIPForceClear", [&](ZREngineDelegate& d) { d.onSIPForceClear(); });
}

void ZREngineObj::emitCallIncoming(std::shared_ptr<ZRCallInfo> call)
{
    {
        std::lock_guard lock(mutex_);
        Call c;
        // The new serial makes timers of an earlier call harmless: connectCall and finishCall
        // compare it and return.
        c.serial = ++callSerial_;
        c.info = copyOf(call);
        c.phase = CallPhase::Ringing;
        c.outgoing = false;
        c.peer = call ? call->conference_number() : std::string();
        c.startMillis = foundation::nowMillis();
        call_ = std::move(c);
    }
    deliver<AVEngineDelegate>("onCallIncoming", [&](AVEngineDelegate& d) { d.onCallIncoming(call); });
}

void ZREngineObj::emitCallConnected(std::shared_ptr<ZRCallInfo> call)
{
    {
        std::lock_guard lock(mutex_);
        // Without a call in place one is made up here, starting now. A call that was already
        // ringing or dialling keeps its serial, peer, direction and start time. No end is
        // scheduled, unlike in connectCall, so the call lasts until it is hung up or ended by an
        // event.
        if (!call_) {
            Call c;
            c.serial = ++callSerial_;
            c.peer = call ? call->conference_number() : std::string();
            c.startMillis = foundation::nowMillis();
            call_ = std::move(c);
        }
        call_->info = copyOf(call);
        call_->phase = CallPhase::Connected;
        call_->connectMillis = foundation::nowMillis();
    }
    deliver<AVEngineDelegate>("onCallConnected", [&](AVEngineDelegate& d) { d.onCallConnected(call); });
}

void ZREngineObj::emitCallPeerConnected(std::shared_ptr<ZRCallInfo> call)
{
    deliver<AVEngineDelegate>("onCallPeerConnected", [&](AVEngineDelegate& d) { d.onCallPeerConnected(call); });
}

void ZREngineObj::emitCallEnd(std::shared_ptr<ZRCallInfo> call)
{
    {
        std::lock_guard lock(mutex_);
        // A held call is logged and dropped before the event, so a handler sees it in getCallLog
        // and may start another. Without one the event is still delivered, and the log stays as it
        // is.
        if (call_) {
            addCallLogLocked(logEntryLocked(*call_, foundation::nowMillis()));
            call_.reset();
        }
    }
    deliver<AVEngineDelegate>("onCallEnd", [&](AVEngineDelegate& d) { d.onCallEnd(call); });
}

void ZREngineObj::emitContent(std::shared_ptr<ZRContentInfo> content)
{
    deliver<AVEngineDelegate>("onContent", [&](AVEngineDelegate& d) { d.onContent(content); });
}

void ZREngineObj::emitMicMutedShow(int32_t muted)
{
    deliver<AVEngineDelegate>("onMicMutedShow", [&](AVEngineDelegate& d) { d.onMicMutedShow(muted); });
}

void ZREngineObj::emitNetworkQuality(float quality)
{
    deliver<AVEngineDelegate>("onNetworkQuality", [&](AVEngineDelegate& d) { d.onNetworkQuality(quality); });
}

void ZREngineObj::emitUploadFeedback(int32_t progress)
{
    deliver<ZREngineDelegate>("onUploadFeedback", [&](ZREngineDelegate& d) { d.onUploadFeedback(progress); });
}

void ZREngineObj::emitDownloadUserImageComplete(std::string path)
{
    deliver<ZREngineDelegate>(
        "onDownloadUserImageComplete", [&](ZREngineDelegate& d) { d.onDownloadUserImageComplete(path); });
}

void ZREngineObj::emitUploadUserImageComplete(std::string address)
{
    deliver<ZREngineDelegate>(
        "onUploadUserImageComplete", [&](ZREngineDelegate& d) { d.onUploadUserImageComplete(address); });
}

void ZREngineObj::emitNotification(std::string name, nlohmann::json userInfo)
{
    log_.write(ZRLogFile::kInfo, "notification " + name);
    // Notifications bypass the delegate: they go through the default centre with this engine as
    // the sender.
    foundation::NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
}

// ---- Set-up ----

void ZREngineObj::setAVDelegate(std::weak_ptr<ZRCommonDelegate> delegate)
{
    // record comes before the lock, here and in the other operations, because it takes mutex_
    // itself.
    record("setAVDelegate", { { "delegate", !delegate.expired() } });
    std::lock_guard lock(mutex_);
    // Held weakly, so whoever sets the delegate must keep it alive; once it is gone, events are
    // logged and otherwise dropped.
    delegate_ = std::move(delegate);
}

void ZREngineObj::enableWhiteBoard(bool enabled)
{
    record("enableWhiteBoard", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    whiteBoard_ = enabled;
}

void ZREngineObj::setLog(int32_t level, const std::string& path, const std::string& file, int64_t size)
{
    record("setLog", { { "level", level }, { "path", path }, { "file", file }, { "size", size } });
    log_.configure(level, path, file, size);
}

void ZREngineObj::enableLog(bool enabled)
{
    record("enableLog", { { "enabled", enabled } });
    log_.setEnabled(enabled);
}

void ZREngineObj::initialize(const std::string& path, const std::string& filename)
{
    record("initialize", { { "path", path }, { "filename", filename } });
    std::lock_guard lock(mutex_);
    // Only the last part of the name is used: "logs/engine.json" becomes "engine.json", placed
    // directly in the given directory.
    std::string name = std::filesystem::path(filename).filename().string();
    // If either part is empty the path stays empty, and saveConfigLocked then writes nothing, so
    // the settings last only as long as the engine.
    configPath_ = path.empty() || name.empty() ? std::string() : (std::filesystem::path(path) / name).string();
    if (configPath_.empty())
        return;
    std::ifstream in(configPath_);
    if (!in)
        return;
    // A damaged file does not throw; it parses to something that is no object, and the engine goes
    // on with the values it has.
    auto config = nlohmann::json::parse(in, nullptr, false);
    if (!config.is_object())
        return;
    // Any number but 1 is taken as 0. switchCamera flips the lowest bit and relies on the index
    // being one of the two.
    if (config.contains("camera") && config["camera"].is_number_integer())
        cameraIndex_ = foundation::integerOf<int64_t>(config["camera"]) == 1 ? 1 : 0;
    // The call log outlives the launch; entries that are not as written here are skipped.
    if (auto log = config.find("callLog"); log != config.end() && log->is_array()) {
        callLog_.clear();
        for (const auto& value : *log) {
            // The file holds the newest call first, so stopping at the limit leaves out the oldest
            // ones.
            if (callLog_.size() >= static_cast<size_t>(callLogMax_))
                break;
            auto entry = callLogEntryOf(value);
            if (!entry)
                continue;
            // New ids must stay above the loaded ones, or removeCallLog would hit two entries.
            // Loading ids 3 and 7 makes the next one at least 8.
            nextCallLogId_ = std::max(nextCallLogId_, *entry->id() + 1);
            callLog_.push_back(std::move(entry));
        }
    }
}

// Writes the camera and the whole call log; the caller holds mutex_ so that both belong to the
// same moment. Failures are not reported, and the engine carries on with what it has in memory.
void ZREngineObj::saveConfigLocked()
{
    if (configPath_.empty())
        return;
    std::filesystem::path target(configPath_);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the real one, so a write that
    // breaks off leaves the earlier settings in place.
    auto temporary = target;
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename, so buffered text is on its way to
        // the file by then.
        std::ofstream out(temporary, std::ios::trunc);
        nlohmann::json log = nlohmann::json::array();
        for (const auto& entry : callLog_)
            log.push_back(callLogJson(*entry));
        out << nlohmann::json { { "camera", cameraIndex_ }, { "callLog", std::move(log) } }.dump();
        if (!out)
            return;
    }
    std::filesystem::rename(temporary, target, ec);
}

void ZREngineObj::enableSecure(bool enabled)
{
    record("enableSecure", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    secure_ = enabled;
}

void ZREngineObj::setMaxRecvVideo(int32_t count)
{
    record("setMaxRecvVideo", { { "count", count } });
    std::lock_guard lock(mutex_);
    maxRecvVideo_ = count;
}

void ZREngineObj::enablePreview(bool enabled)
{
    record("enablePreview", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    preview_ = enabled;
}

void ZREngineObj::setRootCA(const std::string& path)
{
    record("setRootCA", { { "path", path } });
    std::lock_guard lock(mutex_);
    rootCA_ = path;
}

void ZREngineObj::setCallLogMaxSize(int32_t size)
{
    record("setCallLogMaxSize", { { "size", size } });
    std::lock_guard lock(mutex_);
    // A negative size counts as 0, which empties the log and keeps later calls out of it as well.
    callLogMax_ = std::max(0, size);
    if (callLog_.size() <= static_cast<size_t>(callLogMax_))
        return;
    // Shrinking cuts from the back, where the oldest calls are. A larger limit changes no entries
    // and returns above, so the file is rewritten only after a cut.
    callLog_.resize(static_cast<size_t>(callLogMax_));
    saveConfigLocked();
}

void ZREngineObj::setBandwidth(int32_t kbps)
{
    record("setBandwidth", { { "kbps", kbps } });
    std::lock_guard lock(mutex_);
    bandwidth_ = kbps;
}

void ZREngineObj::enableHD(bool enabled)
{
    record("enableHD", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    hd_ = enabled;
}

void ZREngineObj::enableHighFPS(bool enabled)
{
    record("enableHighFPS", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    highFps_ = enabled;
}

void ZREngineObj::setUserAgent(const std::string& name, const std::string& version)
{
    record("setUserAgent", { { "name", name }, { "version", version } });
    std::lock_guard lock(mutex_);
    userAgentName_ = name;
    userAgentVersion_ = version;
}

// The caller holds mutex_. The name "Phone" with version "1.2" gives "Phone/1.2 zrsdk"; without a
// name the version is left out too.
std::string ZREngineObj::userAgentLocked() const
{
    if (userAgentName_.empty())
        return "zrsdk";
    return userAgentName_ + "/" + userAgentVersion_ + " zrsdk";
}

// ---- Account ----

std::string ZREngineObj::encryptPassword(const std::string& password)
{
    record("encryptPassword", { { "password", password } });
    // A digest, not a reversible encryption. avlogin and changePassword send the password they are
    // given without calling this, so the caller decides which form the server receives.
    return sha1Hex(password);
}

void ZREngineObj::avlogin(const std::string& host, int32_t port, const std::string& name, const std::string& password)
{
    record("avlogin", { { "host", host }, { "port", port }, { "name", name }, { "password", password } });
    auto authority = makeAuthority(host, port);
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // Raised before the address is judged, so even an attempt with a bad address makes the
        // answer of an earlier sign-in void. The existing session stays until a new one succeeds.
        generation = ++sessionGeneration_;
    }
    if (!authority) {
        // Scheduled rather than raised here, so the caller hears of it as it would of a server's
        // refusal: later, on the engine thread.
        scheduleAfter(0, [this] { emitError(ZRError::make(kBadAddress, "The server address is not valid")); });
        return;
    }
    startLogin(*authority, name, password, generation);
}

// Sends the sign-in request for avlogin and, after a changed password, for changePassword. The
// host must already be an authority as makeAuthority builds it, and the generation must be the one
// the caller has just drawn, because finishLogin compares it with the current one.
void ZREngineObj::startLogin(std::string host, std::string account, std::string password, uint64_t generation)
{
    ZRHttpClient::Request request;
    request.method = "PUT";
    request.url = "https://" + host + kRestBase + "login";
    request.jsonBody = nlohmann::json { { "account", account }, { "password", password }, { "language", "en" } }.dump();
    request.hasBody = true;
    {
        // The settings are copied now, because the request runs on another thread, where reading
        // them would need the lock; later changes affect only later requests.
        std::lock_guard lock(mutex_);
        request.timeoutSeconds = simulation_.requestTimeout;
        request.userAgent = userAgentLocked();
        request.caFile = rootCA_;
    }
    // A weak reference, so a slow server does not keep a discarded engine alive; its answer is
    // then dropped.
    std::weak_ptr<ZREngineObj> weak = weak_from_this();
    foundation::dispatchGlobal([weak, request = std::move(request), host = std::move(host),
                                   account = std::move(account), password = std::move(password), generation] {
        auto response = ZRHttpClient::send(request);
        if (auto self = weak.lock()) {
            // Scheduled work takes the plain pointer, which stays valid because the engine thread
            // is joined before the engine's state goes. Had it taken the shared one, the last
            // reference could be released on the engine thread, which would then have to join
            // itself.
            ZREngineObj* engine = self.get();
            engine->scheduleAfter(0, [engine, response, host, account, password, generation] {
                engine->finishLogin(
                    generation, host, account, password, response.status, response.body, response.error);
            });
        }
    });
}

void ZREngineObj::finishLogin(uint64_t generation, const std::string& host, const std::string& account,
    const std::string& password, long status, const std::string& body, const std::string& error)
{
    {
        std::lock_guard lock(mutex_);
        if (generation != sessionGeneration_)
            return; // signed out, or signing in again, meanwhile
    }
    ZRHttpClient::Response response { status, body, error };
    if (!isSuccess(status)) {
        emitError(errorOfAnswer(response));
        return;
    }
    // An ordered parse keeps the fields in the order the server sent them, as the user object is
    // made from this answer.
    auto answer = nlohmann::ordered_json::parse(body, nullptr, false);
    auto user = ZRUserInfo::fromLoginAnswer(answer, account);
    if (!user) {
        emitError(ZRError::make(kBadAnswer, "The server's sign-in answer names no account"));
        return;
    }
    bool registerAfter;
    uint64_t registration;
    {
        std::lock_guard lock(mutex_);
        // The user is still null here and is set by emitLoginSucceed below. Host, account and
        // password stay with the session; changePassword uses the first two to sign in again.
        session_ = Session { host, account, password, nullptr };
        // Starts from the defaults again, so limits from an earlier server do not carry over. An
        // answer with only a minLength of "8" gives 8 to 16 characters and no kinds required.
        policy_ = ZRPasswordPolicy::make(4, 16, 0);
        if (auto p = answer.find("passwordPolicy"); p != answer.end() && p->is_object()) {
            policy_->setMinLength(codeOf(p->value("minLength", nlohmann::json()), policy_->minLength()));
            policy_->setMaxLength(codeOf(p->value("maxLength", nlohmann::json()), policy_->maxLength()));
            policy_->setTypeCount(codeOf(p->value("typeCount", nlohmann::json()), policy_->typeCount()));
        }
        registerAfter = simulation_.registerAfterLogin;
        // Drawn even when no registration follows, so steps still pending from an earlier
        // registration fall away with the new sign-in.
        registration = ++registerGeneration_;
    }
    // Comes before the registration is begun, so the delegate knows the user before it hears of
    // any registration state.
    emitLoginSucceed(user);
    if (registerAfter) {
        // If the server names no external SIP host, the sign-in host stands in without its port,
        // as that port belongs to the HTTPS service: "host:8443" becomes "host".
        std::string external = user->value("externalSipServer").is_string()
            ? user->value("externalSipServer").get<std::string>()
            : hostOnly(host);
        std::string internal
            = user->value("internalSipServer").is_string() ? user->value("internalSipServer").get<std::string>() : "";
        beginRegistration(
            ZRRegisterInfo::make(ZRRegisterInfo::kStateSucceeded, ZRRegisterInfo::kTLS, false, internal, external),
            true, registration);
    }
}

// Acts out a registration in two steps: progress at once, then the target state after
// registerDelay. The target must not be null, and the generation must be freshly drawn from
// registerGeneration_.
void ZREngineObj::beginRegistration(std::shared_ptr<ZRRegisterInfo> target, bool succeeds, uint64_t generation)
{
    // A copy, because the target still has to carry the final state when the second step delivers
    // it.
    auto progress = copyOf(target);
    progress->setState(ZRRegisterInfo::kStateProgress);
    std::optional<double> delay;
    {
        std::lock_guard lock(mutex_);
        delay = simulation_.registerDelay;
    }
    // Asked when each step runs, not when it is scheduled: an avlogout or a newer registration in
    // between raises the number and silences whatever is left of this one.
    auto current = [this, generation] {
        std::lock_guard lock(mutex_);
        return generation == registerGeneration_;
    };
    scheduleAfter(0, [this, progress, current] {
        if (current())
            emitRegisterInfo(progress);
    });
    // Without a delay the registration stays in progress until some other event or operation moves
    // it on.
    if (!delay)
        return;
    scheduleAfter(*delay, [this, target, succeeds, current] {
        if (!current())
            return;
        // The details go first, then the plain yes or no. A failed registration takes the same
        // path and ends with onSIPRegister(false).
        emitRegisterInfo(target);
        emitSIPRegister(succeeds);
    });
}

void ZREngineObj::avlogout()
{
    record("avlogout", nlohmann::json::object());
    std::shared_ptr<ZRRegisterInfo> cleared;
    {
        std::lock_guard lock(mutex_);
        // Signing out sends nothing to the server. Raising both numbers is what stops a sign-in,
        // password change or registration still under way from bringing the old account back.
        ++sessionGeneration_;
        ++registerGeneration_;
        session_.reset();
        // Clearing is announced only if there was something to clear; signing out without a
        // registration, or again after the clearing was delivered, raises no event.
        bool registered = sipRegistered_
            || (registerInfo_
                && (registerInfo_->state() == ZRRegisterInfo::kStateSucceeded
                    || registerInfo_->state() == ZRRegisterInfo::kStateProgress));
        if (registered) {
            // emitSIPRegister can set the flag without any details having arrived, so a bare
            // record stands in for them.
            cleared = registerInfo_ ? copyOf(registerInfo_) : ZRRegisterInfo::make(0, ZRRegisterInfo::kTLS);
            cleared->setState(ZRRegisterInfo::kStateCleared);
        }
    }
    if (cleared) {
        scheduleAfter(0, [this, cleared] {
            emitRegisterInfo(cleared);
            emitSIPRegister(false);
        });
    }
}

void ZREngineObj::registerSIPServer(const std::string& server, const std::string& displayName,
    const std::string& username, const std::string& password, const std::string& protocol)
{
    record("registerSIPServer",
        { { "server", server }, { "displayName", displayName }, { "username", username }, { "password", password },
            { "protocol", protocol } });
    // Upper and lower case are alike, so "UDP" is taken as UDP. Any protocol other than udp and
    // tcp, an empty one included, means TLS.
    const std::string p = foundation::asciiLowercased(protocol);
    int32_t transport = p == "udp" ? ZRRegisterInfo::kUDP : p == "tcp" ? ZRRegisterInfo::kTCP : ZRRegisterInfo::kTLS;
    // No server is contacted: an empty user name is the one thing that makes the registration
    // fail, and neither the password nor a session is looked at.
    bool succeeds = !username.empty();
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        generation = ++registerGeneration_;
    }
    beginRegistration(ZRRegisterInfo::make(succeeds ? ZRRegisterInfo::kStateSucceeded : ZRRegisterInfo::kStateFailed,
                          transport, false, "", server),
        succeeds, generation);
}

std::shared_ptr<ZRUserInfo> ZREngineObj::getUserInfo()
{
    record("getUserInfo", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    // The caller gets a copy of its own, or null while nobody is signed in.
    return session_ ? copyOf(session_->user) : nullptr;
}

std::shared_ptr<ZRPasswordPolicy> ZREngineObj::getPasswordPolicy()
{
    record("getPasswordPolicy", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    return copyOf(policy_);
}

int32_t ZREngineObj::validatePassword(const std::string& password)
{
    record("validatePassword", { { "password", password } });
    std::shared_ptr<ZRPasswordPolicy> policy;
    {
        std::lock_guard lock(mutex_);
        // Working on a copy lets the checks below run without the lock.
        policy = copyOf(policy_);
    }
    int32_t length = 0;
    bool lower = false, upper = false, digit = false, other = false;
    for (unsigned char c : password) {
        // In UTF-8 each byte after a character's first has the form 10xxxxxx. Skipping those makes
        // a two-byte letter count as one character, and below as one of the other kind.
        if ((c & 0xC0) != 0x80)
            ++length; // characters, not bytes
        if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else if ((c & 0xC0) != 0x80)
            other = true;
    }
    // Length is judged before kinds, so a password that fails both is reported as too short or too
    // long.
    if (length < policy->minLength())
        return kPasswordTooShort;
    // A maximum of 0 or less sets no upper limit.
    if (policy->maxLength() > 0 && length > policy->maxLength())
        return kPasswordTooLong;
    // Each kind found counts once: "Abc1" has lower case, upper case and a digit, so it passes a
    // count of 3 and fails one of 4.
    if (int32_t(lower) + int32_t(upper) + int32_t(digit) + int32_t(other) < policy->typeCount())
        return kPasswordTooFewKinds;
    return kPasswordValid;
}

void ZREngineObj::changePassword(const std::string& oldPassword, const std::string& newPassword)
{
    record("changePassword", { { "oldPassword", oldPassword }, { "newPassword", newPassword } });
    ZRHttpClient::Request request;
    std::string host, account;
    uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // A session raised by emitLoginSucceed alone has no host and cannot send anything; the
        // address then stays empty, which is the sign for "not signed in" further down.
        if (session_ && session_->user && !session_->host.empty()) {
            host = session_->host;
            account = session_->account;
            request.url = "https://" + host + kRestBase + "user/" + std::to_string(session_->user->userId())
                + "/password?token=" + ZRHttpClient::escape(session_->user->token()) + "&type=changePassword";
        }
        // Read but not raised, so the request belongs to the current session. After an avlogout or
        // a new avlogin the answer no longer matches and is dropped, a refusal as well.
        generation = sessionGeneration_;
        request.timeoutSeconds = simulation_.requestTimeout;
        request.userAgent = userAgentLocked();
        request.caFile = rootCA_;
    }
    if (request.url.empty()) {
        scheduleAfter(0, [this] { emitError(ZRError::make(kNotSignedIn, "Not signed in")); });
        return;
    }
    request.method = "PUT";
    request.jsonBody = nlohmann::json { { "newPassword", newPassword }, { "password", oldPassword } }.dump();
    request.hasBody = true;
    std::weak_ptr<ZREngineObj> weak = weak_from_this();
    foundation::dispatchGlobal([weak, request = std::move(request), host, account, newPassword, generation] {
        auto response = ZRHttpClient::send(request);
        auto self = weak.lock();
        if (!self)
            return;
        ZREngineObj* engine = self.get();
        engine->scheduleAfter(0, [engine, response, host, account, newPassword, generation] {
            uint64_t next;
            {
                std::lock_guard lock(engine->mutex_);
                if (generation != engine->sessionGeneration_)
                    return;
                // A new number is drawn in the same lock as the check, so no other sign-in can
                // slip in between; the sign-in that follows runs under it.
                next = ++engine->sessionGeneration_;
            }
            if (!isSuccess(response.status)) {
                engine->emitError(errorOfAnswer(response));
                return;
            }
            // The session is renewed by signing in with the new password, so the delegate learns
            // of success through onLoginSucceed; a refusal above arrives as onError.
            engine->startLogin(host, account, newPassword, next);
        });
    });
}

void ZREngineObj::downloadUserImage(const std::string& path)
{
    record("downloadUserImage", { { "path", path } });
    std::string url;
    ZRHttpClient::Request request;
    {
        std::lock_guard lock(mutex_);
        if (session_ && session_->user) {
            std::string image = session_->user->imageURL();
            // A full https address is used as it stands, and "/a.jpg" is fetched from the sign-in
            // host. Any other form leaves the address empty and nothing is downloaded.
            if (image.rfind("https://", 0) == 0)
                url = image;
            else if (!image.empty() && image.front() == '/' && !session_->host.empty())
                url = "https://" + session_->host + image;
        }
        request.timeoutSeconds = simulation_.requestTimeout;
        request.userAgent = userAgentLocked();
        request.caFile = rootCA_;
    }
    if (url.empty() || path.empty()) {
        // With nothing to fetch, the completion is still reported so that no caller waits for it
        // in vain. The same holds after a failed request, so the event alone does not mean that a
        // new picture lies at the path.
        scheduleAfter(0, [this, path] { emitDownloadUserImageComplete(path); });
        return;
    }
    request.url = url;
    // 8 << 20 is 8388608 bytes, or 8 MiB, as the limit for the answer.
    request.maxBytes = 8 << 20;
    std::weak_ptr<ZREngineObj> weak = weak_from_this();
    foundation::dispatchGlobal([weak, request = std::move(request), path] {
        auto response = ZRHttpClient::send(request);
        if (isSuccess(response.status) && !response.body.empty()) {
            // Written beside the target and renamed, so a reader never sees half a picture.
            std::filesystem::path target(path);
            auto temporary = target;
            temporary += ".download";
            std::error_code ec;
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
                // Closed before the check, because the last buffered bytes are written only then
                // and a full disk may show itself no earlier. If writing failed, a picture already
                // at the path is left alone.
                out.close();
                if (out)
                    std::filesystem::rename(temporary, target, ec);
                else
                    std::filesystem::remove(temporary, ec);
            }
        }
        if (auto self = weak.lock()) {
            ZREngineObj* engine = self.get();
            engine->scheduleAfter(0, [engine, path] { engine->emitDownloadUserImageComplete(path); });
        }
    });
}

void ZREngineObj::uploadUserImage(const std::string& path)
{
    record("uploadUserImage", { { "path", path } });
    ZRHttpClient::Request request;
    {
        std::lock_guard lock(mutex_);
        // Without a session that has a host the upload is dropped silently; the delegate gets no
        // error.
        if (!session_ || !session_->user || session_->host.empty())
            return;
        request.url = "https://" + session_->host + "/fileServlet?action=avatar&userToken="
            + ZRHttpClient::escape(session_->user->token());
        request.timeoutSeconds = simulation_.requestTimeout;
        request.userAgent = userAgentLocked();
        request.caFile = rootCA_;
    }
    request.method = "POST";
    request.fileField = "file";
    request.fileName = "user_icon.jpg";
    request.fileType = "image/jpeg";
    std::weak_ptr<ZREngineObj> weak = weak_from_this();
    // The file is read here on the global queue, so a large picture does not hold up the caller.
    // The lambda is mutable because it fills the bytes into its own copy of the request.
    foundation::dispatchGlobal([weak, request = std::move(request), path]() mutable {
        // At most the server's 5 MiB; a larger or missing file is not sent.
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // 5u << 20 is 5242880 bytes; a file of exactly that size still goes out, and an empty one
        // does not.
        if (ec || size == 0 || size > (5u << 20))
            return;
        std::ifstream in(path, std::ios::binary);
        request.fileBytes.assign(std::istreambuf_iterator<char>(in), {});
        auto response = ZRHttpClient::send(request);
        std::string address;
        if (isSuccess(response.status)) {
            auto answer = nlohmann::json::parse(response.body, nullptr, false);
            if (answer.is_object() && answer.contains("imageURL") && answer["imageURL"].is_string())
                address = answer["imageURL"].get<std::string>();
        }
        // Only a stored picture is reported complete; a failed upload reports nothing.
        if (address.empty())
            return;
        if (auto self = weak.lock()) {
            ZREngineObj* engine = self.get();
            engine->scheduleAfter(0, [engine, address] { engine->emitUploadUserImageComplete(address); });
        }
    });
}

void ZREngineObj::uploadFeedbackFilesWithAddress(
    const std::string& path, const std::string& contact, const std::string& description, const std::string& address)
{
    // Nothing is sent. Progress events come from emitUploadFeedback alone.
    record("uploadFeedbackFilesWithAddress",
        { { "path", path }, { "contact", contact }, { "description", description }, { "address", address } });
}

// ---- Calls ----

void ZREngineObj::dialOut(const std::string& number, bool video)
{
    record("dialOut", { { "number", number }, { "video", video } });
    startCall(number, !video, "");
}

void ZREngineObj::joinConference(
    const std::string& conference, const std::string& display_name, const std::string& password)
{
    record(
        "joinConference", { { "conference", conference }, { "display_name", display_name }, { "password", password } });
    bool audioOnly;
    {
        std::lock_guard lock(mutex_);
        // The camera switch decides, at the moment of joining, whether the conference starts with
        // sound only.
        audioOnly = !camera_;
    }
    startCall(conference, audioOnly, password);
}

void ZREngineObj::startCall(const std::string& text, bool audioOnly, const std::string& password)
{
    // number[*password[*...]][@server]
    std::string target = text.substr(0, text.find('@'));
    std::string server = text.find('@') == std::string::npos ? std::string() : text.substr(text.find('@') + 1);
    // From "7001*1234*9@host" the number is "7001", the password "1234" and the server "host";
    // what follows the second star is ignored.
    std::string number = target.substr(0, target.find('*'));
    std::string secret = password;
    // A password passed as an argument wins over one written into the number.
    if (secret.empty() && target.find('*') != std::string::npos) {
        std::string rest = target.substr(target.find('*') + 1);
        secret = rest.substr(0, rest.find('*'));
    }
    if (number.empty()) {
        // Nothing to call: it ends at once and leaves no trace in the call log.
        auto info = ZRCallInfo::make("", "", audioOnly, ZRError::make(kBadAddress, "Nothing to dial"));
        // Delivered directly, because emitCallEnd would also log and drop a call that happens to
        // be in progress.
        scheduleAfter(0,
            [this, info] { deliver<AVEngineDelegate>("onCallEnd", [&](AVEngineDelegate& d) { d.onCallEnd(info); }); });
        return;
    }
    std::optional<double> delay;
    uint64_t serial = 0;
    bool busy = false;
    {
        std::lock_guard lock(mutex_);
        // Only noted here and reported after the lock is released, since scheduling takes mutex_
        // as well. The running call is not disturbed.
        if (call_) {
            busy = true;
        } else {
            Call c;
            c.serial = serial = ++callSerial_;
            c.info = ZRCallInfo::make(number, secret, audioOnly);
            c.phase = CallPhase::Dialling;
            c.outgoing = true;
            // The server in the dialled text comes first, then the sign-in host without its port.
            // With neither, the peer is just the number; otherwise it reads like "7001@host".
            std::string host = !server.empty() ? server : (session_ ? hostOnly(session_->host) : std::string());
            c.peer = host.empty() ? number : number + "@" + host;
            c.startMillis = foundation::nowMillis();
            call_ = std::move(c);
            delay = simulation_.connectDelay;
        }
    }
    if (busy) {
        scheduleAfter(0, [this] { emitError(ZRError::make(kCallInProgress, "A call is already in progress")); });
        return;
    }
    // Without a connect delay the call goes on dialling until it is hung up or an event moves it.
    if (delay)
        scheduleAfter(*delay, [this, serial] { connectCall(serial); });
}

// Ends the waiting phase of a dialled or an accepted call: it either connects or, if a dial
// failure is set, finishes at once. It runs from a timer and therefore first checks that the call
// still waits for it.
void ZREngineObj::connectCall(uint64_t serial)
{
    std::shared_ptr<ZRCallInfo> info;
    std::optional<int32_t> failure;
    std::optional<double> endDelay;
    {
        std::lock_guard lock(mutex_);
        // The call may have ended, been replaced, been hung up or been connected by
        // emitCallConnected since the timer was set; in each case this timer has nothing left to
        // do.
        if (!call_ || call_->serial != serial || call_->ending
            || (call_->phase != CallPhase::Dialling && call_->phase != CallPhase::Answering))
            return;
        // The simulated failure applies to dialled calls only; an accepted incoming call always
        // connects.
        if (call_->outgoing && simulation_.dialFailure) {
            failure = simulation_.dialFailure;
        } else {
            call_->phase = CallPhase::Connected;
            call_->connectMillis = foundation::nowMillis();
            info = copyOf(call_->info);
            endDelay = simulation_.endDelay;
        }
    }
    if (failure) {
        finishCall(serial, ZRError::make(*failure, "The call was not answered"));
        return;
    }
    deliver<AVEngineDelegate>("onCallConnected", [&](AVEngineDelegate& d) { d.onCallConnected(info); });
    // The length of the simulated call counts from the connection, not from dialling. Without an
    // end delay it stays up.
    if (endDelay)
        scheduleAfter(*endDelay, [this, serial] { finishCall(serial, ZRError::make(0, "")); });
}

void ZREngineObj::finishCall(uint64_t serial, std::shared_ptr<ZRError> reason)
{
    std::shared_ptr<ZRCallInfo> info;
    {
        std::lock_guard lock(mutex_);
        // Both a hang-up and the end timer lead here. Whichever comes first clears the call, and
        // the other finds no call or another serial, so a call is logged and reported once.
        if (!call_ || call_->serial != serial)
            return;
        // Logged and cleared before the event, so a handler already finds the entry in getCallLog
        // and can dial again at once.
        addCallLogLocked(logEntryLocked(*call_, foundation::nowMillis()));
        info = copyOf(call_->info);
        call_.reset();
    }
    // Code 0 marks an ordinary end, by hang-up or end timer; a failed dial carries the simulated
    // failure's code.
    info->setErr(std::move(reason));
    deliver<AVEngineDelegate>("onCallEnd", [&](AVEngineDelegate& d) { d.onCallEnd(info); });
}

void ZREngineObj::acceptCall(bool video)
{
    record("acceptCall", { { "video", video } });
    std::optional<double> delay;
    uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        if (!call_ || call_->phase != CallPhase::Ringing || call_->ending)
            return;
        // Leaving the ringing phase makes a second acceptCall do nothing, and connectCall takes
        // this phase as waiting.
        call_->phase = CallPhase::Answering;
        auto info = copyOf(call_->info);
        // Accepting can take video away but not add it: an audio-only offer accepted with video
        // stays audio-only. An incoming call without details gets them made up from its peer.
        if (info)
            info->setIsAudioOnly(info->isAudioOnly() || !video);
        else
            info = ZRCallInfo::make(call_->peer, "", !video);
        call_->info = info;
        serial = call_->serial;
        delay = simulation_.connectDelay;
    }
    if (delay)
        scheduleAfter(*delay, [this, serial] { connectCall(serial); });
}

void ZREngineObj::hangUp()
{
    record("hangUp", nlohmann::json::object());
    uint64_t serial;
    {
        std::lock_guard lock(mutex_);
        if (!call_ || call_->ending)
            return;
        // Set at once although the call ends a moment later, so a connect timer running in between
        // cannot connect it and a second hangUp does nothing. Until finishCall has run the call
        // still counts as in progress for dialOut.
        call_->ending = true;
        // Remembered now for the log, where turning down a ringing call has to differ from missing
        // it.
        call_->refused = call_->phase == CallPhase::Ringing;
        serial = call_->serial;
    }
    scheduleAfter(0, [this, serial] { finishCall(serial, ZRError::make(0, "")); });
}

// Describes a finished call for the log. The caller holds mutex_ and should ask once for each
// call, since every entry uses up an id.
std::shared_ptr<ZRCallLogEntry> ZREngineObj::logEntryLocked(const Call& call, int64_t endMillis)
{
    auto entry = std::make_shared<ZRCallLogEntry>();
    entry->setId(nextCallLogId_++);
    entry->setPeer(call.peer);
    entry->setDisplayName(call.info ? call.info->conference_number() : call.peer);
    entry->setStartTime(static_cast<uint64_t>(std::max<int64_t>(0, call.startMillis / 1000)));
    bool connected = call.phase == CallPhase::Connected;
    // Whole seconds, a started one counted: a length of 0 reads as a call that never connected.
    const int64_t connectedMillis = std::max<int64_t>(0, endMillis - call.connectMillis);
    // Rounded up to whole seconds: 60000 ms gives 60, 60001 ms gives 61, and a connected call of 0
    // ms still gives 1. A call that did not connect gets 0.
    entry->setDuration(connected ? std::max<int64_t>(1, (connectedMillis + 999) / 1000) : 0);
    // Whether it connected is asked first. Of the rest, dialled and refused calls are "not
    // connected", and the incoming ones left over are "missed".
    if (connected)
        entry->setStatus(ZRCallLogEntry::kConnected);
    else if (call.outgoing || call.refused)
        entry->setStatus(ZRCallLogEntry::kNotConnected);
    else
        entry->setStatus(ZRCallLogEntry::kMissed);
    entry->setDir(call.outgoing ? ZRCallLogEntry::kOutgoing : ZRCallLogEntry::kIncoming);
    entry->setIsAudioOnly(call.info && call.info->isAudioOnly());
    return entry;
}

void ZREngineObj::addCallLogLocked(std::shared_ptr<ZRCallLogEntry> entry)
{
    // Newest first is the order the rest relies on: trimming here and in setCallLogMaxSize takes
    // from the back. With a limit of 0 the new entry is removed again straight away.
    callLog_.push_front(std::move(entry));
    while (callLog_.size() > static_cast<size_t>(callLogMax_))
        callLog_.pop_back();
    saveConfigLocked();
}

// ---- Media ----

void ZREngineObj::enableMic(bool enabled)
{
    record("enableMic", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    mic_ = enabled;
}

bool ZREngineObj::micEnabled()
{
    record("micEnabled", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    return mic_;
}

void ZREngineObj::enableCamera(bool enabled)
{
    record("enableCamera", { { "enabled", enabled } });
    std::lock_guard lock(mutex_);
    // joinConference reads this to choose audio only, and getStats to show a sent video stream.
    // The details of a call already running are not changed.
    camera_ = enabled;
}

bool ZREngineObj::cameraEnabled()
{
    record("cameraEnabled", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    return camera_;
}

void ZREngineObj::switchCamera()
{
    record("switchCamera", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    // Flips between 0 and 1. The choice is saved at once, so it is found again by the next
    // initialize with the same file.
    cameraIndex_ ^= 1;
    saveConfigLocked();
}

std::shared_ptr<ZRDevice> ZREngineObj::getDevice(int32_t type)
{
    record("getDevice", { { "type", type } });
    std::lock_guard lock(mutex_);
    switch (type) {
    case ZRDevice::kSpeaker:
        return ZRDevice::make(type, "out_audio:0");
    case ZRDevice::kMicrophone:
        return ZRDevice::make(type, "in_audio:0");
    case ZRDevice::kCamera:
        // The camera's name follows switchCamera: index 1 gives "in_video:1". Each call makes a
        // new device, so renaming it does not affect the engine, and an unknown type gives null.
        return ZRDevice::make(type, "in_video:" + std::to_string(cameraIndex_));
    default:
        return nullptr;
    }
}

void ZREngineObj::setDeviceRotation(int32_t degrees)
{
    record("setDeviceRotation", { { "degrees", degrees } });
    std::lock_guard lock(mutex_);
    rotation_ = degrees;
}

void ZREngineObj::setLocalVideoWindow(std::weak_ptr<ui::View> view)
{
    record("setLocalVideoWindow", { { "view", addressOf(view) } });
    std::lock_guard lock(mutex_);
    // Held weakly like the other two windows, so the engine does not keep a closed screen's view
    // alive.
    localWindow_ = std::move(view);
}

void ZREngineObj::setRemoteVideoWindow(std::weak_ptr<ui::View> view)
{
    record("setRemoteVideoWindow", { { "view", addressOf(view) } });
    std::lock_guard lock(mutex_);
    remoteWindow_ = std::move(view);
}

void ZREngineObj::setRemoteContentWindow(std::weak_ptr<ui::View> view)
{
    record("setRemoteContentWindow", { { "view", addressOf(view) } });
    std::lock_guard lock(mutex_);
    contentWindow_ = std::move(view);
}

void ZREngineObj::setUserImage(const std::string& image, const std::string& filename)
{
    record("setUserImage", { { "image", image }, { "filename", filename } });
    std::lock_guard lock(mutex_);
    // The first argument goes to muteVideoImage_ and the second to userImage_; mind the order when
    // calling.
    muteVideoImage_ = image;
    userImage_ = filename;
}

// ---- Statistics and call log ----

std::vector<std::shared_ptr<ZRStatisticsEntry>> ZREngineObj::getStats()
{
    record("getStats", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ZRStatisticsEntry>> out;
    // Set statistics win over the computed ones, even when there is no call and even when the list
    // is empty.
    if (statsOverride_) {
        for (auto& s : *statsOverride_)
            out.push_back(copyOf(s));
        return out;
    }
    // A call that is still dialling, ringing or being answered has no streams yet.
    if (!call_ || call_->phase != CallPhase::Connected)
        return out;
    bool audioOnly = call_->info && call_->info->isAudioOnly();
    out.push_back(stream(ZRStatisticsEntry::kAudio, ZRStatisticsEntry::kSent, "OPUS", 64, {}, 0, secure_));
    out.push_back(stream(ZRStatisticsEntry::kAudio, ZRStatisticsEntry::kReceived, "OPUS", 64, {}, 0, secure_));
    if (!audioOnly) {
        // Derived from the set bandwidth with a floor of 64: 1024 gives 896, while 100 would give
        // -28 and is raised to 64.
        float video = static_cast<float>(std::max(64, bandwidth_ - 128));
        ZRResolution size = hd_ ? ZRResolution { 1280, 720 } : ZRResolution { 640, 360 };
        float fps = highFps_ ? 30.0f : 15.0f;
        // Switching the camera off removes only the sent video; the received one stays.
        if (camera_)
            out.push_back(
                stream(ZRStatisticsEntry::kVideo, ZRStatisticsEntry::kSent, "H264", video, size, fps, secure_));
        out.push_back(
            stream(ZRStatisticsEntry::kVideo, ZRStatisticsEntry::kReceived, "H264", video, size, fps, secure_));
    }
    return out;
}

std::vector<std::shared_ptr<ZRCallLogEntry>> ZREngineObj::getCallLog()
{
    record("getCallLog", nlohmann::json::object());
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ZRCallLogEntry>> out;
    for (auto& entry : callLog_)
        out.push_back(copyOf(entry));
    return out;
}

void ZREngineObj::removeCallLog(int64_t id)
{
    record("removeCallLog", { { "id", id } });
    std::lock_guard lock(mutex_);
    // An entry without an id never matches, and the file is rewritten only if something was
    // removed.
    if (std::erase_if(callLog_, [id](const std::shared_ptr<ZRCallLogEntry>& e) { return e->id() && *e->id() == id; }))
        saveConfigLocked();
}

// ---- The test face ----

ZREngineScript ZREngineObj::script()
{
    // The engine must be owned by a shared_ptr, or shared_from_this throws. The requests above
    // depend on it too, since their weak reference would otherwise be empty and their answers
    // lost.
    return ZREngineScript(shared_from_this());
}

std::vector<ZROperation> ZREngineObj::operations() const
{
    std::lock_guard lock(mutex_);
    // A copy taken under the lock, so the caller can go through it while the engine records more.
    return { operations_.begin(), operations_.end() };
}

std::vector<ZROperation> ZREngineObj::operationsNamed(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    std::vector<ZROperation> out;
    for (const auto& op : operations_)
        if (op.name == name)
            out.push_back(op);
    return out;
}

std::vector<std::string> ZREngineObj::operationNames() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(operations_.size());
    for (auto& op : operations_)
        out.push_back(op.name);
    return out;
}

void ZREngineObj::clearOperations()
{
    std::lock_guard lock(mutex_);
    operations_.clear();
}

// Waits until the engine thread has done all that is due by now and returns false if time runs
// out. Work due later is not waited for, and neither is a request still out on the global queue,
// because that has no entry in pendingDue_ until its answer is handed back.
bool ZREngineObj::settle(double timeoutSeconds)
{
    if (isEngineThread())
        return false; // the engine thread cannot wait for itself
    // The waiting time is measured on the steady clock, while what is due is judged by nowMicros,
    // the clock the due times were set with.
    auto deadline
        = std::chrono::steady_clock::now() + std::chrono::microseconds(foundation::secondsToMicros(timeoutSeconds));
    // Work that delivery schedules for the same moment lands behind the barrier: go round
    // until nothing due is left.
    for (int round = 0; round < 1000; ++round) {
        // Shared with the posted work, because after a timeout this function returns while the
        // barrier may still be queued and will set the promise later.
        auto promise = std::make_shared<std::promise<void>>();
        auto done = promise->get_future();
        thread_->loop().postAfter(0, [promise] { promise->set_value(); });
        auto ready = [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
        // The main thread keeps its run loop going while it waits, so work that others post to it
        // is not held up; any other thread simply blocks.
        if (foundation::RunLoop::isMainThread()) {
            double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            foundation::RunLoop::main().runUntil(ready, std::max(0.0, left));
        } else {
            done.wait_until(deadline);
        }
        if (!ready())
            return false;
        std::lock_guard lock(mutex_);
        // The smallest due time comes first, so one look is enough. If it has passed, work was
        // added behind the barrier and another round is needed; if it lies ahead, everything due
        // is done.
        if (pendingDue_.empty() || *pendingDue_.begin() > nowMicros())
            return true;
    }
    // Reached when work keeps scheduling more work for the same moment; the limit on rounds ends
    // the wait even if time is left.
    return false;
}

std::shared_ptr<ZRCallInfo> ZREngineObj::currentCall() const
{
    std::lock_guard lock(mutex_);
    // Null without a call, and also for a call that came without details.
    return call_ && call_->info ? copyOf(call_->info) : nullptr;
}

ZRSimulation ZREngineObj::simulation() const
{
    std::lock_guard lock(mutex_);
    return simulation_;
}

void ZREngineObj::setSimulation(const ZRSimulation& simulation)
{
    std::lock_guard lock(mutex_);
    // Each step reads its setting when it gets there: a connect delay already running keeps its
    // length, while a dial failure set during dialling still takes effect.
    simulation_ = simulation;
}

void ZREngineObj::setCallLog(const std::vector<std::shared_ptr<ZRCallLogEntry>>& entries)
{
    std::lock_guard lock(mutex_);
    callLog_.clear();
    for (auto& entry : entries) {
        if (!entry)
            continue;
        callLog_.push_back(copyOf(entry));
        // Keeps ids of later calls above those handed in, as initialize does for loaded ones.
        if (entry->id())
            nextCallLogId_ = std::max(nextCallLogId_, *entry->id() + 1);
    }
    saveConfigLocked();
}

void ZREngineObj::setStats(std::optional<std::vector<std::shared_ptr<ZRStatisticsEntry>>> stats)
{
    std::lock_guard lock(mutex_);
    // An empty optional returns getStats to the figures computed from the call; an empty list
    // makes it report no streams.
    statsOverride_ = std::move(stats);
}

bool ZREngineObj::isEngineThread() const
{
    return thread_ && thread_->isCurrent();
}

// The three window getters hand out the weak reference as it was set, so the caller has to lock it
// and be ready for a view that is gone.
std::weak_ptr<ui::View> ZREngineObj::localVideoWindow() const
{
    std::lock_guard lock(mutex_);
    return localWindow_;
}

std::weak_ptr<ui::View> ZREngineObj::remoteVideoWindow() const
{
    std::lock_guard lock(mutex_);
    return remoteWindow_;
}

std::weak_ptr<ui::View> ZREngineObj::remoteContentWindow() const
{
    std::lock_guard lock(mutex_);
    return contentWindow_;
}

std::string ZREngineObj::logFilePath() const
{
    return log_.path().string();
}
