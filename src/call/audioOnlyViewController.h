#pragma once

#include "call/CallTimers.h"
#include "call/ParticipantQuery.h"
#include "platform/ui/ViewController.h"
#include "server/CloudManagerDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace ui

class MeetingManagementVC;
class popPartListsViewController;

// The portrait screen of an audio call, root of the call manager's audio window; it also
// lies under the connecting and incoming screens while a call is being set up. It shows
// who is called, the elapsed time, the signal and the participant count, and holds the
// microphone, loudspeaker and hang-up buttons. A listener of the server client: a
// participant list it reports opens this screen's list. Main thread.
class audioOnlyViewController : public ui::ViewController, public CloudManagerDelegate {
public:
    using Participants = ParticipantQuery::Participants;
    static constexpr const char* kNibName = "audioOnlyViewController";
    // Registers the screen's interface file (once).
    static void registerInterfaceFile();

    explicit audioOnlyViewController(std::string nibName = kNibName);
    ~audioOnlyViewController() override;

    void viewDidLoad() override;

    // Outlets.
    const std::shared_ptr<ui::Label>& labelCallName() const { return labelCallName_; }
    const std::shared_ptr<ui::ImageView>& photoImage() const { return photoImage_; }
    const std::shared_ptr<ui::ImageView>& imageBorder() const { return imageBorder_; }
    const std::shared_ptr<ui::ImageView>& backgroundImg() const { return backgroundImg_; }
    const std::shared_ptr<ui::View>& backgroundLayer() const { return backgroundLayer_; }
    double callNameSize() const { return callNameSize_; }
    const std::shared_ptr<ui::Label>& totalTimerLabel() const { return totalTimerLabel_; }
    const std::shared_ptr<ui::ImageView>& callQualityImg() const { return callQualityImg_; }
    const std::shared_ptr<ui::Button>& muteMicBtn() const { return muteMicBtn_; }
    const std::shared_ptr<ui::Label>& muteMicLabel() const { return muteMicLabel_; }
    const std::shared_ptr<ui::Label>& muteLabel() const { return muteLabel_; }
    const std::shared_ptr<ui::Button>& muteSpeakerBtn() const { return muteSpeakerBtn_; }
    std::shared_ptr<ui::Label> speakerLbl() const { return speakerLbl_.lock(); }
    std::shared_ptr<ui::Label> AnswerLbl() const { return AnswerLbl_.lock(); }
    const std::shared_ptr<ui::Button>& buttonCancel() const { return buttonCancel_; }
    std::shared_ptr<ui::Label> btnCancelLbl() const { return btnCancelLbl_.lock(); }
    std::shared_ptr<ui::Button> padBtnCancel() const { return padBtnCancel_.lock(); }
    std::shared_ptr<ui::Label> padCancelLbl() const { return padCancelLbl_.lock(); }
    double padBtnTrailing() const { return padBtnTrailing_; }
    double muteLeading() const { return muteLeading_; }
    const std::shared_ptr<ui::Button>& buttonPickup() const { return buttonPickup_; }
    const std::shared_ptr<ui::ImageView>& imageViewConnecting() const { return imageViewConnecting_; }
    const std::shared_ptr<ui::Label>& labelConnectingInfo() const { return labelConnectingInfo_; }
    const std::shared_ptr<ui::Button>& popBtn() const { return popBtn_; }
    const std::shared_ptr<ui::Label>& partsNumTxt() const { return partsNumTxt_; }
    const std::shared_ptr<ui::ImageView>& ownerImage() const { return ownerImage_; }
    const std::shared_ptr<ui::ImageView>& icon_image() const { return icon_image_; }
    std::shared_ptr<ui::View> managerBg() const { return managerBg_.lock(); }
    // Reopens a whiteboard that runs while its window is closed.
    const std::shared_ptr<ui::View>& showWhiteboardView() const { return showWhiteboardView_; }

    // Overlays: the participant list is made on first use, the others when the view loads.
    std::shared_ptr<::popPartListsViewController> popPartListsViewController();
    const std::shared_ptr<MeetingManagementVC>& meetingManageView() const { return meetingManageView_; }
    bool bShowStatistics() const { return bShowStatistics_; }

    const std::shared_ptr<foundation::Timer>& peopleTimer() const { return timers_.peopleTimer(); }
    void setPeopleTimer(std::shared_ptr<foundation::Timer> timer) { timers_.setPeopleTimer(std::move(timer)); }
    const std::shared_ptr<foundation::Timer>& timerSecond() const { return timers_.timerSecond(); }
    int32_t seconds() const { return seconds_; }

    // The conference text of the current call.
    const std::string& sipName() const { return sipName_; }
    void setSipName(std::string name) { sipName_ = std::move(name); }

