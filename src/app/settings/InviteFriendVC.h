#pragma once

#include "app/MineSuperVC.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// Invites others with a WeChat web-page message carrying the application's download link,
// to one chat or to the timeline.
class InviteFriendVC : public MineSuperVC {
public:
    static constexpr const char* kNib = "InviteFriendView";

    InviteFriendVC();

    void viewDidLoad() override;

    const std::shared_ptr<ui::Button>& wxBtn() const { return wxBtn_; }
    const std::shared_ptr<ui::Label>& wxLbl() const { return wxLbl_; }
    const std::shared_ptr<ui::Button>& wxFriendBtn() const { return wxFriendBtn_; }
    const std::shared_ptr<ui::Label>& wxFriendLbl() const { return wxFriendLbl_; }
    const std::shared_ptr<ui::Label>& wxShareLbl() const { return wxShareLbl_; }

    void shareToFriend();
    void shareToCircleFriends();
    // Scene 0 a chat, 1 the timeline.
    void sendLinkContent(int scene);

    // The nib hands its outlets to its owner.
    void connect(std::shared_ptr<ui::Button> wxBtn, std::shared_ptr<ui::Label> wxLbl,
        std::shared_ptr<ui::Button> wxFriendBtn, std::shared_ptr<ui::Label> wxFriendLbl, std::shared_ptr<ui::Label> wxShareLbl);

private:
    std::shared_ptr<ui::Button> wxBtn_;
    std::shared_ptr<ui::Label> wxLbl_;
    std::shared_ptr<ui::Button> wxFriendBtn_;
    std::shared_ptr<ui::Label> wxFriendLbl_;
    std::shared_ptr<ui::Label> wxShareLbl_;
};
