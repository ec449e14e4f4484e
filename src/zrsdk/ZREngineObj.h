#pragma once

#include "zrsdk/AVEngineDelegate.h"
#include "zrsdk/ZRCallInfo.h"
#include "zrsdk/ZRCallLogEntry.h"
#include "zrsdk/ZRCommonDelegate.h"
#include "zrsdk/ZRDevice.h"
#include "zrsdk/ZREngineDelegate.h"
#include "zrsdk/ZREngineScript.h"
#include "zrsdk/ZRLogFile.h"
#include "zrsdk/ZROperation.h"
#include "zrsdk/ZRPasswordPolicy.h"
#include "zrsdk/ZRRegisterInfo.h"
#include "zrsdk/ZRSimulation.h"
#include "zrsdk/ZRStatisticsEntry.h"
#include "zrsdk/ZRUserInfo.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace foundation {
class RunLoopThread;
}
namespace ui {
class View;
}

// The conferencing engine: sign-in, SIP registration, calls and their media. This one is a
// simulation with two faces. On its own it behaves like the engine: it signs in through the
// server's REST sign-in, registers, connects dialled calls after a delay, reports statistics
// and keeps a call log. For tests it records every operation called, in order, with its
// arguments, and plays any event a script gives it at the script's time.
//
// Every event reaches the delegate on the engine's own thread, never on the main thread.
// Delays are measured on foundation::Clock::current(), so a manual clock governs them.
// Operations may be called from any thread. The engine lives in a std::shared_ptr.
//
// Sign-in (avlogin):
//   PUT https://<host>[:<port>]/api/rest/v2.0/login with {"account", "password", "language"}
//   (the password as the caller gives it: encryptPassword's form or the server's AES form).
//   A 2xx answer whose "profile" has a positive "id" and which carries a "token" signs in:
//   onLoginSucceed with a ZRUserInfo built from the answer (see there). An optional
//   "passwordPolicy" {"minLength", "maxLength", "typeCount"} of the answer replaces the
//   default policy (4 to 16 characters, no kinds required). Anything else reports onError:
//     the answer's "errorCode" and "errorInfo" when it has them, else the HTTP status;
//     kNetworkError    no usable answer (no connection, certificate refused, timeout);
//     kBadAddress      the host or port cannot name a server;
//     kBadAnswer       a 2xx answer that names no account or carries no token;
//     kNotSignedIn     an operation that needs a session was called without one;
//     kCallInProgress  a call was dialled while another one is in progress.
class ZREngineObj : public std::enable_shared_from_this<ZREngineObj> {
public:
    static constexpr int32_t kNetworkError = 1001;
    static constexpr int32_t kBadAddress = 1002;
    static constexpr int32_t kBadAnswer = 1003;
    static constexpr int32_t kNotSignedIn = 1004;
    static constexpr int32_t kCallInProgress = 3001;

    // validatePassword results.
    static constexpr int32_t kPasswordValid = 0;
    static constexpr int32_t kPasswordTooShort = 1;
    static constexpr int32_t kPasswordTooLong = 2;
    static constexpr int32_t kPasswordTooFewKinds = 3;

    ZREngineObj();
    ~ZREngineObj();
    ZREngineObj(const ZREngineObj&) = delete;
    ZREngineObj& operator=(const ZREngineObj&) = delete;

    // Held weakly: events for a delegate that is gone are dropped. Account events go to a
    // ZREngineDelegate, call events to an AVEngineDelegate, errors and warnings to either.
    void setAVDelegate(std::weak_ptr<ZRCommonDelegate> delegate);

    // Set-up.
    void enableWhiteBoard(bool enabled);
    void setLog(int32_t level, const std::string& path, const std::string& file, int64_t size);
    void enableLog(bool enabled);
    // The engine keeps its settings (the chosen camera) and its call log in the file
    // <path>/<filename>, and reads them back here.
    void initialize(const std::string& path, const std::string& filename);
    void enableSecure(bool enabled);
    void setMaxRecvVideo(int32_t count);
    void enablePreview(bool enabled);
    // The authorities the engine's own HTTPS requests trust: only those of the file. An
    // empty path leaves none, and every secure connection is refused. Until it is called
    // the engine trusts foundation::TrustStore, like the client.
    void setRootCA(const std::string& path);
    void setCallLogMaxSize(int32_t size);
    void setBandwidth(int32_t kbps);
    void enableHD(bool enabled);
    void enableHighFPS(bool enabled);
    void setUserAgent(const std::string& name, const std::string& version);

