#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class LayoutConstraint;
class ProgressOverlay;
class Switch;
class View;
}
class Conference;
class KWAlertView;

// The screen the meeting form pushes after scheduling a meeting for later: the meeting's
// name, number, start, end and password, sharing the invitation to the chat application
// and the way back to the meetings list. Main thread.
class SuccessMeetingController : public ui::ViewController {
public:
    static constexpr const char* kStoryboard = "Dravik";
    static constexpr const char* kIdentifier = "successView";
    // The storyboard's two text heights, and what they become on screens at most 320
    // points wide.
    static constexpr double kTextHeight = 44;
    static constexpr double kNoticeHeight = 60;
    static constexpr double kNarrowHeight = 30;

    SuccessMeetingController();
    ~SuccessMeetingController() override;

    // Set by the form before the push.
    const std::shared_ptr<Conference>& conference() const { return conference_; }
    void setConference(std::shared_ptr<Conference> conference) { conference_ = std::move(conference); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void goBackView();
    void backToConfList();
    void sendLinkContent();

    // --- Read by tests and the pictures ---
    const std::shared_ptr<ui::Label>& confNameLab() const { return confNameLab_; }
    const std::shared_ptr<ui::Label>& confNumLab() const { return confNumLab_; }
    const std::shared_ptr<ui::Label>& confTimeLab() const { return confTimeLab_; }
    const std::shared_ptr<ui::Label>& confEndTimeLab() const { return confEndTimeLab_; }
    const std::shared_ptr<ui::Label>& confPassowrdLab() const { return confPassowrdLab_; }
    const std::shared_ptr<ui::Button>& btn_share() const { return btn_share_; }
    const std::shared_ptr<ui::Button>& btn_confList() const { return btn_confList_; }
    const std::shared_ptr<ui::LayoutConstraint>& layout_Txt_h() const { return layout_Txt_h_; }
    const std::shared_ptr<ui::LayoutConstraint>& layout_Txt_h2() const { return layout_Txt_h2_; }
    const std::shared_ptr<ui::ProgressOverlay>& HUD() const { return HUD_; }
    const std::shared_ptr<KWAlertView>& lastAlert() const { return lastAlert_; }

private:
    std::shared_ptr<Conference> conference_;
    std::shared_ptr<ui::Label> confNameLab_, confNumLab_, confTimeLab_, confEndTimeLab_, confPassowrdLab_;
    std::shared_ptr<ui::Label> notice_, autoCalendarLabel_;
    std::shared_ptr<ui::Switch> autoCalendarSwitch_;
    std::shared_ptr<ui::Button> btn_share_, btn_confList_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::LayoutConstraint> layout_Txt_h_, layout_Txt_h2_;
    std::shared_ptr<ui::ProgressOverlay> HUD_;
    std::shared_ptr<KWAlertView> lastAlert_;
};
