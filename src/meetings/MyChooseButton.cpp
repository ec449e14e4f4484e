/*
 * Turns a number of invitees into a header height with the form's own rule and reports it to the
 * delegate; without a delegate or items nothing happens.
 */
#include "meetings/MyChooseButton.h"

#include "meetings/MyChooseButtonDelegate.h"
#include "meetings/ScheduleMeetingController.h"

MyChooseButton::MyChooseButton() { setBackgroundColor(ui::Color::whiteColor()); }

MyChooseButton::MyChooseButton(const ui::Rect& frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
}

void MyChooseButton::setChooseMutableArray(int items)
{
    if (items <= 0 || !delegate_)
        return;
    delegate_->changeTableHeaderViewHight(ScheduleMeetingController::inviteeHeaderHeight(items));
}
