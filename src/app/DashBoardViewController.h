#pragma once

#include "platform/ui/TabBarController.h"
#include "server/CloudManagerDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
struct Notification;
}
namespace ui {
struct Color;
class Image;
class ProgressOverlay;
class View;
class Window;
struct Size;
}
class AppVersionInfo;
class audioOnlyViewController;
class ConnectingViewController;
class ConnectModel;
class Conference;
class Contact;
class incomingCall;
class JoinMeetingActionViewController;
class KWAlertView;
class VideosLayoutViewController;

// The four-tab dashboard shown once signed in: meetings, call history, contacts and me.
// It keeps the user's last tab, dots the history tab while missed calls are unseen,
// fetches the SIP terminal settings after it is shown, offers newer versions, reacts to
// failed server calls, and returns to the sign-in screen when the session ends. It also
// dials from the call history into the multi-window call screen
// (DashBoardViewControllerCalls.cpp). Main thread, unless a member says otherwise.
class DashBoardViewController : public ui::TabBarController,
                                public ui::TabBarControllerDelegate,
                                public CloudManagerDelegate {
public:
    // The tabs, in order.
    enum Tab : int32_t { kMeetingsTab = 0, kHistoryTab = 1, kContactsTab = 2, kMeTab = 3 };
    static constexpr int32_t kTabCount = 4;

    // Storyboards of the first three tabs (initial controllers).
    static constexpr const char* kMeetingsStoryboard = "Dravik";
    static constexpr const char* kHistoryStoryboard = "Call";
    static constexpr const char* kContactsStoryboard = "Contact";

    static constexpr const char* kMissedCallsKey = "call_missing_count";
    static constexpr const char* kNeedUpdateKey = "needUpdate";
    static constexpr const char* kUpdateUrlKey = "updateURL";
    static constexpr const char* kShowAlertKey = "showAlert";
    static constexpr double kRegisterInterval = 5.0;
    static constexpr int32_t kMostRegisterTicks = 10;
    static constexpr double kFailureNoticeSeconds = 3.0;

    DashBoardViewController();
    ~DashBoardViewController() override;

    // The first dashboard whose view loaded, kept until it signs out; then the next one to
    // load. None before a dashboard was ever shown. Any thread.
    static std::shared_ptr<DashBoardViewController> getInstance();
    // Forgets the recorded dashboard and the process-wide tab, counters and timers (tests).
    static void resetForTesting();

    // --- Set-up and appearance ---

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The four tabs, then their pictures.
    void loadTabView();
    void initTabViewControllers();
    // Dials the application delegate's pending callee as an audio call and clears it.
    void performPendingDialoutCall();
    // Joins the server client's listeners; a dashboard already among them stays there once.
    void addDelegate();
    // The tab the user last chose (process-wide); 0 at every load and at sign-out.
    static int32_t rememberedTab();

    // A selected navigation tab holding two or more screens is not chosen again (a tap on
    // it does not return it to its first screen).
    bool shouldSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) override;
    void didSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) override;

    // Selects the tab and pushes the screen on it, with the tab's bar in the settings look.
    void pushViewController(const std::shared_ptr<ui::ViewController>& screen, int32_t tabIndex);

    // --- Missed calls and badges ---

    // "call_missing_count" above 0.
    static bool hasMissedCall();
    static void retainMissingCallFlag();
    // Never below 0.
    static void releaseMissingCallFlag();
    static void resetMissingCallFlag();
    // The history tab's red dot while missed calls are unseen.
    void showBadge();
    // "0" or an empty text removes the tab's number, any other text shows it.
    void didTabBadgeUpdate(const std::string& badge, int32_t tabIndex) override;
    void addBadge(const std::string& badge, int32_t tabIndex);
    void removeBadgeForTabIndex(int32_t tabIndex);
    // Reads the tabs' numbers; changes nothing.
    void resetAppBadge();

    // --- SIP terminal settings after sign-in ---

    // A repeating 5 s timer on the calling thread's run loop; its first tick fetches the
    // SIP terminal settings, its second stops it.
    void beginRegister();
    // Nothing to undo: the engine unregisters by itself.
    void beginUnRegister();
    // One tick of the registration timer.
    void didRegister();
    // One tick of the unregistration timer, which nothing starts.
    void didUnRegister();

    // --- Version offer ---

    void didGetAppVersionInfo(const std::shared_ptr<AppVersionInfo>& info) override;
    // Whether the server's four-part version offers an update over the local build: only
    // the fourth parts count. A version or build without four parts offers none.
    static bool offersUpdate(const std::string& packageName, const std::string& localVersion);
    // Download addresses other than https ones are not offered.
    static bool isOfferableDownloadUrl(const std::string& url);
    const std::shared_ptr<KWAlertView>& updateAlert() const { return updateAlert_; }

    // The direct version check, which nothing in the client starts.
    void checkVersionAction();
    void checktheVersion();
    // The answer of checktheVersion: the reply's body and status.
    void didCompleteVersionCheck(const std::string& body, int32_t status);
    void updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version);
    static int compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b);
    static std::string getLocalAppVersion();
    const std::string& responseData() const { return responseData_; }

    // --- Server failures and the session end ---

    // 0 or 302: the unreachable-server notice; 1010: a silent sign-in again with the
    // stored account; other codes: nothing.
    void httpFailed(int32_t code) override;
    void didLogoffWithSuccess() override;
    // The notice of httpFailed, made once on the dashboard's view; none before.
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }
    // Whether a silent sign-in again is under way. Any thread.
    static bool isSigningInAgain();

    // --- Engine hooks kept as they were ---

    void updateSpeaker(const foundation::Notification& notification);
    void callUpdate(const foundation::Notification& notification) { }
    void onInitialized(const foundation::Notification& notification) { }

    // --- Call presentation (DashBoardViewControllerCalls.cpp) ---

    // The multi-window call screen and its window, made once and kept by the root
    // navigation.
    void initVideoView();
    void openVideoView();
    // The call screen's hang-up: the window hidden 0.3 s later, the status bar back, the
    // callee and the conference forgotten. Sends nothing to the engine.
    void closeVideoView();
    void videoWindowHidden();
    void statusBarHidden();
    // Dials the number text from the call history (signed in only): the conference shown
    // is the given one, else one built from the callee or the text.
    void dialCall(const std::string& number, bool withVideoEnable, const std::shared_ptr<Conference>& conf);
    // The conference a dial without one shows: from the callee when there is one, else
    // from the number text ("number", "number*password", "number*password@server").
    static std::shared_ptr<Conference> conferenceForDial(const std::string& number, const Contact* callee);

    // The engine's layout and content notifications, passed to the layout model.
    void onRefreshLayout(const foundation::Notification& notification);
    void onResolutionChanged(const foundation::Notification& notification);
    void onRefreshActiveSpeaker(const foundation::Notification& notification);
    void onChannelStatusChanged(const foundation::Notification& notification);
    void onDisplayNameUpdate(const foundation::Notification& notification);
    void onIncomingContent();
    void onIncomingContentClosed();

    void didGetOngoingWhiteboardStatus(const std::shared_ptr<WhiteBoardStatus>& status, bool active) override;

    // The join-now sheet over the tabs, made once.
    void showJoinMeetingView();
    void hideJoinMeetingView();

    void showAudioWhiteboard();
    void hideAudioWhiteboard(bool reload);
    void removeWhiteboardView();

    // The older presentation inside the dashboard's own view, which nothing reaches.
    void showConnectingView(int32_t callType, const std::shared_ptr<ConnectModel>& model, bool video);
    void showInComingCallView(int32_t callType, const std::shared_ptr<ConnectModel>& model, bool video);
    void showAudioOnlyCallView(const std::shared_ptr<ConnectModel>& model);
    void showAudio();
    void clearConnectingView();
    void cancelCall();
    void callReleased(const foundation::Notification& notification);
    void showTalkingView();
    void refreshCallRecordList();
    void incomingCall(const foundation::Notification& notification);
    static std::shared_ptr<ui::Image> imageFromColor(const ui::Color& color, const ui::Size& size, double cornerRadius);

    // Fields of the call presentation.
    std::shared_ptr<VideosLayoutViewController> videosLayoutVC() const;
    std::shared_ptr<ui::Window> videoWindow() const;
    const std::shared_ptr<Conference>& enterConf() const { return enterConf_; }
    void setEnterConf(std::shared_ptr<Conference> conf) { enterConf_ = std::move(conf); }
    const std::shared_ptr<Contact>& p2pCalledPerson() const { return p2pCalledPerson_; }
    void setP2pCalledPerson(std::shared_ptr<Contact> person) { p2pCalledPerson_ = std::move(person); }
    bool isVideoCall() const { return isVideoCall_; }
    void setIsVideoCall(bool value) { isVideoCall_ = value; }
    const std::shared_ptr<JoinMeetingActionViewController>& joinMeeting() const { return joinMeeting_; }
    const std::shared_ptr<::audioOnlyViewController>& audioOnlyViewController() const { return audioOnly_; }
    const std::shared_ptr<ConnectingViewController>& connectingViewController() const { return connecting_; }
    const std::shared_ptr<::incomingCall>& incomingCallViewController() const { return incoming_; }
    const std::shared_ptr<ui::View>& audioWhiteboard() const { return audioWhiteboard_; }
    std::optional<int64_t> callStartTimeStamp() const { return callStartTimeStamp_; }
    const std::string& certFingerPrint() const { return certFingerPrint_; }
    void setCertFingerPrint(std::string value) { certFingerPrint_ = std::move(value); }
    int32_t confirmId() const { return confirmId_; }
    void setConfirmId(int32_t value) { confirmId_ = value; }
    const std::string& callUUID() const { return callUUID_; }
    void setCallUUID(std::string value) { callUUID_ = std::move(value); }
    const std::shared_ptr<ConnectModel>& audioModel() const { return audioModel_; }
    void setAudioModel(std::shared_ptr<ConnectModel> model) { audioModel_ = std::move(model); }

private:
    // The storyboards of the tabs that no other screen registered yet.
    static void registerInterfaces();
    void observeCallNotifications();
    // What the end of a call does in the older presentation, after its own clearing.
    void callReleasedSteps();
    void signInAgainSilently();
    std::shared_ptr<DashBoardViewController> self();

    std::shared_ptr<ui::ProgressOverlay> HUD_;
    std::shared_ptr<KWAlertView> updateAlert_;
    std::string responseData_;

    std::shared_ptr<Conference> enterConf_;
    std::shared_ptr<Contact> p2pCalledPerson_;
    bool isVideoCall_ = false;
    std::shared_ptr<JoinMeetingActionViewController> joinMeeting_;
    std::shared_ptr<::audioOnlyViewController> audioOnly_;
    std::shared_ptr<ConnectingViewController> connecting_;
    std::shared_ptr<::incomingCall> incoming_;
    std::shared_ptr<ui::View> audioWhiteboard_;
    std::optional<int64_t> callStartTimeStamp_;
    std::string certFingerPrint_;
    int32_t confirmId_ = 0;
    std::string callUUID_;
    std::shared_ptr<ConnectModel> audioModel_;
};
