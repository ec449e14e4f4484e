#pragma once

#include "components/PencilColor.h"
#include "server/CloudManagerDelegate.h"

#include "platform/foundation/Dispatch.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

class AsyncSocket;
class DBManager;
class FeedbackModel;

namespace foundation {
class Timer;
struct InterfaceAddress;
}
namespace ui {
class Image;
}
class ConfCalendar;
class ConfContact;
class ConfUser;
class ConferenceModel;

// The one client of the conferencing server's REST interface: the sign-in state, the URL
// bases, small caches, the SIP server choice, and the listener registry through which
// every operation reports. Each operation has a blocking form, run on the caller's thread,
// and an "async" twin that runs it on a global queue and reports its result to the
// listeners on the main queue (see async below).
//
// Fields are read and written from the main thread and from worker tasks; each access
// takes the client's one lock.
class CloudManager : public CloudManagerDelegate, public std::enable_shared_from_this<CloudManager> {
public:
    static std::shared_ptr<CloudManager> sharedInstance();

    // --- Sign-in state ---

    // The record held in memory; when none is held, the first stored LoginInfo row, read
    // afresh on every call and not kept.
    std::shared_ptr<LoginInfo> currentLoginInfo() const;
    // Set by the REST sign-in and the resumption of a stored sign-in.
    void setCurrentLoginInfo(std::shared_ptr<LoginInfo> info);

    // 0 no network, 1 the internal side (Wi-Fi), 2 the external side. Setting it tells the
    // listeners (didUpdateNetworkStatus).
    int64_t networkType() const;
    void setNetworkType(int64_t type);

    // "host" or "host:port"; the stored account's server when none is held.
    std::string serverAddress() const;
    void setServerAddress(std::string address);
    // The held token whenever a server address is held (empty when no token is), else the
    // stored account's token.
    std::string token() const;
    void setToken(std::string token);

    bool isAsyncLoggingIn() const;
    void setIsAsyncLoggingIn(bool value);

    std::shared_ptr<AcsInfo> acsInfo() const;
    void setAcsInfo(std::shared_ptr<AcsInfo> info);

    // The chosen SIP server's transport; "TCP" when none or an empty one is held.
    std::string protocolType() const;
    void setProtocolType(std::string type);
    // The chosen SIP server; the stored account's when none is held.
    std::string sipServerAddress() const;
    void setSipServerAddress(std::optional<std::string> address);
    // "internalSipServer" or "externalSipServer", or none.
    std::optional<std::string> sipServerNetWork() const;
    void setSipServerNetWork(std::optional<std::string> network);

    // The directory's caches (components/ServerDirectory.h).
    ModelsOrNone<Contact> cacheContacts() const;
    void setCacheContacts(ModelsOrNone<Contact> contacts);
    ModelsOrNone<User> cacheUsers() const;
    void setCacheUsers(ModelsOrNone<User> users);

    // --- URL bases, built on every call from serverAddress() ---

    // "https://<server>/api/rest/v2.0/". A server address that is not a host or host:port
    // is left out (and logged), so every request built on it fails with status 0.
    std::string urlBaseV2() const;
    std::string urlBase() const;
    // "https://<server>".
    std::string rootHttpsUrlBase() const;
    std::string rootUrlBase() const;

    // Whether a typed server address is a host (name, IPv4 or bracketed IPv6) with an
    // optional port 1..65535, and nothing else: no "/", "@", "?", "#", white space.
    static bool isValidServerAddress(const std::string& address, bool allowPort = true);
    // The text with every byte outside A-Z a-z 0-9 - . _ ~ written as %XX, and the dots too
    // when the text is "." or "..": for ids, numbers and names placed in a path or a query
    // value.
    static std::string percentEncoded(const std::string& text);

    // --- Listener registry ---

    // Listeners are held weakly; one registered twice is called twice. Every callback is
    // delivered on the main queue, in registration order; a listener gone by then is skipped.
    void addDelegate(const std::shared_ptr<CloudManagerDelegate>& listener);
    // Removes every registration of the listener.
    void removeDelegate(const CloudManagerDelegate* listener);
    // Queues the call for every registered listener and returns at once.
    void notifyDelegates(std::function<void(CloudManagerDelegate&)> call);

    // --- Status setters ---

    // Tells the listeners didUpdateServerStatus: 0 the server did not answer, 1 a meetings
    // fetch succeeded. Nothing is stored.
    void setServerStatus(int64_t status);
    // Tells the listeners didUpdateRegisterStatus. Nothing is stored.
    void setRegisterStatus(int64_t status);

