#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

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
class BaseVideoVC : public ui::ViewController {
public:
    BaseVideoVC();
    ~BaseVideoVC() override;

    void viewDidLoad() override;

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
    const std::shared_ptr<foundation::Timer>& peopleTimer() const { return peopleTimer_; }
    void setPeopleTimer(std::shared_ptr<foundation::Timer> timer) { peopleTimer_ = std::move(timer); }

    // Shows the top bar and the control bar.
    void showVideoFuns();
    // Shared content started: the content pane takes the large place.
    void remoteDoubleTap();
    // Shared content ended: the panes go back to their places.
    void endStream();
    // The whiteboard at full size.
    void maxWhiteboard();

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
    const std::shared_ptr<foundation::Timer>& timerSecond() const { return timerSecond_; }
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
    // Made when the view loads: the statistics panel with its gestures, and the
    // conference-control button's action.
    void initSignal();
    void initMeetingBtn();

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
    std::shared_ptr<foundation::Timer> peopleTimer_;
    std::shared_ptr<foundation::Timer> timerSecond_;
    int seconds_ = 0;
    bool pollRunning_ = false;
};
