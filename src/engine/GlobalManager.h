#pragma once

#include "zrsdk/AVEngineDelegate.h"
#include "zrsdk/ZREngineDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class BaseVideoVC;
class ConnectingViewController;
class WhiteManagerVC;
class ZREngineObj;
class audioOnlyViewController;
class incomingCall;
class ZRObject;
class ZRRegisterInfo;
class ZRUserInfo;

namespace ui {
class Window;
}

// The process-wide call manager: it creates the engine and is its only delegate, holds the
// sign-in inputs, the registration state and the current call, and turns engine events
// into stored state, screens and notices.
//
// Engine events arrive on the engine's thread. The bookkeeping runs there; whatever
// touches a screen is posted to the main queue. The sign-in inputs, the registration state
// and the current call are written on one thread and read on another, so every access
// takes the manager's lock; the call windows are main-thread only.
class GlobalManager : public ZREngineDelegate,
                      public AVEngineDelegate,
                      public std::enable_shared_from_this<GlobalManager> {
public:
    // The one manager, made by the first call (exactly once, whichever threads ask at the
    // same time) together with its engine, and kept for the life of the process.
    static std::shared_ptr<GlobalManager> shareManager();

    // The engine, made with the manager and never replaced.
    const std::shared_ptr<ZREngineObj>& zrengiObj() const { return zrengiObj_; }

    // --- Sign-in inputs ---

    // The server (host or host:port) of the current sign-in.
    std::string server() const;
    void setServer(std::string server);
    // The server port as typed; the engine sign-in takes its integer value (0 when empty).
    std::string port() const;
    void setPort(std::string port);
    // The account typed at sign-in.
    std::string account() const;
    void setAccount(std::string account);
    // The password typed at sign-in, held in memory only; kept in the keychain for the
    // account at sign-in success (AccountPassword), never in the account record or a log.
    std::string pwd() const;
    void setPwd(std::string pwd);
    // "KSV" or "DRB", from the server's capability answer.
    std::string appServerType() const;
    void setAppServerType(std::string type);
    // YES from creation until the first sign-in success or sign-out.
    bool isLogOff() const;
    void setIsLogOff(bool value);
    // Set by the password-change screens before they sign in again: the sign-in success
    // then only closes the current screen.
    bool changeMinePwdVC() const;
    void setChangeMinePwdVC(bool value);

    // --- Registration ---

    std::shared_ptr<ZRRegisterInfo> registerInfo() const;
    void setRegisterInfo(std::shared_ptr<ZRRegisterInfo> info);
    bool isRegisterSip() const;
    void setIsRegisterSip(bool value);

    // --- The current call ---

    std::string conferenID() const;
    void setConferenID(std::string id);
    // The meeting's password.
    std::string password() const;
    void setPassword(std::string password);
    // How the whiteboard server names a call's conference: "number*password", or the
    // number alone for a meeting without a password.
    static std::string conferenceText(const std::string& number, const std::string& password);
    bool isVideo() const;
    void setIsVideo(bool value);
    bool isDifferentConf() const;
    void setIsDifferentConf(bool value);
    bool isConferenNow() const;
    void setIsConferenNow(bool value);
    int32_t mic_muted() const;
    void setMic_muted(int32_t value);
    bool isVistorMeeting() const;
    void setIsVistorMeeting(bool value);

    // --- Call windows and their screens (main thread only) ---
    // Each window is made on first use over the main screen, hidden; asking for a screen
    // makes it and, through it, its window, with the screen as the window's root.

    // Normal level, black: the video call screen.
    std::shared_ptr<ui::Window> videoWindow();
    void setVideoWindow(std::shared_ptr<ui::Window> window) { videoWindow_ = std::move(window); }
    // Normal level, black: the audio-only call screen.
    std::shared_ptr<ui::Window> audioWindow();
    void setAudioWindow(std::shared_ptr<ui::Window> window) { audioWindow_ = std::move(window); }
    // Alert level, black: the connecting screen.
    std::shared_ptr<ui::Window> connectWindow();
    void setConnectWindow(std::shared_ptr<ui::Window> window) { connectWindow_ = std::move(window); }
    // Alert level, clear: the incoming-call screen.
    std::shared_ptr<ui::Window> commingWindow();
    void setCommingWindow(std::shared_ptr<ui::Window> window) { commingWindow_ = std::move(window); }

    std::shared_ptr<BaseVideoVC> baseVideoVC();
    void setBaseVideoVC(std::shared_ptr<BaseVideoVC> vc) { baseVideoVC_ = std::move(vc); }
    std::shared_ptr<audioOnlyViewController> audioVC();
    void setAudioVC(std::shared_ptr<audioOnlyViewController> vc) { audioVC_ = std::move(vc); }
    std::shared_ptr<ConnectingViewController> connectingViewController();
    void setConnectingViewController(std::shared_ptr<ConnectingViewController> vc)
    {
        connectingViewController_ = std::move(vc);
    }
    std::shared_ptr<incomingCall> incomingVC();
    void setIncomingVC(std::shared_ptr<incomingCall> vc) { incomingVC_ = std::move(vc); }
    // The whiteboard container, made on first use with its view hidden; no window's root.
    std::shared_ptr<WhiteManagerVC> whiteManagerVC();
    // The whiteboard window of the call, none when none was made.
    const std::shared_ptr<WhiteManagerVC>& madeWhiteManagerVC() const { return whiteManagerVC_; }
    void setWhiteManagerVC(std::shared_ptr<WhiteManagerVC> vc) { whiteManagerVC_ = std::move(vc); }

    // Whether the video or the audio window shows (a call is on screen).
    bool isCallWindowShowing() const;

    // --- Call starts ---
    // A conference text is the meeting number, or number*password; a visitor's text is
    // followed by @server[:port]. Its number (before the first "*") must be digits, and a
    // visitor's server a host with an optional port: otherwise nothing is dialled or asked.
    // The password never reaches a log or a look-up.

    // An outgoing call, from the main thread. When in-call control is enabled the
    // controllable query runs first, off the main thread (bounded by the transport's
    // wait); the call then starts there in the same order: ring tone, microphone and
    // camera on, the screens queued on the main queue, the dial, and the party lookup.
    void joinMeetingWithUserName(const std::string& userName, const std::string& conference, bool isVideo);
    // A visitor's call, right after the anonymous registration.
    void anonymouseCallWithUserName(const std::string& displayName, const std::string& conference, bool isVideo);
    // The incoming flow, on the engine thread: ringing, or answered at once with "set_Audio".
    void commingMeetingWithUserName(const std::string& userName, const std::string& conference, bool isVideo);
    // Installs the video panes the video screen lacks and hands all three to the engine.
    void initVideoWindow();

    // The number of a conference text, when it is one: digits before the first "*".
    static std::optional<std::string> conferenceNumber(const std::string& conference);
    // The number of a visitor's text (before "@", then before "*"), when it is one and the
    // part after "@" names a host with an optional port.
    static std::optional<std::string> visitorConferenceNumber(const std::string& conference);

    // --- Call events (engine thread) ---

    void onCallIncoming(const std::shared_ptr<ZRCallInfo>& call) override;
    void onCallConnected(const std::shared_ptr<ZRCallInfo>& call) override;
    void onCallPeerConnected(const std::shared_ptr<ZRCallInfo>& call) override { }
    void onContent(const std::shared_ptr<ZRContentInfo>& content) override;
    void onMicMutedShow(int32_t muted) override;
    void onNetworkQuality(float quality) override;
    void onCallEnd(const std::shared_ptr<ZRCallInfo>& call) override;
    // The account signed in elsewhere: outside a call the notice and, 1.5 s later, the
    // sign-out; during one both wait for its end.
    void onSIPForceClear() override;

    static constexpr double kForcedSignOutDelay = 1.5;
    static constexpr const char* kControllableKey = "controllable";
    static constexpr const char* kOldConfIDKey = "OldConfID";
    static constexpr const char* kEnableConfCtrlInCallKey = "enableConfCtrlInCall";
    static constexpr const char* kSetAudioKey = "set_Audio";
    static constexpr const char* kAudioConferenceSuccess = "audioConferenceSuccess";
    static constexpr const char* kVideoConferenceSuccess = "videoConferenceSuccess";
    static constexpr const char* kUpdateCallHistory = "update_callhistory";
    static constexpr const char* kUpdateHeadImg = "updateHeadImg";
    static constexpr const char* kUploadFeedProgress = "uploadFeedProgress";
    static constexpr const char* kErrorTableFile = "ErrorMsg.plist";
    // An error that ends the session: full sign-out, stored meetings deleted.
    static constexpr int32_t kSignOutErrorCode = 1101;
    // An error whose own message is shown, whatever the table says.
    static constexpr int32_t kEngineMessageCode = 2001;
    static constexpr int32_t kUnmuteNotAllowedWarning = 5;

    // --- Property walk ---

    // A dictionary of the properties the record's own class declares: texts, numbers and
    // booleans as they are, arrays and dictionaries through arrayOrDicWithObject, records
    // through dicFromObject again; properties without a value are left out.
    static nlohmann::json dicFromObject(const ZRObject& object);
    // A converted copy of an array (element by element) or a dictionary (value by value,
    // keys kept) under the rules of dicFromObject; null for anything else.
    static nlohmann::json arrayOrDicWithObject(const nlohmann::json& value);

    // --- Engine events (engine thread) ---

    // The engine signed in: the account record is built and stored, the server client gets
    // the token, contacts and users are preloaded, and the main queue opens the dashboard,
    // the forced password change, or (after a password change) closes the current screen.
    void onLoginSucceed(const std::shared_ptr<ZRUserInfo>& user) override;

    // Engine errors as toasts: the text of "ErrorMsg.plist" for the code, else the engine's
    // own; 1101 also signs out fully and deletes the stored meetings; 2001 always shows
    // the engine's text.
    void onError(const std::shared_ptr<ZRError>& error) override;
    // Warning 5 (unmuting is not allowed) as a toast on the call screen; others logged.
    void onWarn(const std::shared_ptr<ZRError>& warning) override;
    // The record is kept; a registration runs a link join that waited for it.
    void onRegisterInfo(const std::shared_ptr<ZRRegisterInfo>& info) override;
    void onSIPRegister(bool registered) override;
    void onDownloadUserImageComplete(const std::string& path) override;
    void onUploadUserImageComplete(const std::string& address) override;
    void onUploadFeedback(int32_t progress) override;

    static constexpr const char* kUserIconFileName = "user_icon.jpg";
    static constexpr const char* kKSVServerType = "KSV";
    static constexpr const char* kKSVUrlSuffixForPC = "/webapp/#/";
    static constexpr const char* kKSVUrlSuffixForMobile = "/mobile/#/";

private:
    GlobalManager();

    // The main-queue end of a sign-in success.
    void finishSignIn(bool passwordChangeRequired, const std::string& signedInPwd);
    // The rest of an outgoing join, after the controllable query.
    void startJoin(const std::string& userName, const std::string& conference, bool isVideo);
    // Stores "controllable" for the conference's number (NO without the switch or an answer).
    void storeControllable(const std::optional<std::string>& number);
    // The other party's name and picture, answered on the main queue; nothing on failure.
    void lookUpParty(const std::string& userName,
        std::function<void(const std::string& name, const std::optional<std::string>& picture)> done);
    // Main queue: the call windows hidden and the screens' call state stopped.
    void hideCallScreens();
    // Main queue: the portrait lock and the notice, then the sign-out after the delay.
    void forcedSignOut();
    // Main queue: the error notice on the key window's root screen.
    static void showNotice(const std::string& text);
    static void setDeviceOrientation(int value);

    const std::shared_ptr<ZREngineObj> zrengiObj_;

    mutable std::mutex mutex_; // every field below but the windows
    std::string server_;
    std::string port_;
    std::string account_;
    std::string pwd_;
    std::string appServerType_;
    bool isLogOff_ = true;
    bool changeMinePwdVC_ = false;
    std::shared_ptr<ZRRegisterInfo> registerInfo_;
    bool isRegisterSip_ = false;
    std::string conferenID_;
    std::string password_;
    bool isVideo_ = false;
    bool isDifferentConf_ = false;
    bool isConferenNow_ = false;
    int32_t mic_muted_ = 0;
    bool isVistorMeeting_ = false;

    std::shared_ptr<ui::Window> videoWindow_;
    std::shared_ptr<ui::Window> audioWindow_;
    std::shared_ptr<ui::Window> connectWindow_;
    std::shared_ptr<ui::Window> commingWindow_;
    std::shared_ptr<BaseVideoVC> baseVideoVC_;
    std::shared_ptr<audioOnlyViewController> audioVC_;
    std::shared_ptr<ConnectingViewController> connectingViewController_;
    std::shared_ptr<incomingCall> incomingVC_;
    std::shared_ptr<WhiteManagerVC> whiteManagerVC_;
};