    // --- Timer slots (timers of the main run loop) ---

    std::shared_ptr<foundation::Timer> sendFetchConferencesTimer() const;
    void setSendFetchConferencesTimer(std::shared_ptr<foundation::Timer> timer);
    std::shared_ptr<foundation::Timer> refreshContactTimer() const;
    void setRefreshContactTimer(std::shared_ptr<foundation::Timer> timer);
    // Stops the timer when it is still valid.
    void closeTimer(const std::shared_ptr<foundation::Timer>& timer);
    // Stops both slots (the meetings timer first) and empties them.
    void closeAllTimer();
    void setAllTimerToNil();
    // Stops the meetings timer (on the main thread) and empties its slot; the other slot
    // stays. Called from the sign-out task.
    void timerInvalidate();

    // --- The pattern of every operation ---

    // A reply as the transport reported it.
    struct Reply {
        int32_t status = 0; // 200 for any 2xx, the failed reply's status, 0 for no usable reply
        nlohmann::json body; // the decoded reply; null when none came back

        bool succeeded() const { return status >= 200 && status <= 299; }
        // For operations that read the body: a 2xx with something in it.
        bool succeededWithBody() const { return succeeded() && !body.is_null(); }
        // The reply's "errorInfo"; none without a body or without the member.
        std::optional<std::string> errorInfo() const;
        // The reply's "errorCode" as an integer; 0 when absent.
        int64_t errorCode() const;
        bool isTokenFailure() const { return errorCode() == kTokenFailureCode; }
    };
    enum class Method { Get, Post, Put, Delete };
    // One JSON request through the https family of the transport.
    static Reply send(Method method, const std::string& url, const nlohmann::json& parameter = nullptr);
    // The status of the last reply send() had on the calling thread; 0 after
    // resetLastReplyStatus and before any reply. A twin hands it to its listeners, so that
    // they see the status of the reply the result came from.
    static int32_t lastReplyStatus();
    static void resetLastReplyStatus();
    // Records the status of a reply that came another way than send() (the bulk answers).
    static void setLastReplyStatus(int32_t status);

    static constexpr int32_t kTokenFailureCode = 1010;
    // The message that stands for a token that is no longer valid; screens show nothing for it.
    static constexpr const char* kTokenFailureMessage = "1010";
    static bool isTokenFailureMessage(const std::optional<std::string>& message)
    {
        return message && *message == kTokenFailureMessage;
    }

    // Full failure variant: httpFailed with the status, then httpFailed 1010 when the
    // reply's "errorCode" is 1010. Returns the message: "1010" then, else the reply's
    // "errorInfo" (none without a body).
    std::optional<std::string> reportFailure(const Reply& reply);
    // Token-only variant: httpFailed 1010 when the reply's "errorCode" is 1010, and nothing
    // else. Answers whether it was a token failure.
    bool reportTokenFailure(const Reply& reply);

    // The asynchronous twin of a blocking form: runs blocking() on a global queue, then
    // delivers its result to every listener on the main queue with deliver(listener, result)
    // (deliver(listener) for a blocking form without a result), or with
    // deliver(listener, result, status) when deliver takes the reply's status too.
    template <class Blocking, class Deliver> void async(Blocking blocking, Deliver deliver)
    {
        asyncUnless(std::move(blocking), Never {}, std::move(deliver));
    }
    // As async, but no callback at all when withhold(result) is true (a twin that withholds
    // its callback for a token failure).
    template <class Blocking, class Withhold, class Deliver>
    void asyncUnless(Blocking blocking, Withhold withhold, Deliver deliver)
    {
        auto self = shared_from_this();
        foundation::dispatchGlobal([self, blocking = std::move(blocking), withhold = std::move(withhold),
                                       deliver = std::move(deliver)]() mutable {
            if constexpr (std::is_void_v<decltype(blocking())>) {
                blocking();
                self->notifyDelegates([deliver](CloudManagerDelegate& listener) { deliver(listener); });
            } else {
                resetLastReplyStatus();
                auto result = blocking();
                const int32_t status = lastReplyStatus();
                if (withhold(result))
                    return;
                self->notifyDelegates([result = std::move(result), deliver, status](CloudManagerDelegate& listener) {
                    if constexpr (std::is_invocable_v<const Deliver&, CloudManagerDelegate&, const decltype(result)&,
                                      int32_t>)
                        deliver(listener, result, status);
                    else
                        deliver(listener, result);
                });
            }
        });
    }

