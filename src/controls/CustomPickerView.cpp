/*
 * Builds a panel with a date picker below an OK and a cancel key, and reports the choice to a
 * delegate. The type sets the picker's mode and a starting result; each change of the picker
 * overwrites that result, and OK sends the latest one with the panel's tag. Cancel sends no value.
 */
#include "controls/CustomPickerView.h"

#include "components/DateFormatter.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"

using ui::Rect;

CustomPickerView::CustomPickerView(const Rect& frame, int64_t type, int tag)
    : View(frame)
{
    setTag(tag);
    createWithType(type);
}

CustomPickerView::~CustomPickerView() = default;

std::string CustomPickerView::formatDate(int64_t millis)
{
    return Helper::getDateTimeFormatter().stringFromDate(double(millis));
}

void CustomPickerView::createWithType(int64_t type)
{
    const Rect b = bounds();
    // The top 25 points are left for the keys, which span y 5 to 25.
    datePicker_ = std::make_shared<ui::DatePicker>(Rect(0, 25, b.width(), b.height() - 25));
    datePicker_->setLocale("zh_CN");
    const int64_t now = foundation::nowMillis();
    switch (type) {
    case 0:
        datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
        // Preset, so OK pressed before the picker is moved still reports the time the panel was
        // built.
        ret_ = formatDate(now);
        break;
    case 1:
        datePicker_->setDatePickerMode(ui::DatePickerMode::Time);
        ret_ = formatDate(now);
        break;
    case 3: {
        datePicker_->setDatePickerMode(ui::DatePickerMode::CountDownTimer);
        ret_ = "1:0";
        DateFormatter reader("H:m");
        // The picker starts at one hour, zero minutes if the text parses; otherwise its date is
        // left alone, while ret_ stays "1:0".
        if (auto date = reader.dateFromString(ret_))
            datePicker_->setDate(static_cast<int64_t>(*date));
        break;
    }
    default: // 2, and every other type: the platform's default mode
        datePicker_->setDatePickerMode(ui::DatePickerMode::DateAndTime);
        ret_ = formatDate(now);
        break;
    }
    // The picker and the keys belong to the panel, so they never outlive the pointer.
    datePicker_->addTarget(this, &CustomPickerView::dateChange, ui::ControlEvent::ValueChanged);
    addSubview(datePicker_);

    auto key = [this](const std::string& titleKey, const Rect& frame, int tag) {
        auto button = std::make_shared<ui::Button>(frame);
        button->setTitle(PublicUtil::multiLanguageString(titleKey));
        button->setTitleColor(ui::Color::black());
        button->setTag(tag);
        button->addTarget(this, &CustomPickerView::btnClick, ui::ControlEvent::TouchUpInside);
        addSubview(button);
    };
    key("alert.button.ok", Rect(b.width() - 50, 5, 40, 20), kOkTag);
    key("alert.button.cancel", Rect(10, 5, 40, 20), kCancelTag);
}

void CustomPickerView::btnClick(ui::Button* button)
{
    if (!button)
        return;
    // The delegate is held weakly: once it is gone, both keys do nothing.
    auto d = delegate_.lock();
    if (!d)
        return;
    // The bare tag() is the panel's own, which lets a delegate tell several panels apart;
    // button->tag() only separates the two keys.
    if (button->tag() == kOkTag)
        d->didEndChoose(ret_, tag());
    else if (button->tag() == kCancelTag)
        d->didCancelChoose();
}

void CustomPickerView::dateChange(ui::DatePicker* picker)
{
    if (picker)
        ret_ = formatDate(picker->date());
}
