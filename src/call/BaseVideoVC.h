#pragma once

#include "call/CallTimers.h"
#include "call/ParticipantQuery.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class GestureRecognizer;
class ImageView;
} // namespace ui

class LocalVC;
class MeetingManagementVC;
class RemoteVC;
class SignalViewController;
class VideoFunsView;
class VideoTopView;
class WhiteBoardVC;
class popPartListsViewController;

// The video call screen, root of the call manager's video window: the remote, local and
// content panes, the top bar and the control bar. Main thread.
class BaseVideoVC : public ui::ViewController, public ui::GestureRecognizerDelegate {
public:
    using Participants = ParticipantQuery::Participants;

    BaseVideoVC();
    ~BaseVideoVC() override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // The panes, installed by the call manager's video set-up.
    const std::shared_ptr<RemoteVC>& remotevc() const { return remotevc_; }
    void setRemotevc(std::shared_ptr<RemoteVC> pane);
    const std::shared_ptr<LocalVC>& localvc() const { return localvc_; }
    void setLocalvc(std::shared_ptr<LocalVC> pane);
    const std::shared_ptr<WhiteBoardVC>& whiteBoardvc() const { return whiteBoardvc_; }
    void setWhiteBoardvc(std::shared_ptr<WhiteBoardVC> pane);

    // The bars, made with the screen.
    const std::shared_ptr<VideoTopView>& videoTopView() const { return videoTopView_; }
    const std::shared_ptr<VideoFunsView>& videoFunsView() const { return videoFunsView_; }

    // Overlays, made on first use.
    std::shared_ptr<popPartListsViewController> popPartController();
    std::shared_ptr<MeetingManagementVC> meetingManagementVC();

    // The participant-count poll of the running call; none between calls.
    const std::shared_ptr<foundation::Timer>& peopleTimer() const { return timers_.peopleTimer(); }
    void setPeopleTimer(std::shared_ptr<foundation::Timer> timer) { timers_.setPeopleTimer(std::move(timer)); }

    // Flips the control bar; the top bar follows it, above the screen while the control
    // bar is away.
    void showVideoFuns();
    // The screen's one tap flips the bars, except on the top bar, the participant list,
    // the restore buttons and the whiteboard's touch guard.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;

    // The control bar's buttons, sent straight to the engine.
    void clickVorceBtn();
    void clickStopVideoBtn();
    void clickSwitchCamBtn();
    void clickCloseBtn();

    // The participant count's button: the list fetched off the main thread, then shown.
    void showNumPeople();
    // Shows the participant list over the screen; a missing or empty list does nothing.
    void didFetchMcsParticipant(const Participants& participants);

    // The restore buttons' taps: the hidden pane comes back.
    void hiddenLeftBtn();
    void hiddenRightBtn();
    // Shared content started: the content pane takes the large place.
    void remoteDoubleTap();
    // Shared content ended: the panes go back to their places.
    void endStream();
    // The whiteboard at full size, over the screen (0.3 s), its tool bar shown after.
    void maxWhiteboard();
    // The whiteboard as a thumbnail left of the local pane, or in the corner slot (0.5 s).
    void minimizeWhiteboard();

    // Double taps on the panes: full screen and back to a thumbnail.
    void localDoubleTapAction();
    // The pane notifications' handlers.
    void hiddenRemoteView();
    void hiddenLocalView();
    void showRemoteView();
    void showLocalView();
    // The remote pane back to full size.
    void showRemoteviewHeight();
    // The pane layout when a call connects.
    void layoutAtConnection();
    // On a connection: the pane layout, then the participant poll and the elapsed time.
    void timeTotal();
    // One participant-count poll; skipped while the last one still runs.
    void updatePeopleCount();
    void refreshJoinTime();
    const std::shared_ptr<foundation::Timer>& timerSecond() const { return timers_.timerSecond(); }
    int seconds() const { return seconds_; }

    // Side restore buttons for a hidden remote (left) or local (right) pane.
    const std::shared_ptr<ui::ImageView>& leftImgView() const { return leftImgView_; }
    const std::shared_ptr<ui::ImageView>& leftIconImg() const { return leftIconImg_; }
    const std::shared_ptr<ui::ImageView>& rightImgView() const { return rightImgView_; }
    const std::shared_ptr<ui::ImageView>& rightIconImg() const { return rightIconImg_; }

    // Media statistics: four taps on the signal image open the panel, and one tap from
    // the first opening on; one tap on the panel closes it.
    const std::shared_ptr<SignalViewController>& signalvc() const { return signalvc_; }
    void showSignal(ui::GestureRecognizer& recognizer);
    void hiddenSignalVC();
    // Conference control: the server's page over the screen, made on the first press.
    void clickMeetingBtn();

private:
    void layoutBars();
    void layoutRestoreButtons();
    // The meeting number of the top bar's conference text.
    std::string meetingNumber() const;
    void setLeftShown(bool shown);
    void setRightShown(bool shown);
    // The local pane's width when it is shown, else none: the inner slot's extra offset.
    double innerOffset() const;

    std::shared_ptr<RemoteVC> remotevc_;
    std::shared_ptr<ui::ImageView> leftImgView_;
    std::shared_ptr<ui::ImageView> leftIconImg_;
    std::shared_ptr<ui::ImageView> rightImgView_;
    std::shared_ptr<ui::ImageView> rightIconImg_;
    std::shared_ptr<LocalVC> localvc_;
    std::shared_ptr<WhiteBoardVC> whiteBoardvc_;
    std::shared_ptr<VideoTopView> videoTopView_;
    std::shared_ptr<VideoFunsView> videoFunsView_;
    std::shared_ptr<popPartListsViewController> popPartController_;
    std::shared_ptr<MeetingManagementVC> meetingManagementVC_;
    std::shared_ptr<SignalViewController> signalvc_;
    CallTimers timers_;
    ParticipantQuery poll_;
    int seconds_ = 0;
    // The top bar lies over the screen's top edge, L wide until the first flip and W wide after.
    bool topBarShown_ = true;
    bool barsFlipped_ = false;
};