    // --- Whiteboard ---

    // GET "acsToken?confNumericId=<room>&token=..": the conference's whiteboard access
    // data, kept as acsInfo on success. A token failure forgets the kept data (no listener
    // is told); any other failure leaves it. None on failure. Blocking.
    std::shared_ptr<AcsInfo> getLoginAcsInfo(const std::string& room);

    // On a global queue: when active, the whiteboard server's "started" status; then, in
    // every case, didGetOngoingWhiteboardStatus with it (none when not active) and the flag.
    void asyncGetOngingWhiteBoardStatus(const std::string& room, bool active);
    // GET "https://<external edge>/api/started/<room>" when the external SIP server is in
    // use, else "http://<internal edge>:<edge port>/acs/api/started/<room>", with the
    // whiteboard token as the cookie "jwt". Token-only failure variant. None on failure.
    std::shared_ptr<WhiteBoardStatus> getOngingWhiteBoardStatus(const std::string& room);
    // POST the picture as a JPEG (quality 0.75, part "background.jpg") to
    // "http://<internal edge>:<edge port>/acs/upload", or to the conferencing server's
    // "/acs/upload" when the external SIP server is in use, with the whiteboard token as the
    // cookie "jwt". False without access data, when not encodable, or on a non-2xx status.
    // Blocking for the whole transfer.
    bool uploadBgImage(const ui::Image& image);
    // The board page: "<edge>/acs/index.html?jwt=<token>", the edge chosen as above. It holds
    // the token: never log it. None when the edge's address is unusable.
    std::optional<std::string> whiteboardPageUrl(const AcsInfo& info) const;
    // Script commands for the board page, evaluated as they stand.
    static std::string didUsePencil() { return "window.pencil('pencil')"; }
    static std::string didUseNitePen() { return "window.pencil('nitePen')"; }
    static std::string didChangePencilLineWight(int weight) { return "window.lineWight(" + std::to_string(weight) + ")"; }
    static std::string didChangePencilColor(const PencilColor& color);
    static std::string didChangeNitePenColor(const PencilColor& color) { return didChangePencilColor(color); }
    static std::string didUseEraser() { return "window.eraser()"; }
    static std::string didRevokeOperation() { return "window.undoLastOperation()"; }
    // "white" or "black".
    static std::string didChangeBackgroud(const std::string& name) { return "window.changeBackground('" + name + "')"; }
    static std::string setHighDpiFlag() { return "window.isHighDpiDevice(\"False\");"; }
    static std::string didStartWhiteboard() { return "window.startBoard()"; }
    static std::string didDisconnectWhiteboard() { return "window.disconnect()"; }
    static std::string didClearUp() { return "window.clearProject()"; }
    static std::string didHideWhiteboard() { return "hideBoard()"; }
    static std::string didCustomBackground(const std::string& name) { return didChangeBackgroud(name); }
    // The internal edge's port: "3001" unless set.
    std::string whiteboardEdgePort() const;
    void setWhiteboardEdgePort(std::string port);

    // --- Server errors shown to the user ---

    // A failed call's error: 2xx nothing; 401 the re-login hint on the application window
    // and the sign-out; any other status, when alerting, the network type 0 (on the main
    // queue). Callable from any thread.
    static void handleCMError(const std::shared_ptr<CMError>& error, bool isAlert);

    // --- Terminal profile, server information and SIP server choice ---

