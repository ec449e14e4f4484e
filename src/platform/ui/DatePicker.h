#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

// Wheels for a date, a time, both, or a count-down duration, in the device's time zone.
// Dates are milliseconds since 1970. The locale chooses the wheels' order and titles:
// Chinese locales ("zh_CN", "zh-Hans", ...) show "2025年 3月 15日" and a 24-hour clock,
// others "March 15 2025" and a 12-hour clock with AM and PM. When the user turns a wheel
// the date becomes the one the wheels show (seconds 0), kept between the minimum and the
// maximum, and the picker sends value changed; setDate from the program sends nothing.
class DatePicker : public Control, public PickerViewDataSource, public PickerViewDelegate {
public:
    DatePicker();
    explicit DatePicker(const Rect& frame);
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale);
    int64_t date() const { return date_; }
    void setDate(int64_t millis, bool animated = false);
    std::optional<int64_t> minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<int64_t> millis);
    std::optional<int64_t> maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<int64_t> millis);
    int minuteInterval() const { return minuteInterval_; }
    // A divisor of 60 from 1 to 30; anything else is ignored.
    void setMinuteInterval(int minutes);
    // Seconds, in the count-down mode; whole minutes, below a day.
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double seconds);

    // The wheels.
    PickerView& pickerView() const { return *wheels_; }

    // Wheel data.
    int numberOfComponents(PickerView& pickerView) override;
    int numberOfRowsInComponent(PickerView& pickerView, int component) override;
    std::optional<std::string> titleForRow(PickerView& pickerView, int row, int component) override;
    std::optional<double> widthForComponent(PickerView& pickerView, int component) override;
    void didSelectRow(PickerView& pickerView, int row, int component) override;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string visibleText() const override;
    void describe(std::vector<std::string>& properties) const override;

private:
    enum class Wheel { Year, Month, Day, Days, Hour24, Hour12, Minute, AmPm, CountHours, CountMinutes };
    void construct();
    bool chinese() const;
    void rebuildWheels();
    void showDate();
    int64_t dateFromWheels() const;
    int64_t clampDate(int64_t millis) const;
    int rowFor(Wheel wheel) const;
    int minYear() const;
    int maxYear() const;
    int64_t firstDayMillis() const;
    int dayCount() const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    std::string locale_ = "en_US";
    int64_t date_ = 0;
    std::optional<int64_t> minimum_;
    std::optional<int64_t> maximum_;
    int minuteInterval_ = 1;
    double countDown_ = 0;
    std::vector<Wheel> wheelKinds_;
    std::shared_ptr<PickerView> wheels_;
};

} // namespace ui