    // Account.
    // The engine's password form: the lower-case hexadecimal SHA-1 of the password's UTF-8
    // bytes (40 digits), the same form the server's REST interface takes for password change
    // and verification, so a server checks all of them against one stored credential. It is
    // a password equivalent: it travels only inside validated TLS and is never logged.
    std::string encryptPassword(const std::string& password);
    void avlogin(const std::string& host, int32_t port, const std::string& name, const std::string& password);
    // Ends the session: the user is forgotten, a sign-in under way is dropped, and a SIP
    // registration is cleared (onRegisterInfo with state 4, onSIPRegister NO).
    void avlogout();
    // Registers with the SIP server; protocol "udp", "tcp" or "tls" (any case; TLS otherwise).
    void registerSIPServer(const std::string& server, const std::string& displayName, const std::string& username,
        const std::string& password, const std::string& protocol);
    // A copy of the signed-in user; none when signed out.
    std::shared_ptr<ZRUserInfo> getUserInfo();
    std::shared_ptr<ZRPasswordPolicy> getPasswordPolicy();
    // kPasswordValid when the password satisfies the policy, else the first rule it breaks.
    int32_t validatePassword(const std::string& password);
    // Both in encryptPassword's form. PUT user/<userId>/password?token=..&type=changePassword
    // with {"newPassword", "password"}; when the server accepts, the engine signs in again
    // with the new password (onLoginSucceed), else onError.
    void changePassword(const std::string& oldPassword, const std::string& newPassword);
    // Fetches the signed-in user's avatar ("imageURL") into path over HTTPS, then reports
    // onDownloadUserImageComplete with the path; a failed fetch leaves the file as it was.
    void downloadUserImage(const std::string& path);
    // Sends the JPEG at path (at most 5 MiB) as the signed-in user's avatar over HTTPS, then
    // reports onUploadUserImageComplete with the stored picture's address; a failed upload
    // reports nothing.
    void uploadUserImage(const std::string& path);
    void uploadFeedbackFilesWithAddress(const std::string& path, const std::string& contact,
        const std::string& description, const std::string& address);

    // Calls. A dial text is a number, or number*password, optionally followed by @server.
    void dialOut(const std::string& number, bool video);
    void joinConference(const std::string& conference, const std::string& display_name, const std::string& password);
    void acceptCall(bool video);
    // Ends the call in progress, or refuses the ringing one; onCallEnd follows.
    void hangUp();

    // Media.
    void enableMic(bool enabled);
    bool micEnabled();
    void enableCamera(bool enabled);
    bool cameraEnabled();
    // Moves to the other of the two cameras, "in_video:0" and "in_video:1".
    void switchCamera();
    // None for a type the engine does not have.
    std::shared_ptr<ZRDevice> getDevice(int32_t type);
    void setDeviceRotation(int32_t degrees);
    void setLocalVideoWindow(std::weak_ptr<ui::View> view);
    void setRemoteVideoWindow(std::weak_ptr<ui::View> view);
    void setRemoteContentWindow(std::weak_ptr<ui::View> view);
    // The picture sent in place of video, and the user's own picture.
    void setUserImage(const std::string& image, const std::string& filename);

    // Statistics of the connected call's streams (none outside a call), and the call log,
    // newest first, at most setCallLogMaxSize entries (50 until set).
    std::vector<std::shared_ptr<ZRStatisticsEntry>> getStats();
    std::vector<std::shared_ptr<ZRCallLogEntry>> getCallLog();
    void removeCallLog(int64_t id);

    // ---- The test face ----

    // A script of events from now on: engine->script().after(0.5).onCallConnected(call).
    ZREngineScript script();

    // Every operation called, oldest first (the last kMaxOperations are kept).
    static constexpr size_t kMaxOperations = 10000;
    std::vector<ZROperation> operations() const;
    std::vector<ZROperation> operationsNamed(const std::string& name) const;
    std::vector<std::string> operationNames() const;
    void clearOperations();

    // Waits until every event due by now on the current clock has been delivered, including
    // those that delivering them schedules for the same moment. On the main thread it pumps
    // the main loop meanwhile. False when the timeout (real seconds) passed first.
    bool settle(double timeoutSeconds = 5.0);

    ZRSimulation simulation() const;
    void setSimulation(const ZRSimulation& simulation);
    // A copy of the call in progress (dialling, ringing or connected); none without one.
    std::shared_ptr<ZRCallInfo> currentCall() const;
    // Replaces the call log (entries as given, newest first) and the statistics (none:
    // simulated from the call and the settings again).
    void setCallLog(const std::vector<std::shared_ptr<ZRCallLogEntry>>& entries);
    void setStats(std::optional<std::vector<std::shared_ptr<ZRStatisticsEntry>>> stats);

    bool isEngineThread() const;
    std::weak_ptr<ui::View> localVideoWindow() const;
    std::weak_ptr<ui::View> remoteVideoWindow() const;
    std::weak_ptr<ui::View> remoteContentWindow() const;
    // The engine's log file (empty before setLog).
    std::string logFilePath() const;

private:
    friend class ZREngineScript;