    // On a global queue: _updateTerminalSettings, then didUpdateTerminalSettings with its
    // list to the listeners, this client among them.
    void asyncUpdateTerminalSettings();
    // Fetches the account's SIP terminal profile and makes the first choice of SIP server
    // by the network kind and the servers the profile names. The profile's SIP account
    // goes into the stored row of the account fetched for (those columns only) and into
    // the held record when it is that account's. Registers this client as its own listener
    // (once). Answers the list of servers to remember, {"sipServer", "sipProtocol"} each:
    // empty on cellular and when the profile names none; none without a token or when the
    // request fails (nothing reported).
    nlohmann::json _updateTerminalSettings();
    // The client's own handler of the list: remembers the servers, then on Wi-Fi probes
    // the first, on cellular takes the second, with no network sets the network type 0.
    void didUpdateTerminalSettings(const nlohmann::json& sipServers) override;
    // Probes host:port with the SIP probe (a new probe cancels the previous one).
    void connect(const std::string& host, uint16_t port);
    // The probe's connected event (main queue): the first remembered server is reachable
    // from here, so it is the SIP server, on the internal side.
    void socket(AsyncSocket& socket, const std::string& host, uint16_t port);
    // Takes the second remembered server, on the external side.
    void doRegister();
    // Does nothing.
    void quickRegister();
    // Checks the chosen server and hands it with the account's SIP fields on; nothing
    // without a server or a network. The direct SIP host setting, when the account's
    // server contains it, replaces the server.
    void saveSIPSetting();
    // With a user name, password, server and display name, checks the call rate; with any
    // of them missing, the alert "用户信息错误不能注册！" on the main queue.
    void configureProxyConfigWithUserName(const std::string& userName, const std::string& password,
        const std::string& server, const std::string& displayName, const std::string& protocol);
    // Reads the call rate of the network kind (creating the item with its default) when
    // the held record is signed in.
    void updateCallSpeed();
    // GET "systemInfo": the server's "drbVersion"; none on failure (nothing reported).
    std::optional<std::string> getDrbVersion();
    void asyncGetDrbVersion();
    // GET "latestAppVersion" for this application and the preferred language, without a
    // token; none on failure (nothing reported).
    std::shared_ptr<AppVersionInfo> getAppVersionInfo();
    void asyncGetAppVersionInfo();

    // Configuration keys: the host that, when the account's server contains it, is the SIP
    // server whatever the profile says (empty: none), and the port the probe tries.
    static constexpr const char* kDirectSipHostInfoKey = "SipDirectHost";
    static constexpr const char* kSipProbePortInfoKey = "SipProbePort";
    static constexpr uint16_t kDefaultSipProbePort = 5061;
    static constexpr const char* kSipUserInfoIncompleteMessage = "用户信息错误不能注册！";
    static std::string directSipHost();
    static uint16_t sipProbePort();

    // --- Groups ---

    // The account's groups, each with its member contacts (members without a directory
    // user left out). None for an empty answer or a failed reply; an empty list when no
    // reply came; failures fully reported.
    ModelsOrNone<Group> getGroups();
    void asyncGetGroups();
    // The group's members as the server has them now; none on failure (a token failure
    // reported).
    ModelsOrNone<Contact> getGroupById(const Group& group);
    // Runs getGroupById on a global queue; no callback.
    void asyncGetGroupById(const std::shared_ptr<Group>& group);
    // Renames the group to its name: none on success, else the message.
    std::optional<std::string> updateGroup(const Group& group);
    void asyncUpdateGroups(const std::shared_ptr<Group>& group);
    // Dissolves the group: none on success, else the message.
    std::optional<std::string> delGroup(int64_t groupId);
    void asyncDelGroup(int64_t groupId);
    // Adds members: the conference's "contactIds" when one is given, else the picker
    // items' ids. On success the groups are fetched again. None on success, else the message.
    std::optional<std::string> addContantsToGroup(const std::shared_ptr<Conference>& conference, const Group& group,
        const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems);
    // Withholds didAddContantsToGroup for a token failure.
    void asyncAddContantsToGroup(const std::shared_ptr<Conference>& conference, const std::shared_ptr<Group>& group,
        const std::vector<std::shared_ptr<MultiSelectItem>>& selectItems);
    // Removes a member; on success the groups are fetched again. None on success, else the
    // message.
    std::optional<std::string> delContactFromGroup(const Group& group, int64_t contactId);
    void asyncDelContactFromGroup(const std::shared_ptr<Group>& group, int64_t contactId);
    // Removes a member given as texts; failures reported, nothing answered.
    void delContactGroup(const std::string& groupId, const std::string& contactId);

    // --- Sign-in and device registration ---

