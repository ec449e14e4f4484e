// The recolouring operations of KWAlertView.
#include "controls/KWAlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {
// Pressed colour that setCustomBackgroundColorForButton falls back on when no colour set through
// the setters applies to the button.
const ui::Color kDefaultPressed = ui::Color::rgb255(94, 196, 221);

// Sets the pressed state along with the normal one, so the title keeps its colour while the button
// is held down.
void setTextColor(ui::Button& button, ui::Color color)
{
    button.setTitleColor(color, ui::ControlState::Normal);
    button.setTitleColor(color, ui::ControlState::Highlighted);
}
} // namespace

// Goes through the public setters, so the grey replaces any pressed colours set before. Call this
// first and single colours afterwards.
void KWAlertView::useDefaultIOS7Style()
{
    setTapToDismissEnabled(false);
    setAllButtonsTextColor(ui::Color::rgb255(0, 122, 255));
    if (titleLabel_)
        titleLabel_->setTextColor(ui::Color::black());
    if (messageLabel_)
        messageLabel_->setTextColor(ui::Color::black());
    setAllButtonsBackgroundColor(ui::Color::rgb255(217, 217, 217));
    setBackgroundColor(ui::Color::whiteColor());
}

// Colours the backdrop view behind the box, not the window itself.
void KWAlertView::setWindowTintColor(ui::Color color)
{
    if (backgroundView_)
        backgroundView_->setBackgroundColor(color);
}

void KWAlertView::setBackgroundColor(ui::Color color)
{
    if (alertView_)
        alertView_->setBackgroundColor(color);
}

void KWAlertView::setTitleColor(ui::Color color)
{
    if (titleLabel_)
        titleLabel_->setTextColor(color);
}

void KWAlertView::setTitleFont(const ui::Font& font)
{
    if (titleLabel_)
        titleLabel_->setFont(font);
}

void KWAlertView::setMessageColor(ui::Color color)
{
    if (messageLabel_)
        messageLabel_->setTextColor(color);
}

// Changes the label's font only; the box is not measured again here.
void KWAlertView::setMessageFont(const ui::Font& font)
{
    if (messageLabel_)
        messageLabel_->setFont(font);
}

// The colour is stored and read at the moment of the press, so a later call also changes a button
// already wired. TouchDragEnter covers a finger that slides off the button and back on.
void KWAlertView::setCancelButtonBackgroundColor(ui::Color color)
{
    cancelButtonColor_ = color;
    if (cancelButton_)
        cancelButton_->addTarget(this, &KWAlertView::setCustomBackgroundColorForButton,
            ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragEnter);
}

void KWAlertView::setOtherButtonBackgroundColor(ui::Color color)
{
    otherButtonColor_ = color;
    if (otherButton_)
        otherButton_->addTarget(this, &KWAlertView::setCustomBackgroundColorForButton,
            ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragEnter);
}

// Overwrites the separate cancel and other colours too, so the last call wins: grey for all, then
// red for cancel, gives a red cancel button and grey others. The handler is attached to the
// buttons present now.
void KWAlertView::setAllButtonsBackgroundColor(ui::Color color)
{
    cancelButtonColor_ = color;
    otherButtonColor_ = color;
    allButtonsColor_ = color;
    for (const auto& button : buttons_)
        button->addTarget(this, &KWAlertView::setCustomBackgroundColorForButton,
            ui::ControlEvent::TouchDown | ui::ControlEvent::TouchDragEnter);
}

// A button's own colour comes first, then the one for all buttons, then the default. A third
// button is neither cancelButton_ nor otherButton_, so it takes one of the last two.
void KWAlertView::setCustomBackgroundColorForButton(ui::Button* button)
{
    if (!button)
        return;
    if (button == cancelButton_.get() && cancelButtonColor_)
        button->setBackgroundColor(*cancelButtonColor_);
    else if (button == otherButton_.get() && otherButtonColor_)
        button->setBackgroundColor(*otherButtonColor_);
    else
        button->setBackgroundColor(allButtonsColor_.value_or(kDefaultPressed));
}

void KWAlertView::setCancelButtonTextColor(ui::Color color)
{
    if (cancelButton_)
        setTextColor(*cancelButton_, color);
}

void KWAlertView::setOtherButtonTextColor(ui::Color color)
{
    if (otherButton_)
        setTextColor(*otherButton_, color);
}

void KWAlertView::setAllButtonsTextColor(ui::Color color)
{
    for (const auto& button : buttons_)
        setTextColor(*button, color);
}

// The index is a position in buttons_, not a count of the non-cancel buttons: with two buttons, 0
// and 1 are accepted, while -1 and 2 do nothing.
void KWAlertView::setOtherButtonTextColor(ui::Color color, int32_t index)
{
    if (index < 0 || size_t(index) >= buttons_.size())
        return;
    setTextColor(*buttons_[size_t(index)], color);
}
