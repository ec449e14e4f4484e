#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class ProgressOverlay;
class View;
}
class KWAlertView;
class LoginInfo;

// The account's standing meeting room, "800" and the SIP user name: its number, joining it
// with video or audio only, and sharing it to the chat application. Main thread.
class RoomViewController : public ui::ViewController, public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kStoryboard = "Dravik";
    static constexpr const char* kIdentifier = "RoomViewController";
    // The same scene without the share control, for servers without the room share.
    static constexpr const char* kLowVersionIdentifier = "LowVersionRoomViewController";

    // The room screen whose view loaded last; none before any.
    static std::shared_ptr<RoomViewController> getInstance();
    static void resetForTesting();

    // "800" followed directly by the SIP user name.
    static std::string roomNumber(const LoginInfo& account);

    explicit RoomViewController(bool withShare = true);
    ~RoomViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    void videoCall();
    void audioCall();
    void sendLinkContent();

    // --- Read by tests and the pictures ---
    const std::shared_ptr<ui::Label>& roomNumberLabel() const { return roomNumberLabel_; }
    const std::shared_ptr<ui::View>& videoView() const { return videoView_; }
    const std::shared_ptr<ui::View>& audioView() const { return audioView_; }
    std::shared_ptr<ui::View> shareView() const { return shareView_.lock(); }
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

private:
    void join(bool video);

    bool withShare_;
    std::shared_ptr<ui::Label> roomNumberLabel_;
    std::shared_ptr<ui::View> videoView_, audioView_;
    std::weak_ptr<ui::View> shareView_;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
    std::shared_ptr<KWAlertView> lastAlert_;
};