    // The capability query: stores the server with setServerAddress, then GET "license"
    // (no token). The reply object on success, else null (nothing reported). Blocking,
    // despite its name.
    nlohmann::json asyncNeedAES(const std::string& server);
    // The REST sign-in, for a token that is no longer valid: the password encoded as the
    // server asks (AES form when withEncryption, else the engine's form), PUT "login"; on
    // success the new record is held and stored as the only LoginInfo row (its password in
    // the account's keychain item, never in the record), the device is registered and the
    // engine signs in 0.3 s later on the main queue. None on failure: status 0 tells the
    // listeners httpFailed 0; a refused account fills error (when given) with the status,
    // the server's "errorCode" and "errorInfo", and 2001, 2010 and 2020 end a held signed-in
    // record's session (didLogoffWithSuccess).
    std::shared_ptr<LoginInfo> loginWithAccount(const std::string& account, const std::string& password,
        const std::string& server, std::shared_ptr<CMError>* error, bool withEncryption);
    // Nothing while one runs; else on a global queue, then didLoginWithAccount.
    void asyncLoginWithAccount(
        const std::string& account, const std::string& password, const std::string& server, bool withEncryption);
    // Takes up a stored sign-in: its server and token, the device registration, a full
    // meetings fetch next, the dashboard's SIP registration and the contacts and users
    // preloads on global queues.
    void loginWithPrevLoginInfo(const std::shared_ptr<LoginInfo>& info);
    // On a global queue: POST "terminals" with the device's facts, every value text. Silent.
    void asyncUpdateDeviceInfo();
    void _operationsAfterLogin();
    // The device registration's body.
    nlohmann::json deviceInfo() const;
    // The dotted IPv4 address of the last "en0" or "pdp_ip0" interface; "" when none.
    std::string getIPAddress() const;
    static std::string getIPAddress(const std::vector<foundation::InterfaceAddress>& addresses);
    // GET "ongoingmeetings/controllable" for the meeting number: the reply object, or null
    // on failure (nothing reported).
    nlohmann::json ongoingmeetings(const std::string& numericId, const std::string& token);
    // The REST part of the sign-out: PUT "logout"; the token becomes "" when the server
    // accepted it; the caches and the chosen SIP server are emptied in every case. Whether
    // the server accepted it.
    bool logoff();
    // The sign-out, from any thread: the record (held or stored) marked signed out and
    // stored, then no record held; the engine signed out; didLogoffWithSuccess; then, on a
    // global queue, the meetings timer stopped and logoff.
    void asyncLogoff();

    // --- Users, avatar, password, push and feedback ---

    // The directory (its first size entries when size > 0) stored as the User table, each
    // user flagged when one of the account's contacts points at it. None for an empty
    // answer; on failure the stored users when the server answered, else none, with the
    // full failure report.
    ModelsOrNone<User> getUsers(int32_t size);
    // getUsers, then the cache when a full fetch gave users, then didGetUsers.
    void asyncGetUsers(int32_t size);
    // One user; none on failure (a token failure reported).
    std::shared_ptr<User> getUserById(int64_t userId);
    // Users whose names hold the text, flagged like the directory; nothing stored. Failures
    // give an empty list and are not reported.
    ModelsOrNone<User> searchUserByFilter(const std::string& filter);
    void asyncSearchUserByFilter(const std::string& filter);
    // Changes the user's profile (PUT "users/<id>", every value text); on success the
    // signed-in record takes its telephone, cellphone, e-mail and display name. The reply
    // (null for none).
    nlohmann::json updateUser(const std::shared_ptr<User>& user);
    // didUpdateUser with the reply, withheld for a token failure.
    void asyncUpdateUser(const std::shared_ptr<User>& user);
    // Uploads the picture as the account's avatar (JPEG at 0.75, multipart part
    // "UserPicture"); on success contacts and users are fetched again. Silent.
    bool uploadImage(const ui::Image& image);
    // Changes the account's password (both sent as SHA-1); on success the new password
    // replaces the account's keychain item and the record is stored signed in. None on
    // success, else the message.
    std::optional<std::string> updatePassowrd(const std::string& newPassword, const std::string& oldPassword);
    void asyncUpdatePassowrd(const std::string& newPassword, const std::string& oldPassword);
    // None when the password is the account's; else the message. A password that does not
    // match is not reported to httpFailed.
    std::optional<std::string> validatePassowrd(const std::string& password);
    void asyncValidatePassowrd(const std::string& password);
    // On a global queue: a call push to the user (nothing for 0), video when the last
    // contact card started a video call. Logged only.
    void asyncSendAPNSPushTo(int64_t userId);
    // POST "feedbacks" to the feedback service (the configuration value
    // "FeedbackServiceBase", a REST root ending in "/api/rest/v1.0/"). None on success.
    std::optional<std::string> submitUserFeedback(const FeedbackModel& feedback);
    // Without network: didSubmitUserFeedback "error" at once (the guard shows its notice);
    // else submitUserFeedback on a global queue, then didSubmitUserFeedback. Main thread.
    void asyncSubmitUserFeedback(const std::shared_ptr<FeedbackModel>& feedback);
    // The first cached directory user with the SIP user name, else a user made from the
    // first contact with that number; none when neither.
    std::shared_ptr<User> getUserBySipUserName(const std::string& sipUserName);
    std::shared_ptr<User> getContactBySipUserName(const std::string& sipUserName);

