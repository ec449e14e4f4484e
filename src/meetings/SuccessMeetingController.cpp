/*
 * Shows the details of one meeting after it was scheduled and offers to share it or return to the
 * root screen. loadView builds the controls without frames, viewDidLoad fills them from
 * conference_, and viewDidLayoutSubviews places them using two height constraints that serve as
 * plain adjustable numbers. The meeting has to be set before the view loads, because the labels
 * are filled just once; sharing reads conference_ again when the invitation is built.
 */
#include "meetings/SuccessMeetingController.h"

#include "meetings/MeetingInvitation.h"

#include "app/ViewControllerCustom.h"
#include "components/ColorHex.h"
#include "components/Conference.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::shared_ptr<ui::Label> label(double size, ui::Color colour)
{
    auto made = std::make_shared<ui::Label>();
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(colour);
    return made;
}

} // namespace

// The heights exist from construction, since loadView attaches handlers to them and viewDidLoad
// and the layout pass read or change them without a null check.
SuccessMeetingController::SuccessMeetingController()
    : layout_Txt_h_(std::make_shared<ui::LayoutConstraint>(kTextHeight))
    , layout_Txt_h2_(std::make_shared<ui::LayoutConstraint>(kNoticeHeight))
{
}

SuccessMeetingController::~SuccessMeetingController() = default;

// The storyboard's scene: a notice, the five rows of the meeting on a white panel, the
// calendar switch and the two buttons. Frames follow in viewDidLayoutSubviews.
void SuccessMeetingController::loadView()
{
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setAutoresizingMask(ui::Autoresizing::FlexibleSize);
    root->setBackgroundColor(ui::Color::rgb255(238, 238, 238));
    setView(root);
    setTitle(text("conf.success.title"));

    notice_ = label(17, ColorHex::colorWithHexString("2BBB6A"));
    notice_->setTextAlignment(ui::TextAlignment::Center);
    notice_->setText(text("conf.success.scheduled"));
    root->addSubview(notice_);

    panel_ = std::make_shared<ui::View>();
    panel_->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(panel_);
    const char* captions[] = { "conf.field.name", "conf.field.number", "conf.field.start", "conf.field.end",
        "conf.field.password" };
    // Pointers to the members let the loop below create each label straight into its field. The
    // order has to match captions, and also the list in viewDidLayoutSubviews, or values end up
    // beside the wrong caption.
    std::shared_ptr<ui::Label>* values[] = { &confNameLab_, &confNumLab_, &confTimeLab_, &confEndTimeLab_,
        &confPassowrdLab_ };
    for (int i = 0; i < 5; ++i) {
        auto caption = label(15, ui::Color::rgb255(136, 136, 136));
        caption->setText(text(captions[i]));
        // Captions have no field of their own; the layout pass finds them again through tags 100
        // to 104, so both places must use the same base.
        caption->setTag(100 + i);
        panel_->addSubview(caption);
        *values[i] = label(15, ui::Color::rgb255(51, 51, 51));
        panel_->addSubview(*values[i]);
    }
    // Stands as the default: viewDidLoad replaces it only when the meeting has a non-empty
    // password.
    confPassowrdLab_->setText(text("conf.success.noPassword"));

    autoCalendarLabel_ = label(15, ui::Color::rgb255(51, 51, 51));
    autoCalendarLabel_->setText(text("conf.success.autoCalendar"));
    root->addSubview(autoCalendarLabel_);
    autoCalendarSwitch_ = std::make_shared<ui::Switch>();
    root->addSubview(autoCalendarSwitch_);

    btn_share_ = std::make_shared<ui::Button>();
    btn_share_->setTitle(text("conf.success.share"));
    btn_share_->setTitleColor(ui::Color::whiteColor());
    btn_share_->addTarget(this, &SuccessMeetingController::sendLinkContent, ui::ControlEvent::TouchUpInside);
    root->addSubview(btn_share_);
    btn_confList_ = std::make_shared<ui::Button>();
    btn_confList_->setTitle(text("conf.success.backToList"));
    btn_confList_->setTitleColor(ui::Color::whiteColor());
    btn_confList_->addTarget(this, &SuccessMeetingController::backToConfList, ui::ControlEvent::TouchUpInside);
    root->addSubview(btn_confList_);

    // Frames are computed by hand, so a new constant has no effect until another layout pass runs.
    // The handler asks for one, and going through viewIfLoaded keeps it from touching a view that
    // is not there.
    for (auto* height : { &layout_Txt_h_, &layout_Txt_h2_ })
        (*height)->setChangeHandler([this] {
            if (auto* shown = viewIfLoaded())
                shown->setNeedsLayout();
        });
}