    // Fills the screen for a call that starts: the other party's name and picture (none:
    // the placeholder) and the conference text.
    void viewDidShowDisPlayName(const std::optional<std::string>& name, const std::optional<std::string>& avaterImg,
        const std::string& sipUserName);
    // On "audioConferenceSuccess": the elapsed time from 0 and the participant poll.
    void timeTotal();
    void refreshJoinTime();
    // One participant-count poll; skipped while the last one still runs.
    void updatePeopleCount();
    // A controllable meeting shows the conference-control entry in place of the count.
    void isshowMeetingManager(bool controllable);
    // The statistics side menu, each only when not already in that state.
    void statisticsShow();
    void statisticsHide();

    // Opens the participant list with these participants; none or an empty list does nothing.
    void didFetchMcsParticipant(const Participants& participants) override;

    // Actions of the controls.
    void muteMic();
    void muteSpeaker(ui::Button* sender);
    void cancelConnecting();
    void popoverView(ui::Button* sender);
    void meetingManageAction();
    void updateHangUpButtonState();
    void updatePickUpButtonState();
    void maxAudioWhiteboard();
    // Statistics: four taps on the signal image show the media statistics panel, one tap
    // on it hides it; filled in with that panel.
    void callQualityLongPress();
    void hiddenSignalVC();

    // The interface file's outlets.
    struct Outlets {
        std::shared_ptr<ui::Label> labelCallName, totalTimerLabel, muteMicLabel, muteLabel, speakerLbl, AnswerLbl,
            btnCancelLbl, padCancelLbl, labelConnectingInfo, partsNumTxt;
        std::shared_ptr<ui::ImageView> photoImage, imageBorder, backgroundImg, callQualityImg, imageViewConnecting,
            ownerImage, icon_image;
        std::shared_ptr<ui::Button> muteMicBtn, muteSpeakerBtn, buttonCancel, padBtnCancel, buttonPickup, popBtn;
        std::shared_ptr<ui::View> backgroundLayer, managerBg, showWhiteboardView;
    };
    void setOutlets(const Outlets& outlets);

private:
    bool ksvServer() const;
    // The participant-count group, shown and hidden together.
    void setCountGroupHidden(bool hidden);
    // The iPad's hang-up button and the two constraints that place its buttons.
    void placePadButtons();
    void setCallNameSize(double constant);
    // The statistics side menu; filled in with the side menu.
    void showStatistics();
    void hideStatistics();

    std::shared_ptr<ui::Label> labelCallName_;
    std::shared_ptr<ui::ImageView> photoImage_;
    std::shared_ptr<ui::ImageView> imageBorder_;
    std::shared_ptr<ui::ImageView> backgroundImg_;
    std::shared_ptr<ui::View> backgroundLayer_;
    double callNameSize_ = 0;
    std::shared_ptr<ui::Label> totalTimerLabel_;
    std::shared_ptr<ui::ImageView> callQualityImg_;
    std::shared_ptr<ui::Button> muteMicBtn_;
    std::shared_ptr<ui::Label> muteMicLabel_;
    std::shared_ptr<ui::Label> muteLabel_;
    std::shared_ptr<ui::Button> muteSpeakerBtn_;
    std::weak_ptr<ui::Label> speakerLbl_;
    std::weak_ptr<ui::Label> AnswerLbl_;
    std::shared_ptr<ui::Button> buttonCancel_;
    std::weak_ptr<ui::Label> btnCancelLbl_;
    std::weak_ptr<ui::Button> padBtnCancel_;
    std::weak_ptr<ui::Label> padCancelLbl_;
    double padBtnTrailing_ = 0;
    double muteLeading_ = 0;
    std::shared_ptr<ui::Button> buttonPickup_;
    std::shared_ptr<ui::ImageView> imageViewConnecting_;
    std::shared_ptr<ui::Label> labelConnectingInfo_;
    std::shared_ptr<ui::Button> popBtn_;
    std::shared_ptr<ui::Label> partsNumTxt_;
    std::shared_ptr<ui::ImageView> ownerImage_;
    std::shared_ptr<ui::ImageView> icon_image_;
    std::weak_ptr<ui::View> managerBg_;
    std::shared_ptr<ui::View> showWhiteboardView_;
    std::shared_ptr<ui::GestureRecognizer> qualityTaps_;

    std::string sipName_;
    int32_t seconds_ = 0;
    CallTimers timers_;
    ParticipantQuery poll_;
    std::shared_ptr<::popPartListsViewController> popPartListsViewController_;
    std::shared_ptr<MeetingManagementVC> meetingManageView_;
    bool bShowStatistics_ = false;
};