    static constexpr const char* kFeedbackServiceInfoKey = "FeedbackServiceBase";
    // The server's text for a password that does not match.
    static constexpr const char* kPasswordMismatchInfo = "校验原密码失败。";

    // --- Contacts ---

    // The account's contacts stored as the Contact table (entries without a directory user
    // dropped). None for an empty answer; on failure the stored contacts, newest first
    // (only a token failure reported).
    ModelsOrNone<Contact> getContacts();
    // getContacts, its result as the cache (none included), then didGetContacts.
    void asyncGetContacts();
    // One contact; none on failure or for an answer without "id".
    std::shared_ptr<Contact> getContactById(int64_t contactId);
    // Adds the directory user as a contact: "" on success, else the message.
    std::optional<std::string> addContact(int64_t userId);
    void asyncAddContact(int64_t userId);
    // Deletes the contact (and its stored row): none on success, else the message.
    std::optional<std::string> delContact(int64_t contactId);
    void asyncDelContact(int64_t contactId);

    // --- Meetings: synchronisation and cache ---

    // One synchronisation on a global queue, after the one that is running, if any: a full
    // fetch when the cursor (the root navigation's lastModifiedTime) is 0, else the changes
    // after it. The answer is merged in memory and written in one transaction; the cursor
    // becomes the answer's largest "lastModifiedTime" only after the commit, and the calendar
    // follows after it. Listeners get didFetchConferences with none (read the stored meetings
    // again), or with the stored meetings when an incremental answer is empty.
    // A sync of at least this many meetings, or a list that long let go, gives its working
    // memory back to the system afterwards.
    static constexpr size_t kManyMeetings = 1000;
    void asyncFetchConferences();
    // The same synchronisation on the caller's thread; it waits for a running one.
    void fetchConferences();
    // On a global queue: didFetchConferences with the stored meetings. Asked again while a
    // reading runs, it reads once more after that one, for all who asked meanwhile: each
    // reading holds every stored meeting, so they do not run side by side.
    void asyncFetchConferencesFromSqlite();
    // The stored meetings, newest id first, with their invitees. A meeting without a start
    // or a duration reads as "ONGOING". While their tables are unwritten it answers the
    // same records as the last reading (kept until the sign-out) rather than a second copy
    // of thousands.
    std::vector<std::shared_ptr<Conference>> fetchConferencesFromSqlite();
    // The first stored meeting whose number, written in decimal, is the text: a new record
    // with only its id, name, number and status.
    std::shared_ptr<Conference> fetchConferenceFromSqliteByNumericId(const std::string& numericId);
    // The first stored row with that number; for an unknown number that begins with "800",
    // "810" or "820", a new unsaved row named by the text.
    std::shared_ptr<ConferenceModel> fetchConferenceByNumericIdFromSqlite(const std::string& numericId);
    // The first stored meeting whose status is "ONGOING".
    std::shared_ptr<Conference> getOngoingConference();

    // Invitees of one meeting, on the caller's thread. Contacts with the same name collapse
    // into the one read last.
    std::vector<std::shared_ptr<ConfContact>> getConfContactByConfId(int64_t confId);
    std::vector<std::shared_ptr<ConfUser>> getConfUserByConfId(int64_t confId);
    bool saveConfContact(const ConfContact& contact);
    bool saveConfUser(const ConfUser& user);
    bool removeConfContactByconfId(int64_t confId);
    bool removeConfUserByconfId(int64_t confId);
    // Replaces the meeting's rows with the list (whose rows carry their own confId), together.
    bool saveConfContactList(const std::vector<std::shared_ptr<ConfContact>>& list, int64_t confId);
    bool saveConfUserList(const std::vector<std::shared_ptr<ConfUser>>& list, int64_t confId);

    // --- Meetings: scheduling, cancelling and calendar entries ---

    // POST "meetings" for a meeting without an id (below 1), else PUT "meetings/<id>". On
    // success the answer is stored and the reply holds "startTime", "duration", "status",
    // "confId", "confPassword", "numericId" (when answered) and "errorInfo" "". On failure
    // one httpFailed (1010 for a token failure, else the status) and the reply is the
    // server's error body with a non-empty "errorInfo" ("1010" for a token failure).
    nlohmann::json scheduleConference(const Conference& conference);
    void asyncScheduleConference(std::shared_ptr<Conference> conference, bool isRightNow);
    // Stores a meeting as the server sends it (the invitees and calendar follow at the
    // next synchronisation).
    void saveToSqlite(const nlohmann::json& meeting);
    // DELETE "meetings/<id>": none on success, else a message (the server's, or a text of
    // our own when it gave none). No httpFailed; nothing stored changes.
    std::optional<std::string> cancelConference(int64_t confId);
    void asyncCancelConference(int64_t confId);
    // Tells the other listeners refreshAutoJoinConf (not this client, which may be one).
    void refreshAutoJoinConf() override;

