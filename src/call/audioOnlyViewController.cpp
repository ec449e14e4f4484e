#include "call/audioOnlyViewController.h"

#include "call/popPartListsViewController.h"
#include "controls/WebImageCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

audioOnlyViewController::audioOnlyViewController() = default;

void audioOnlyViewController::viewDidLoad()
{
    // Built here until the screen's own layout exists.
    const ui::Rect screen = ui::Screen::main().bounds();
    auto& root = view();
    root->setFrame(screen);
    root->setBackgroundColor(ui::Color::rgb255(30, 34, 44));
    const double w = screen.width();
    labelCallName_ = std::make_shared<ui::Label>(ui::Rect(20, 250, w - 40, 30));
    labelCallName_->setTextColor(ui::Color::whiteColor());
    labelCallName_->setTextAlignment(ui::TextAlignment::Center);
    photoImage_ = std::make_shared<ui::ImageView>(ui::Rect(w / 2 - 50, 120, 100, 100));
    muteLabel_ = std::make_shared<ui::Label>(ui::Rect(w / 2 - 80, 300, 160, 24));
    muteLabel_->setHidden(true);
    muteMicBtn_ = std::make_shared<ui::Button>(ui::Rect(w / 4 - 30, screen.height() - 220, 60, 60));
    muteMicLabel_ = std::make_shared<ui::Label>(ui::Rect(w / 4 - 50, screen.height() - 155, 100, 20));
    muteSpeakerBtn_ = std::make_shared<ui::Button>(ui::Rect(3 * w / 4 - 30, screen.height() - 220, 60, 60));
    AnswerLbl_ = std::make_shared<ui::Label>(ui::Rect(20, screen.height() - 260, w - 40, 20));
    AnswerLbl_->setHidden(true);
    callQualityImg_ = std::make_shared<ui::ImageView>(ui::Rect(w - 40, 30, 20, 20));
    showWhiteboardView_ = std::make_shared<ui::View>(ui::Rect(w - 60, 80, 44, 44));
    for (auto label : { muteLabel_, muteMicLabel_, AnswerLbl_ })
        label->setTextColor(ui::Color::whiteColor());
    for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>> { photoImage_,
             labelCallName_, muteLabel_, muteMicBtn_, muteMicLabel_, muteSpeakerBtn_, AnswerLbl_, callQualityImg_,
             showWhiteboardView_ })
        root->addSubview(v);
}

std::shared_ptr<::popPartListsViewController> audioOnlyViewController::popPartListsViewController()
{
    if (!popPartListsViewController_)
        popPartListsViewController_ = std::make_shared<::popPartListsViewController>();
    return popPartListsViewController_;
}

void audioOnlyViewController::viewDidShowDisPlayName(
    const std::string& name, const std::optional<std::string>& avaterImg, const std::string& sipUserName)
{
    view();
    labelCallName_->setText(name);
    WebImageCache::setImage(*photoImage_, avaterImg, "img_default.png");
    sipName_ = sipUserName;
}
