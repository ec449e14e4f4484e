#pragma once

#include "call/SVCLayoutManagerDelegate.h"
#include "call/VideoViewController.h"
#include "server/CloudManagerDelegate.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
class View;
} // namespace ui
class Conference;
class Contact;
class KWAlertView;
class MeetingManagementVC;
class audioOnlyViewController;
class CallSideMenuView;
class popPartListsViewController;

// The multi-window call screen of the dashboard's dial path: one local preview tile, one
// remote tile and one content tile placed as the layout model asks, a title bar (call
// quality, title, participants), a control centre (meeting control, mute, camera, switch
// camera, hang-up) and a control bar whose buttons bring back small pictures the user hid.
// The dashboard puts its view into a window of its own; the view is built for landscape.
//
// Its mute, camera and hang-up buttons drive the engine of the call manager and show what
// the engine reports, so the screen never says muted while the microphone is live.
//
// Main thread only.
class VideosLayoutViewController : public ui::ViewController,
                                   public SVCLayoutManagerDelegate,
                                   public CloudManagerDelegate {
public:
    // View tags; the tiles find the bars and their minimise buttons by them.
    static constexpr int kControlBarTag = 100;
    static constexpr int kTitleBarTag = VideoViewController::kTitleBarTag;
    static constexpr int kControlCenterTag = VideoViewController::kControlCenterTag;
    static constexpr int kLocalTileTag = VideoViewController::kLocalTileTag;
    static constexpr int kRemoteMiniButtonTag = VideoViewController::kRemoteMiniButtonTag;
    static constexpr int kLocalMiniButtonTag = VideoViewController::kLocalMiniButtonTag;
    static constexpr int kStatisticsTag = VideoViewController::kStatisticsTag;

    // The screen whose view loaded last; before any did, one made here without its view.
    static std::shared_ptr<VideosLayoutViewController> getInstance();
    // Forgets the recorded screen (tests).
    static void resetForTesting();

    VideosLayoutViewController();
    ~VideosLayoutViewController() override;

    void viewDidLoad() override;

    // ---- From the dashboard ----

    // Keeps the call's meeting and shows its name as the title; the type is not used.
    void initConfView(const std::shared_ptr<Conference>& conf, int32_t confType);
    // The local preview over the whole screen, then the control bar set up on the main
    // queue after this pass. The call's layout opens here (the tiles take double taps from
    // now on) and closes at hang-up.
    void initShowPreview();
    // Once dialled: the title (the point-to-point callee's name, else the meeting's), the
    // restore buttons hidden, the avatar refreshed, the remote tile shown, and the mute and
    // camera buttons showing the engine's state.
    void initVideoControlBar();
    // The tiles whose drawing views the dashboard hands to the engine.
    const std::vector<std::shared_ptr<VideoViewController>>& remotePeopleVideoViewList() const
    {
        return remotePeopleVideoViewList_;
    }
    const std::shared_ptr<VideoViewController>& localPeopleVideoView() const { return localPeopleVideoView_; }
    const std::shared_ptr<VideoViewController>& contentVideoView() const { return contentVideoView_; }
    const std::shared_ptr<VideoViewController>& remoteVideoView() const { return remoteVideoView_; }
    const std::shared_ptr<Conference>& conf() const { return conf_; }
    void setConf(std::shared_ptr<Conference> conf) { conf_ = std::move(conf); }
    // Content started: each small picture shows unless the user hid it.
    void hideVideoBtns();
    // Bring a small picture back; with a sender (its restore button) the bars come back too.
    void showLocalVideo(bool fromSender);
    void showRemoteVideo();
    // The user's minimise buttons.
    void hideLocalVideo();
    void hideRemoteVideo();
    // The title bar, the control bar and the control centre together.
    void hideButtonBar();
    void showButtonBar();

    // ---- The layout model's delegate ----

    void refreshLayoutMode(
        int32_t mode, const std::vector<std::shared_ptr<SVCVideoInfo>>& views, int32_t activeViewId) override;
    void startContent(bool isWeb) override;
    void showVideoView(const std::shared_ptr<SVCVideoInfo>& info) override;
    void prepareForNewCall() override;
    void prepareForCallEnd() override;
    int32_t getViewIdByView(const VideoViewController* tile) override;
    // Places the three tiles over shared content by which small pictures the user hid: 0
    // both shown, 1 only the remote one, 2 only the local one, 3 neither. Lists of other
    // lengths are left alone.
    void contentLayout(const std::vector<std::shared_ptr<SVCVideoInfo>>& views);
    // The content mode the restore buttons now ask for.
    int32_t currentContentMode() const;

    // ---- The server client's listener ----

    void didFetchMcsParticipant(const ModelsOrNone<ParticipantModel>& participants) override;
    void didFetchMcsPartNumbers(const ModelsOrNone<ParticipantModel>& participants) override;

    // ---- Controls ----

    // Mute and camera: the engine's microphone and camera are switched, and the buttons
    // show what the engine then reports.
    void muteMic();
    void stopCamera();
    // The engine moves to the other camera.
    void switchCameraAction();
    // Ends the call in the engine, closes the dashboard's call window and returns to the
    // dashboard.
    void hangup();
    void meetingControlAction();
    // Asks the server for the meeting's participants; the pop-up opens on the answer.
    void popoverView();
    // The engine asks to turn the call into a video call.
    void callModeUpgradeRequest();

    // ---- The statistics panel ----

    void showStatistics();
    void hideStatistics();
    void statisticsShow() { showStatistics(); }
    void statisticsHide() { hideStatistics(); }
    bool bShowStatistics() const { return bShowStatistics_; }
    // The panel, made on first show and kept; none before.
    const std::shared_ptr<ui::View>& mediaStatisticsView() const { return mediaStatisticsView_; }
    // The call-quality button's taps: four show the panel the first time, one afterwards.
    void callQualityFourTaps();
    void callQualityTapped();
    bool callQualityOneTap() const { return callQualityOneTap_; }

    // ---- State ----

    bool isMicMute() const { return isMicMute_; }
    bool isStopCamera() const { return isStopCamera_; }
    // Geometry fixed when the view loaded: the longer and shorter side and c = W / 2 + 18.
    double longSide() const { return W_; }
    double shortSide() const { return S_; }
    double centreX() const { return c_; }
    bool controllable() const { return controllable_; }

    // ---- Views ----

    const std::shared_ptr<ui::ImageView>& backgroudImage() const { return backgroudImage_; }
    const std::shared_ptr<ui::View>& videoTitleView() const { return videoTitleView_; }
    const std::shared_ptr<ui::Label>& videoTitleLabel() const { return videoTitleLabel_; }
    const std::shared_ptr<ui::View>& videoControlView() const { return videoControlView_; }
    const std::shared_ptr<ui::View>& videoControlCenterView() const { return videoControlCenterView_; }
    const std::shared_ptr<ui::View>& localVBtnView() const { return localVBtnView_; }
    const std::shared_ptr<ui::View>& remoteVBtnView() const { return remoteVBtnView_; }
    const std::shared_ptr<ui::ImageView>& localVideImg() const { return localVideImg_; }
    const std::shared_ptr<ui::Button>& callQualityButton() const { return callQualityButton_; }
    const std::shared_ptr<ui::Button>& popViewBtn() const { return popViewBtn_; }
    const std::shared_ptr<ui::Button>& meetingcontrolBtn() const { return meetingcontrolBtn_; }
    const std::shared_ptr<ui::Button>& muteMicBtn() const { return muteMicBtn_; }
    const std::shared_ptr<ui::Button>& stopCameraBtn() const { return stopCameraBtn_; }
    const std::shared_ptr<ui::Button>& switchCamera() const { return switchCamera_; }
    const std::shared_ptr<ui::Button>& hangupBtn() const { return hangupBtn_; }
    const std::shared_ptr<ui::Label>& meetingcontrolBtnL() const { return meetingcontrolBtnL_; }
    const std::shared_ptr<ui::Label>& muteL() const { return muteL_; }
    const std::shared_ptr<ui::Label>& cameraL() const { return cameraL_; }
    const std::shared_ptr<ui::Label>& switchCameraL() const { return switchCameraL_; }
    const std::shared_ptr<ui::Label>& hangupL() const { return hangupL_; }
    const std::shared_ptr<popPartListsViewController>& popPartController() const { return popPartController_; }
    const std::shared_ptr<MeetingManagementVC>& meetingManageView() const { return meetingManageView_; }
    // The upgrade alert on screen, if any.
    std::shared_ptr<KWAlertView> upgradeAlert() const { return upgradeAlert_.lock(); }

    // The conference-control page's web view and back button.
    ui::Rect meetingPageWebFrame() const;
    ui::Rect meetingPageBackFrame() const;

protected:
    // Where this screen meets screens that other work completes: each is the one place
    // that reaches them, and tests stand in for them.
    // The callee of a point-to-point call from the dashboard; none for a meeting.
    virtual std::shared_ptr<Contact> pointToPointCallee() const;
    // The dashboard's audio-only screen of its older presentation; none while nothing
    // builds that presentation.
    virtual std::shared_ptr<audioOnlyViewController> dashboardAudioScreen() const;
    // Closes the dashboard's call window: dimming allowed again, the window hidden shortly
    // after.
    virtual void closeDashboardVideoView();
    // The meetings tab reloads its list from the local database.
    virtual void refreshMeetingsList();
    // Fills the participant pop-up with the list (initNav, then the list without a
    // conference), in conference control or not.
    virtual void fillParticipantPopUp(const std::shared_ptr<popPartListsViewController>& popUp,
        const std::vector<std::shared_ptr<ParticipantModel>>& list, bool inConfControl);
    // The participant count, the meeting-manager entry and the list for the dashboard's
    // audio-only screen.
    virtual void forwardPartNumbersToAudioScreen(const std::shared_ptr<audioOnlyViewController>& audio,
        const std::string& count, const std::vector<std::shared_ptr<ParticipantModel>>& list, bool controllable);
    // Places the conference-control page's web view and back button, once.
    virtual void placeMeetingPage(const ui::Rect& webFrame, const ui::Rect& backFrame);
    // Loads the conference-control page for the meeting with the account's token.
    virtual void loadMeetingPage(const std::string& server, const std::string& numericId, const std::string& token);
    // The statistics panel's view, made once.
    virtual std::shared_ptr<ui::View> makeStatisticsPanel();

private:
    void buildView();
    void buildControlCentre();
    void restoreBars();
    void refreshAvatar();
    void showDashboard();
    // The mute and camera buttons as the engine reports its microphone and camera.
    void showMicState(bool muted);
    void showCameraState(bool stopped);
    void setTitleText(const std::string& title);
    std::shared_ptr<VideoViewController> tileForViewId(int32_t viewId) const;
    std::shared_ptr<ui::Button> makeMiniButton(const std::shared_ptr<ui::View>& tileView, int tag);

    std::vector<std::shared_ptr<VideoViewController>> remotePeopleVideoViewList_;
    std::shared_ptr<VideoViewController> localPeopleVideoView_;
    std::shared_ptr<VideoViewController> contentVideoView_;
    std::shared_ptr<VideoViewController> remoteVideoView_;
    std::shared_ptr<ui::ImageView> backgroudImage_;
    std::shared_ptr<ui::View> videoTitleView_;
    std::shared_ptr<ui::Label> videoTitleLabel_;
    std::shared_ptr<ui::View> videoControlView_;
    std::shared_ptr<ui::View> videoControlCenterView_;
    std::shared_ptr<ui::View> localVBtnView_;
    std::shared_ptr<ui::View> remoteVBtnView_;
    std::shared_ptr<ui::ImageView> localVideImg_;
    std::shared_ptr<ui::Button> callQualityButton_;
    std::shared_ptr<ui::Button> popViewBtn_;
    std::shared_ptr<ui::Button> meetingcontrolBtn_;
    std::shared_ptr<ui::Button> muteMicBtn_;
    std::shared_ptr<ui::Button> stopCameraBtn_;
    std::shared_ptr<ui::Button> switchCamera_;
    std::shared_ptr<ui::Button> hangupBtn_;
    std::shared_ptr<ui::Label> meetingcontrolBtnL_;
    std::shared_ptr<ui::Label> muteL_;
    std::shared_ptr<ui::Label> cameraL_;
    std::shared_ptr<ui::Label> switchCameraL_;
    std::shared_ptr<ui::Label> hangupL_;
    std::shared_ptr<ui::TapGestureRecognizer> fourTaps_;
    bool isMicMute_ = false;
    bool isStopCamera_ = false;
    bool bShowStatistics_ = false;
    bool callQualityOneTap_ = false;
    bool controllable_ = false;
    std::shared_ptr<ui::View> mediaStatisticsView_;
    std::shared_ptr<CallSideMenuView> statisticsMenu_; // the controller of mediaStatisticsView_
    std::shared_ptr<popPartListsViewController> popPartController_;
    std::shared_ptr<MeetingManagementVC> meetingManageView_;
    std::shared_ptr<Conference> conf_;
    std::weak_ptr<KWAlertView> upgradeAlert_;
    double W_ = 0;
    double S_ = 0;
    double c_ = 0;
};
