#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class popPartListsViewController;

// The audio-only call screen, root of the call manager's audio window; it also lies under
// the connecting and incoming screens while a call is being set up. Main thread.
class audioOnlyViewController : public ui::ViewController {
public:
    audioOnlyViewController();

    void viewDidLoad() override;

    const std::shared_ptr<ui::Label>& labelCallName() const { return labelCallName_; }
    const std::shared_ptr<ui::ImageView>& photoImage() const { return photoImage_; }
    const std::shared_ptr<ui::Label>& muteLabel() const { return muteLabel_; }
    const std::shared_ptr<ui::Label>& muteMicLabel() const { return muteMicLabel_; }
    const std::shared_ptr<ui::Button>& muteMicBtn() const { return muteMicBtn_; }
    const std::shared_ptr<ui::Button>& muteSpeakerBtn() const { return muteSpeakerBtn_; }
    const std::shared_ptr<ui::Label>& AnswerLbl() const { return AnswerLbl_; }
    const std::shared_ptr<ui::ImageView>& callQualityImg() const { return callQualityImg_; }
    // Reopens a whiteboard that runs while its window is closed.
    const std::shared_ptr<ui::View>& showWhiteboardView() const { return showWhiteboardView_; }

    std::shared_ptr<::popPartListsViewController> popPartListsViewController();
    const std::shared_ptr<foundation::Timer>& peopleTimer() const { return peopleTimer_; }
    void setPeopleTimer(std::shared_ptr<foundation::Timer> timer) { peopleTimer_ = std::move(timer); }

    // The conference text of the current call.
    const std::string& sipName() const { return sipName_; }
    void setSipName(std::string name) { sipName_ = std::move(name); }

    // The other party's name and picture (none: the placeholder) and the conference text.
    void viewDidShowDisPlayName(
        const std::string& name, const std::optional<std::string>& avaterImg, const std::string& sipUserName);

private:
    std::shared_ptr<ui::Label> labelCallName_;
    std::shared_ptr<ui::ImageView> photoImage_;
    std::shared_ptr<ui::Label> muteLabel_;
    std::shared_ptr<ui::Label> muteMicLabel_;
    std::shared_ptr<ui::Button> muteMicBtn_;
    std::shared_ptr<ui::Button> muteSpeakerBtn_;
    std::shared_ptr<ui::Label> AnswerLbl_;
    std::shared_ptr<ui::ImageView> callQualityImg_;
    std::shared_ptr<ui::View> showWhiteboardView_;
    std::shared_ptr<::popPartListsViewController> popPartListsViewController_;
    std::shared_ptr<foundation::Timer> peopleTimer_;
    std::string sipName_;
};