    // The meeting's calendar event follows its status: removed for "DELETED" and
    // "FINISHED", written or updated otherwise. Calendar work runs one operation at a time,
    // in the order asked for, each until its link row is written or removed.
    void setConfCalendar(const Conference& conference);
    void asyncSaveConfCalendar(const Conference& conference);
    void asyncDelConfCalendar(int64_t confId);
    // Each asks for calendar access and does its work when the answer comes.
    void saveConfCalendar(const Conference& conference);
    void delConfCalendar(int64_t confId);
    // The first link row of the meeting.
    std::shared_ptr<ConfCalendar> getConfByConfId(int64_t confId);
    // Calendar operations queued or running (tests wait for 0).
    size_t pendingCalendarOperations() const;

    // --- Meetings: in-meeting control and participants ---

    // Each command answers none on success, else a message: "1010" for a token failure,
    // the server's "errorInfo", or a text of our own when it gave none. A null parameter
    // sends no body. Text path pieces are percent-encoded.
    // PUT "meetings/<id>/control/<type>"; token-only failure variant.
    std::optional<std::string> controlConference(
        int64_t confId, const std::string& controlType, const nlohmann::json& parameter = nullptr);
    // didControlOnConference with needForward true exactly for the type "terminate".
    void asyncControlConference(int64_t confId, std::string controlType, nlohmann::json parameter = nullptr);
    // PUT "meetings/<id>/participants/<partId>/control/<type>"; full failure variant.
    std::optional<std::string> controlConferenceParticipant(const std::string& partId, int64_t confId,
        const std::string& controlType, const nlohmann::json& parameter = nullptr);
    void asyncControlConferenceParticipant(
        std::string partId, int64_t confId, std::string controlType, nlohmann::json parameter = nullptr);
    // POST "meetings/<id>/participants"; addContact sends the same request.
    std::optional<std::string> addPart(int64_t confId, const nlohmann::json& parameter);
    void asyncAddPart(int64_t confId, nlohmann::json parameter);
    std::optional<std::string> addContact(int64_t confId, const nlohmann::json& parameter);
    void asyncAddContact(int64_t confId, nlohmann::json parameter);
    // POST "meetings/<id>/inviteParticipants".
    std::optional<std::string> inviteParticipants(int64_t confId, const nlohmann::json& parameter);
    void asyncInviteParticipants(int64_t confId, nlohmann::json parameter);
    // PUT "meetings/<id>/participants/<partId>/control/remove", no body.
    std::optional<std::string> removePart(int64_t confId, const std::string& partId);
    void asyncRemovePart(int64_t confId, std::string partId);
    // GET "meetings/<number>/simpleparticipants": the participants with their avatar
    // addresses; none for an empty list or a failure (token-only variant).
    ModelsOrNone<ParticipantModel> fetchMcsParticipants(const std::string& numericId);
    // Nothing at all with the server kind "KSV" (read now); otherwise the list goes to
    // didFetchMcsParticipant when the view is to open, else to didFetchMcsPartNumbers.
    void asyncFetchMcsParticipants(const std::string& numericId, bool isOpenView);
    void getVideoTopNumPeople(int64_t value) { }

    // Back to the state of a fresh process: no fields, no listeners (tests).
    void resetForTesting();

    CloudManager();

private:
    struct Never {
        template <class T> bool operator()(const T&) const { return false; }
    };

    // The server address to put in a URL, or "" (logged) when it is not a host[:port].
    std::string hostForUrl() const;

    mutable std::mutex mutex_; // every field below but the registry
    std::shared_ptr<LoginInfo> currentLoginInfo_;
    int64_t networkType_ = 0;
    std::optional<std::string> serverAddress_;
    std::optional<std::string> token_;
    bool isAsyncLoggingIn_ = false;
    bool usesExternalWhiteboardEdge() const;
    // "https://<external edge>" or "http://<internal edge>:<port>"; none when unusable.
    std::optional<std::string> whiteboardEdgeRoot(const AcsInfo& info) const;