void SuccessMeetingController::viewDidLoad()
{
    if (auto* tabs = tabBarController())
        tabs->tabBar().setHidden(true);
    ViewControllerCustom::createBackItem(*this, &SuccessMeetingController::goBackView);
    // On screens up to 320 wide both the notice and the rows take the narrow height, set here
    // before the frames are worked out from it.
    if (ui::Screen::main().bounds().width() <= 320) {
        layout_Txt_h_->setConstant(kNarrowHeight);
        layout_Txt_h2_->setConstant(kNarrowHeight);
    }
    if (conference_) {
        const Conference& meeting = *conference_;
        confNameLab_->setText(meeting.name());
        confNumLab_->setText(std::to_string(meeting.numericId()));
        confTimeLab_->setText(Helper::formaterDateByConf(meeting.startTime()));
        // Start and duration share one unit, milliseconds, so the end is their plain sum: a
        // duration of 3600000 puts it one hour after the start.
        confEndTimeLab_->setText(Helper::formaterDateByConf(meeting.startTime() + meeting.duration()));
        if (!meeting.confPassword().empty())
            confPassowrdLab_->setText(meeting.confPassword());
    }
    // Added last so that it lies above the other controls. sendLinkContent does nothing until it
    // exists.
    HUD_ = std::make_shared<ui::ProgressOverlay>(view()->bounds());
    view()->addSubview(HUD_);

    btn_share_->setBackgroundColor(ColorHex::colorWithHexString("F04848"));
    btn_share_->layer().setCornerRadius(4);
    // The 10-wide edges keep their shape while the middle stretches to the button's width.
    if (auto green = ui::Image::named("btn_green_all.png"))
        btn_confList_->setBackgroundImage(green->resizable({ 10, 10, 10, 10 }, ui::Image::ResizingMode::Stretch));
    // Only the exact value "YES" shows the share button; a different value hides it, and the
    // layout pass then moves the list button up.
    btn_share_->setHidden(foundation::Bundle::main().infoString("WX_intigration") != "YES");
}

void SuccessMeetingController::viewDidLayoutSubviews()
{
    auto& root = *view();
    const double width = root.bounds().width();
    // The view lies under the navigation bar; the content starts below it.
    double y = navigationController() ? ui::Screen::main().statusBarHeight() + 44 : 0;
    // From here y is the running top edge: each block is placed at y, then y grows by its height
    // plus a gap.
    notice_->setFrame({ { 15, y }, { width - 30, layout_Txt_h2_->constant() } });
    y += layout_Txt_h2_->constant();
    const double row = layout_Txt_h_->constant();
    panel_->setFrame({ { 0, y }, { width, 5 * row } });
    for (int i = 0; i < 5; ++i) {
        if (auto* caption = panel_->viewWithTag(100 + i))
            caption->setFrame({ { 15, i * row }, { 90, row } });
    }
    int i = 0;
    // The values follow the caption order, one row each. They start at 110, clear of the captions
    // that end at 105, and stop 15 short of the right edge (110 + width - 125).
    for (const auto& value : { confNameLab_, confNumLab_, confTimeLab_, confEndTimeLab_, confPassowrdLab_ })
        value->setFrame({ { 110, row * i++ }, { width - 125, row } });
    y += 5 * row + 10;
    autoCalendarLabel_->setFrame({ { 15, y }, { width - 100, row } });
    // Centres the 31-high switch in its row: with a row of 45 it sits 7 below the row's top. Its
    // right edge also keeps the 15 margin, as width - 66 + 51 is width - 15.
    autoCalendarSwitch_->setFrame({ { width - 66, y + (row - 31) / 2 }, { 51, 31 } });
    y += row + 20;
    btn_share_->setFrame({ { 15, y }, { width - 30, 44 } });
    // Without the share button the list button takes its place.
    if (!btn_share_->isHidden())
        y += 54;
    btn_confList_->setFrame({ { 15, y }, { width - 30, 44 } });
    if (HUD_)
        HUD_->setFrame(root.bounds());
}

// Restores the tab bar that viewDidLoad hid before the animated return to the root screen.
void SuccessMeetingController::goBackView()
{
    if (auto* tabs = tabBarController())
        tabs->tabBar().setHidden(false);
    if (auto* navigation = navigationController())
        navigation->popToRootViewController(true);
}

void SuccessMeetingController::backToConfList()
{
    if (auto* navigation = navigationController())
        navigation->popToRootViewController(false);
}

void SuccessMeetingController::sendLinkContent()
{
    if (!HUD_)
        return;
    // The request is built inside the callback, so it uses the meeting held at the moment the
    // callback runs, and yields null when there is none.
    MeetingInvitation::send(*HUD_, lastAlert_, [this]() -> std::shared_ptr<SendMessageToWXReq> {
        if (!conference_)
            return nullptr;
        // The times of the meeting itself, to the second.
        const int64_t start = conference_->startTime() / 1000 * 1000;
        // The sum is taken before cutting to whole seconds. With a start of 1500 and a duration of
        // 1700 the end is 3200, cut to 3000; cutting each part first would give 2000.
        const int64_t end = (conference_->startTime() + conference_->duration()) / 1000 * 1000;
        return MeetingInvitation::request(*conference_, Helper::formaterDateByConf(start), Helper::formaterDateByConf(end));
    });
}