    enum class CallPhase { Dialling, Ringing, Answering, Connected };
    struct Call {
        uint64_t serial = 0;
        std::shared_ptr<ZRCallInfo> info;
        CallPhase phase = CallPhase::Dialling;
        bool outgoing = true;
        bool ending = false;
        bool refused = false;
        std::string peer;
        int64_t startMillis = 0;
        int64_t connectMillis = 0;
    };
    struct Session {
        std::string host; // host[:port] as the URL names it
        std::string account;
        std::string password;
        std::shared_ptr<ZRUserInfo> user;
    };

    void record(std::string name, nlohmann::json args);
    // Runs work on the engine thread at a time on the current clock.
    void scheduleAt(int64_t dueMicros, std::function<void()> work);
    void scheduleAfter(double seconds, std::function<void()> work);
    std::shared_ptr<ZRCommonDelegate> delegate() const;
    template <class D, class F> void deliver(const char* event, F&& f);

    // Event delivery on the engine thread: the engine's own state follows each event, then the
    // delegate hears it. Scripted events and the engine's own answers go the same way.
    void emitLoginSucceed(std::shared_ptr<ZRUserInfo> user);
    void emitError(std::shared_ptr<ZRError> error);
    void emitWarn(std::shared_ptr<ZRError> warning);
    void emitRegisterInfo(std::shared_ptr<ZRRegisterInfo> info);
    void emitSIPRegister(bool registered);
    void emitSIPForceClear();
    void emitCallIncoming(std::shared_ptr<ZRCallInfo> call);
    void emitCallConnected(std::shared_ptr<ZRCallInfo> call);
    void emitCallPeerConnected(std::shared_ptr<ZRCallInfo> call);
    void emitCallEnd(std::shared_ptr<ZRCallInfo> call);
    void emitContent(std::shared_ptr<ZRContentInfo> content);
    void emitMicMutedShow(int32_t muted);
    void emitNetworkQuality(float quality);
    void emitUploadFeedback(int32_t progress);
    void emitDownloadUserImageComplete(std::string path);
    void emitUploadUserImageComplete(std::string address);
    void emitNotification(std::string name, nlohmann::json userInfo);

    void startLogin(std::string host, std::string account, std::string password, uint64_t generation);
    void finishLogin(uint64_t generation, const std::string& host, const std::string& account,
        const std::string& password, long status, const std::string& body, const std::string& error);
    void beginRegistration(std::shared_ptr<ZRRegisterInfo> target, bool succeeds, uint64_t generation);
    void startCall(const std::string& text, bool audioOnly, const std::string& password);
    void connectCall(uint64_t serial);
    void finishCall(uint64_t serial, std::shared_ptr<ZRError> reason);
    std::shared_ptr<ZRCallLogEntry> logEntryLocked(const Call& call, int64_t endMillis);
    void addCallLogLocked(std::shared_ptr<ZRCallLogEntry> entry);
    void saveConfigLocked();
    std::string userAgentLocked() const;

    mutable std::mutex mutex_;
    std::weak_ptr<ZRCommonDelegate> delegate_;
    std::deque<ZROperation> operations_;
    ZRSimulation simulation_;

    bool whiteBoard_ = false;
    bool secure_ = false;
    int32_t maxRecvVideo_ = 1;
    bool preview_ = true;
    std::optional<std::string> rootCA_; // none until setRootCA
    std::string configPath_;
    int32_t callLogMax_ = 50;
    int32_t bandwidth_ = 2048;
    bool hd_ = false;
    bool highFps_ = false;
    std::string userAgentName_;
    std::string userAgentVersion_;

    // Answers of a sign-in or a registration that was superseded (a new one, a sign-out) are
    // dropped by these counters.
    uint64_t sessionGeneration_ = 0;
    uint64_t registerGeneration_ = 0;
    std::optional<Session> session_;
    std::shared_ptr<ZRPasswordPolicy> policy_;
    std::shared_ptr<ZRRegisterInfo> registerInfo_;
    bool sipRegistered_ = false;

    std::optional<Call> call_;
    uint64_t callSerial_ = 0;
    bool mic_ = true;
    bool camera_ = true;
    int32_t cameraIndex_ = 0;
    int32_t rotation_ = 0;
    std::weak_ptr<ui::View> localWindow_;
    std::weak_ptr<ui::View> remoteWindow_;
    std::weak_ptr<ui::View> contentWindow_;
    std::string muteVideoImage_;
    std::string userImage_;

    std::deque<std::shared_ptr<ZRCallLogEntry>> callLog_;
    int64_t nextCallLogId_ = 1;
    std::optional<std::vector<std::shared_ptr<ZRStatisticsEntry>>> statsOverride_;

    std::multiset<int64_t> pendingDue_; // due times of scheduled work not yet run (settle)
    ZRLogFile log_;

    // Last: destroyed first (see the destructor). Never reassigned: other threads read it.
    const std::unique_ptr<foundation::RunLoopThread> thread_;
};
