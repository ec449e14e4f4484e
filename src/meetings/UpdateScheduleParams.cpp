/*
 * Lets the user edit a meeting's remarks in a full-width text view and keeps the result in two
 * places. Each appearance builds a new text view from the meeting's current remarks, and the OK
 * button leads to saveData, which checks the length, stores the text and pops the screen. The
 * shared keyboard manager is off while the screen shows, so viewWillAppear and viewDidDisappear
 * must stay a pair.
 */
#include "meetings/UpdateScheduleParams.h"

#include "meetings/ScheduleMeetingController.h"

#include "app/ViewControllerCustom.h"
#include "components/ColorHex.h"
#include "components/Conference.h"
#include "components/PublicUtil.h"
#include "controls/WJTextView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {
std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }
}

UpdateScheduleParams::UpdateScheduleParams(std::shared_ptr<Conference> conf, std::string params)
    : conf_(std::move(conf))
    , params_(std::move(params))
{
    // Another parameter leaves the title unset; the rest of the screen works on the remarks either
    // way.
    if (params_ == kRemarksParam)
        setTitle(text("conf.title.changeConfRemark"));
}

void UpdateScheduleParams::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::whiteColor());
    ViewControllerCustom::createBackItem(*this);
    ViewControllerCustom::addGestureForKeyboardDismiss(*this);
}

void UpdateScheduleParams::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // The screen can appear more than once; without this, a second text view would lie over the
    // first. Typing that was not saved goes with the old view.
    if (textView_)
        textView_->removeFromSuperview();
    textView_ = std::make_shared<WJTextView>(ui::Rect { { 0, 20 }, { view()->bounds().size.width, 400 } });
    textView_->setText(conf_ ? conf_->remarks() : std::string());
    textView_->setPlacehoder(text("conf.note.writeConfRemarkFormat"));
    textView_->setTextColor(ui::Color::rgb255(35, 35, 35));
    textView_->setPlacehoderColor(ColorHex::colorWithHexString("CCCCCC"));
    textView_->setFont(ui::Font::systemFont(14));
    textView_->setAlwaysBounceVertical(true);
    textView_->setIsAutoHeight(false);
    textView_->mutableTraits().returnKeyType = ui::ReturnKeyType::Done;
    textView_->setDelegate(this);
    view()->addSubview(textView_);
    textView_->becomeFirstResponder();
    // The action locks this reference at each tap instead of keeping a bare pointer, so a tap that
    // comes after the screen is gone does nothing.
    ui::DelegateRef<UpdateScheduleParams> ref(this);
    auto save = std::make_shared<ui::BarButtonItem>(text("alert.button.ok"), ui::BarButtonItemStyle::Plain,
        [ref](ui::BarButtonItem&) {
            if (auto editor = ref.lock())
                editor->saveData();
        });
    save->setTintColor(ColorHex::colorWithHexString("F04848"));
    navigationItem().setRightBarButtonItem(save);
    ui::KeyboardManager::shared().setEnabled(false);
}

void UpdateScheduleParams::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    ui::KeyboardManager::shared().setEnabled(true);
}

void UpdateScheduleParams::saveData()
{
    const std::string value = textView_ ? textView_->text() : std::string();
    // Exactly 200 units still pass. A character outside the basic plane, such as most emoji,
    // counts as two: 100 of them fit, 101 make 202 and are refused, with the screen and its text
    // left as they are.
    if (foundation::utf16Length(value) > kMostRemarks) {
        auto alert = std::make_shared<ui::AlertView>("", text("conf.error.confRemarkFormat"), nullptr, text("alert.button.ok"));
        alert->show();
        return;
    }
    if (conf_)
        conf_->setRemarks(value);
    // Written before the pop, because the form picks the remarks up from this default when it
    // appears again.
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString(ScheduleMeetingController::kRemarksKey, value);
    defaults.synchronize();
    if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

bool UpdateScheduleParams::shouldChangeTextInRange(ui::TextView& textView, ui::Range, const std::string& replacement)
{
    // The keyboard's Done key arrives as a lone line break; it closes the keyboard and is kept out
    // of the text. A pasted text that merely contains line breaks is not equal to it and goes in.
    // The length is not checked here but in saveData.
    if (replacement == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}
