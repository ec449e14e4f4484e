#pragma once

#include "zrsdk/AVEngineDelegate.h"
#include "zrsdk/ZREngineDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class ZREngineObj;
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

    // --- Call windows (main thread only) ---
    // Made hidden on first use by the call starts, which also bring the call screens.

    const std::shared_ptr<ui::Window>& videoWindow() const { return videoWindow_; }
    void setVideoWindow(std::shared_ptr<ui::Window> window) { videoWindow_ = std::move(window); }
    const std::shared_ptr<ui::Window>& audioWindow() const { return audioWindow_; }
    void setAudioWindow(std::shared_ptr<ui::Window> window) { audioWindow_ = std::move(window); }
    const std::shared_ptr<ui::Window>& connectWindow() const { return connectWindow_; }
    void setConnectWindow(std::shared_ptr<ui::Window> window) { connectWindow_ = std::move(window); }
    const std::shared_ptr<ui::Window>& commingWindow() const { return commingWindow_; }
    void setCommingWindow(std::shared_ptr<ui::Window> window) { commingWindow_ = std::move(window); }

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

    // Built with the call manager's account events; until then they do nothing.
    void onError(const std::shared_ptr<ZRError>& error) override;
    void onWarn(const std::shared_ptr<ZRError>& warning) override;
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
};