    std::shared_ptr<AcsInfo> acsInfo_;
    std::optional<std::string> protocolType_;
    std::shared_ptr<foundation::Timer> sendFetchConferencesTimer_;
    std::shared_ptr<foundation::Timer> refreshContactTimer_;
    std::optional<std::string> sipServerAddress_;
    std::optional<std::string> sipServerNetWork_;
    std::optional<std::string> whiteboardEdgePort_;

    mutable std::mutex delegatesMutex_;
    std::vector<std::weak_ptr<CloudManagerDelegate>> delegates_;

    // --- Sign-in, users and contacts ---

    // "token=<the token, encoded>".
    std::string tokenQuery() const;
    // Changes the held record through a copy that then replaces it, so that readers on
    // other threads never see it half-changed; false when none is held.
    bool updateHeldLoginInfo(const std::function<void(LoginInfo&)>& change);
    // The record to change: a copy of the held one, else the stored row; none when neither.
    std::shared_ptr<LoginInfo> loginInfoCopy() const;
    // Replaces the stored LoginInfo rows with the record, in one transaction.
    static bool storeLoginInfo(const LoginInfo& info);
    // logoff for a given session: the held record it found (none: nothing to mark) and
    // the token it ends.
    bool logoffSession(const std::shared_ptr<LoginInfo>& held, const std::string& sessionToken);
    // Flags each user whose userId one of the contacts points at.
    static std::vector<std::shared_ptr<User>> flagged(
        std::vector<std::shared_ptr<User>> users, const ModelsOrNone<Contact>& contacts);

    // --- Meetings ---
    struct CalendarTicket;
    struct CalendarEntry;
    // A failed command's message when the server gave none: never empty, so that no
    // caller takes a failure for success.
    static std::string failureText(const Reply& reply);
    using CalendarOperation = std::function<void(std::shared_ptr<CalendarTicket>)>;
    // One meeting's operation waits in the queue at most once: a later one for the same
    // meeting takes the place of one not yet begun, so that syncs coming faster than the
    // calendar keeps up with leave one pending change a meeting rather than a backlog.
    void enqueueCalendar(int64_t confId, CalendarOperation operation);
    void runNextCalendarOperation();
    void saveConfCalendar(const CalendarEntry& entry, std::shared_ptr<CalendarTicket> ticket);
    void delConfCalendar(int64_t confId, std::shared_ptr<CalendarTicket> ticket);

    std::mutex syncMutex_; // held for one whole synchronisation
    std::mutex storedReadMutex_;
    bool readingStored_ = false; // a reading of the stored meetings runs
    bool readStoredAgain_ = false; // and one more was asked for since it began
    // Lets the last reading of the stored meetings go.
    void forgetStoredReading();
    // complete: every table read.
    std::vector<std::shared_ptr<Conference>> readStoredConferences(DBManager& db, bool& complete);
    std::mutex lastStoredMutex_; // guards the two below
    std::array<uint64_t, 3> lastStoredStamps_ {}; // of the tables, before the last reading
    std::vector<std::shared_ptr<Conference>> lastStored_; // what it answered
    std::shared_ptr<foundation::SerialQueue> syncQueue_ = foundation::SerialQueue::create("meetings.sync");
    mutable std::mutex calendarMutex_;
    std::deque<int64_t> calendarQueue_; // the meetings whose operation waits, in order
    std::unordered_map<int64_t, CalendarOperation> calendarWaiting_; // by meeting, not begun
    bool calendarRunning_ = false;

    // --- Terminal profile, server information and SIP server choice ---

    // A remembered SIP server: kept from one profile to the next, overwritten, never emptied.
    struct SipServerSlot {
        std::optional<std::string> server;
        std::optional<std::string> protocol;
    };
    // Adds this client to its listeners unless it is there already.
    void addSelfAsDelegateOnce();
    // Copies the profile's SIP account into the stored row of the account and into the
    // held record when it is that account's.
    void storeSipAccount(const nlohmann::json& profile, int64_t accountId);
    std::shared_ptr<AsyncSocket> sipProbe();

    std::shared_ptr<AsyncSocket> sipProbe_; // under mutex_; made on first use
    // Main thread only: the remembered servers.
    SipServerSlot firstSipServer_;
    SipServerSlot secondSipServer_;
    // Under delegatesMutex_: profile fetches whose list has not been sent yet. The handler
    // leaves the listeners only when none is left, so no fetch's list misses it.
    int terminalFetchesInFlight_ = 0;
};
