/*
 * Turns one stored value, a local date in milliseconds or a count-down in seconds, into rows of a
 * wheel picker and back. Setters change a field, then either rebuild the wheels or just move them
 * to the stored value. A user's turn goes the other way: the rows are read into a date, clamped,
 * shown again and announced. Row numbers carry the meaning, so the row counts, the titles, the row
 * lookup and the reading of the wheels must agree for each kind of wheel.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace ui {

namespace {

constexpr int64_t kDayMillis = 86'400'000;

// Rounds down to whole seconds before 1970 too: -1 ms gives second -1, where plain division would
// give 0, a second too late.
std::tm localParts(int64_t millis)
{
    std::time_t t = static_cast<std::time_t>(millis >= 0 ? millis / 1000 : (millis - 999) / 1000);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

// Takes a copy, since mktime rewrites the fields it is given. Callers lean on its normalising: 33
// January comes out as 2 February.
int64_t fromLocalParts(std::tm parts)
{
    // -1 lets the time zone rules decide whether summer time applies; a flag left from another day
    // could shift the result by an hour.
    parts.tm_isdst = -1;
    std::time_t t = std::mktime(&parts);
    return static_cast<int64_t>(t) * 1000;
}

// Takes the month from 0, as std::tm does. 2000 and 2024 are leap years, 1900 is not.
// dateFromWheels needs this limit because mktime would roll 31 April over into 1 May.
int daysInMonth(int year, int month0)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month0 == 1) {
        bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return days[std::clamp(month0, 0, 11)];
}

// Local midnight of the day the instant falls on.
int64_t startOfDay(int64_t millis)
{
    std::tm p = localParts(millis);
    p.tm_hour = p.tm_min = p.tm_sec = 0;
    return fromLocalParts(p);
}

const char* const kMonthsEn[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
    "October", "November", "December"};
const char* const kMonthsShortEn[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdaysEn[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kWeekdaysZh[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

std::string two(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

} // namespace

DatePicker::DatePicker() : DatePicker(Rect(0, 0, PickerView::defaultSize.width, PickerView::defaultSize.height)) {}

// Width and height fall back to the picker's default separately, so a frame with just a width
// keeps it.
DatePicker::DatePicker(const Rect& frame)
    : Control(Rect(frame.origin, Size{frame.width() > 0 ? frame.width() : PickerView::defaultSize.width,
                                      frame.height() > 0 ? frame.height() : PickerView::defaultSize.height}))
{
    construct();
}

DatePicker::~DatePicker() = default;

void DatePicker::construct()
{
    date_ = foundation::nowMillis(); // wall time: the wheels start at now
    // The wheels must exist before rebuildWheels, which reloads them and selects their rows.
    wheels_ = std::make_shared<PickerView>(bounds());
    wheels_->setAutoresizingMask(Autoresizing::FlexibleSize);
    // The picker belongs to this control, which answers for its wheels.
    wheels_->setDataSource(static_cast<PickerViewDataSource*>(this));
    wheels_->setDelegate(static_cast<PickerViewDelegate*>(this));
    addSubview(wheels_);
    rebuildWheels();
}

// Searching backwards from position 0 can match just the start of the string, so this is a prefix
// test.
bool DatePicker::chinese() const { return locale_.rfind("zh", 0) == 0; }

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    mode_ = mode;
    rebuildWheels();
}

void DatePicker::setLocale(std::string locale)
{
    locale_ = std::move(locale);
    rebuildWheels();
}

// The wheels' kinds, row counts and titles don't depend on the date, so selecting new rows is
// enough and nothing is reloaded.
void DatePicker::setDate(int64_t millis, bool)
{
    date_ = clampDate(millis);
    showDate();
}

// The minimum sets the first row of the year and day wheels, so they are reloaded. The date is
// clamped first, because the rebuild ends by looking up its rows. An empty value lifts the limit.
void DatePicker::setMinimumDate(std::optional<int64_t> millis)
{
    minimum_ = millis;
    date_ = clampDate(date_);
    rebuildWheels();
}

void DatePicker::setMaximumDate(std::optional<int64_t> millis)
{
    maximum_ = millis;
    date_ = clampDate(date_);
    rebuildWheels();
}

// The interval must divide the hour so that the rows cover it evenly: 15 gives 60 / 15 = 4 rows,
// 00, 15, 30 and 45.
void DatePicker::setMinuteInterval(int minutes)
{
    if (minutes < 1 || minutes > 30 || 60 % minutes != 0)
        return;
    minuteInterval_ = minutes;
    rebuildWheels();
}

// Rounds down to whole minutes, at most 23 h 59 min: 3725 s becomes 62 minutes, stored as 3720.
// NaN is turned away first, as it would pass through the clamp and reach the conversion to a row
// number.
void DatePicker::setCountDownDuration(double seconds)
{
    if (!std::isfinite(seconds))
        return;
    double minutes = std::floor(std::clamp(seconds, 0.0, 86'340.0) / 60);
    countDown_ = minutes * 60;
    showDate();
}

// The maximum is applied last, so it wins if the two limits cross.
int64_t DatePicker::clampDate(int64_t millis) const
{
    if (minimum_ && millis < *minimum_)
        millis = *minimum_;
    if (maximum_ && millis > *maximum_)
        millis = *maximum_;
    return millis;
}

int DatePicker::minYear() const { return minimum_ ? localParts(*minimum_).tm_year + 1900 : 1900; }

// Never below the first year, so the year wheel keeps at least one row even when the limits cross.
int DatePicker::maxYear() const { return std::max(minYear(), maximum_ ? localParts(*maximum_).tm_year + 1900 : 2100); }

// Row 0 of the day wheel: the minimum's local midnight, or 1 January 2000 without a minimum.
// Titles, row lookup and reading back all count from here.
int64_t DatePicker::firstDayMillis() const
{
    if (minimum_)
        return startOfDay(*minimum_);
    std::tm p{};
    p.tm_year = 2000 - 1900;
    p.tm_mday = 1;
    return fromLocalParts(p);
}

// Counts both ends: 1 March to 3 March is 2 days apart and gives 3 rows. timegm reads the local
// fields as if they were UTC, where each day has 86400 seconds. Crossed limits still leave one
// row.
int DatePicker::dayCount() const
{
    int64_t last;
    if (maximum_) {
        last = startOfDay(*maximum_);
    } else {
        std::tm p{};
        p.tm_year = 2099 - 1900;
        p.tm_mon = 11;
        p.tm_mday = 31;
        last = fromLocalParts(p);
    }
    // Days are counted by local dates, so a change of summer time does not skip one.
    std::tm a = localParts(firstDayMillis()), b = localParts(last);
    a.tm_hour = b.tm_hour = 12;
    std::time_t ta = timegm(&a), tb = timegm(&b);
    return static_cast<int>(std::max<int64_t>(0, (tb - ta) / 86400)) + 1;
}

// A wheel's place in wheelKinds_ is its component number in the picker. The list is filled before
// the reload because the data source methods answer from it, and the rows are selected last,
// against the new counts.
void DatePicker::rebuildWheels()
{
    wheelKinds_.clear();
    bool zh = chinese();
    switch (mode_) {
    case DatePickerMode::Date:
        wheelKinds_ = zh ? std::vector<Wheel>{Wheel::Year, Wheel::Month, Wheel::Day}
                         : std::vector<Wheel>{Wheel::Month, Wheel::Day, Wheel::Year};
        break;
    case DatePickerMode::Time:
        wheelKinds_ = zh ? std::vector<Wheel>{Wheel::Hour24, Wheel::Minute}
                         : std::vector<Wheel>{Wheel::Hour12, Wheel::Minute, Wheel::AmPm};
        break;
    case DatePickerMode::DateAndTime:
        wheelKinds_ = zh ? std::vector<Wheel>{Wheel::Days, Wheel::Hour24, Wheel::Minute}
                         : std::vector<Wheel>{Wheel::Days, Wheel::Hour12, Wheel::Minute, Wheel::AmPm};
        break;
    case DatePickerMode::CountDownTimer:
        wheelKinds_ = {Wheel::CountHours, Wheel::CountMinutes};
        break;
    }
    wheels_->reloadAllComponents();
    showDate();
}

// The inverse of dateFromWheels; change the two together. Minutes round down to the interval, so
// 14:37 with an interval of 15 shows row 2, "30", while the stored date keeps its 37 until a wheel
// is turned.
int DatePicker::rowFor(Wheel wheel) const
{
    std::tm p = localParts(date_);
    switch (wheel) {
    case Wheel::Year:
        return p.tm_year + 1900 - minYear();
    case Wheel::Month:
        return p.tm_mon;
    case Wheel::Day:
        return p.tm_mday - 1;
    case Wheel::Days: {
        // Both dates are set to noon and compared as if in UTC, so the difference is a whole
        // number of days whatever summer time does.
        std::tm a = localParts(firstDayMillis());
        a.tm_hour = 12;
        p.tm_hour = 12;
        p.tm_min = p.tm_sec = 0;
        return static_cast<int>((timegm(&p) - timegm(&a)) / 86400);
    }
    case Wheel::Hour24:
        return p.tm_hour;
    case Wheel::Hour12:
        // Hour 0 gives 11, titled 12; hour 13 gives 24 % 12 = 0, titled 1.
        return (p.tm_hour + 11) % 12; // row 0 is 1 o'clock, row 11 is 12
    case Wheel::Minute:
        return p.tm_min / minuteInterval_;
    case Wheel::AmPm:
        return p.tm_hour >= 12 ? 1 : 0;
    case Wheel::CountHours:
        return static_cast<int>(countDown_ / 3600);
    case Wheel::CountMinutes:
        return static_cast<int>(std::fmod(countDown_, 3600) / 60) / minuteInterval_;
    }
    return 0;
}

void DatePicker::showDate()
{
    for (size_t c = 0; c < wheelKinds_.size(); ++c)
        wheels_->selectRow(rowFor(wheelKinds_[c]), static_cast<int>(c));
}

int DatePicker::numberOfComponents(PickerView&) { return static_cast<int>(wheelKinds_.size()); }

int DatePicker::numberOfRowsInComponent(PickerView&, int component)
{
    if (component < 0 || component >= static_cast<int>(wheelKinds_.size()))
        return 0;
    switch (wheelKinds_[static_cast<size_t>(component)]) {
    case Wheel::Year:
        return maxYear() - minYear() + 1;
    case Wheel::Month:
        return 12;
    // 31 rows in each month, so turning the month needs no reload; dateFromWheels pulls a day that
    // is too late back.
    case Wheel::Day:
        return 31;
    case Wheel::Days:
        return dayCount();
    case Wheel::Hour24:
    case Wheel::CountHours:
        return 24;
    case Wheel::Hour12:
        return 12;
    case Wheel::Minute:
    case Wheel::CountMinutes:
        return 60 / minuteInterval_;
    case Wheel::AmPm:
        return 2;
    }
    return 0;
}

std::optional<std::string> DatePicker::titleForRow(PickerView&, int row, int component)
{
    if (component < 0 || component >= static_cast<int>(wheelKinds_.size()))
        return std::nullopt;
    bool zh = chinese();
    switch (wheelKinds_[static_cast<size_t>(component)]) {
    case Wheel::Year:
        return std::to_string(minYear() + row) + (zh ? "年" : "");
    case Wheel::Month:
        return zh ? std::to_string(row + 1) + "月" : std::string(kMonthsEn[std::clamp(row, 0, 11)]);
    case Wheel::Day:
        return std::to_string(row + 1) + (zh ? "日" : "");
    case Wheel::Days: {
        // The row is added to the day of the month and mktime carries it over: from 30 January,
        // row 3 is day 33, 2 February. Noon keeps clear of clock changes around midnight.
        std::tm first = localParts(firstDayMillis());
        first.tm_mday += row;
        first.tm_hour = 12;
        int64_t day = fromLocalParts(first);
        if (startOfDay(day) == startOfDay(foundation::nowMillis()))
            return std::string(zh ? "今天" : "Today");
        // Split again after the carry, which gives the real month, day and weekday for the title.
        std::tm p = localParts(day);
        if (zh)
            return std::to_string(p.tm_mon + 1) + "月" + std::to_string(p.tm_mday) + "日 " + kWeekdaysZh[p.tm_wday];
        return std::string(kWeekdaysEn[p.tm_wday]) + " " + kMonthsShortEn[p.tm_mon] + " " + std::to_string(p.tm_mday);
    }
    case Wheel::Hour24:
        return std::to_string(row);
    case Wheel::Hour12:
        return std::to_string(row + 1);
    case Wheel::Minute:
        return two(row * minuteInterval_);
    case Wheel::AmPm:
        return std::string(row == 0 ? (zh ? "上午" : "AM") : (zh ? "下午" : "PM"));
    case Wheel::CountHours:
        return std::to_string(row) + (zh ? " 小时" : row == 1 ? " hour" : " hours");
    case Wheel::CountMinutes:
        return std::to_string(row * minuteInterval_) + (zh ? " 分钟" : " min");
    }
    return std::nullopt;
}

// With a width of 320 and four wheels, the room is 320 - 16 - 12 = 292: the day wheel gets 146 and
// the other three about 48.7 each. Modes without a day wheel give no width. The division holds
// because a day wheel comes with at least two others.
std::optional<double> DatePicker::widthForComponent(PickerView& picker, int component)
{
    // The day of the date-and-time wheels takes half the room; the others share the rest.
    auto days = std::find(wheelKinds_.begin(), wheelKinds_.end(), Wheel::Days);
    if (days == wheelKinds_.end() || component < 0 || component >= static_cast<int>(wheelKinds_.size()))
        return std::nullopt;
    double room = picker.bounds().width() - 16 - 4 * static_cast<double>(wheelKinds_.size() - 1);
    if (wheelKinds_[static_cast<size_t>(component)] == Wheel::Days)
        return room / 2;
    return room / 2 / static_cast<double>(wheelKinds_.size() - 1);
}

// Starts from the stored date, so parts without a wheel survive: the date mode keeps the hour and
// minute, the time mode keeps the day. A negative row leaves its part as it was.
int64_t DatePicker::dateFromWheels() const
{
    std::tm p = localParts(date_);
    p.tm_sec = 0;
    int hour12 = -1, pm = p.tm_hour >= 12 ? 1 : 0;
    for (size_t c = 0; c < wheelKinds_.size(); ++c) {
        int row = wheels_->selectedRowInComponent(static_cast<int>(c));
        if (row < 0)
            continue;
        switch (wheelKinds_[c]) {
        case Wheel::Year:
            p.tm_year = minYear() + row - 1900;
            break;
        case Wheel::Month:
            p.tm_mon = row;
            break;
        case Wheel::Day:
            p.tm_mday = row + 1;
            break;
        case Wheel::Days: {
            std::tm first = localParts(firstDayMillis());
            first.tm_mday += row;
            first.tm_hour = 12;
            std::tm day = localParts(fromLocalParts(first));
            p.tm_year = day.tm_year;
            p.tm_mon = day.tm_mon;
            p.tm_mday = day.tm_mday;
            break;
        }
        case Wheel::Hour24:
            p.tm_hour = row;
            break;
        case Wheel::Hour12:
            // Titles 1 to 11 stay as they are and 12 becomes 0, ready for the half day to be
            // added.
            hour12 = (row + 1) % 12;
            break;
        case Wheel::Minute:
            p.tm_min = row * minuteInterval_;
            break;
        case Wheel::AmPm:
            pm = row;
            break;
        default:
            break;
        }
    }
    // Joined after the loop because the hour and the half day come from separate wheels: 12 AM is
    // 0 + 0 = 0, 12 PM is 0 + 12 = 12, 1 PM is 13. With a 24-hour wheel this is skipped and the
    // hour stands.
    if (hour12 >= 0 || std::find(wheelKinds_.begin(), wheelKinds_.end(), Wheel::AmPm) != wheelKinds_.end())
        p.tm_hour = (hour12 >= 0 ? hour12 : p.tm_hour % 12) + 12 * pm;
    // A day past the month's end (31 February) comes back to the month's last day.
    p.tm_mday = std::min(p.tm_mday, daysInMonth(p.tm_year + 1900, p.tm_mon));
    return fromLocalParts(p);
}

// The new value is stored and shown before the actions run, so they read the final one. Showing it
// again also moves the wheels off a choice that was clamped or past the month's end.
void DatePicker::didSelectRow(PickerView&, int, int)
{
    // An action may drop the last reference to this picker; this one holds it until the method
    // returns. It is null when no shared_ptr owns the picker.
    auto keep = weak_from_this().lock();
    if (mode_ == DatePickerMode::CountDownTimer) {
        int h = wheels_->selectedRowInComponent(0), m = wheels_->selectedRowInComponent(1);
        // A negative row counts as 0. Rows 1 and 3 with an interval of 5 give 3600 + 900 = 4500
        // seconds.
        countDown_ = std::max(0, h) * 3600.0 + std::max(0, m) * minuteInterval_ * 60.0;
    } else {
        date_ = clampDate(dateFromWheels());
    }
    showDate();
    sendActions(ControlEvent::ValueChanged);
}

void DatePicker::layoutSubviews() { wheels_->setFrame(bounds()); }

// The width follows the offer when it is positive; the height is fixed whatever is offered.
Size DatePicker::sizeThatFits(Size size) const
{
    return {size.width > 0 ? size.width : PickerView::defaultSize.width, PickerView::defaultSize.height};
}

std::string DatePicker::visibleText() const { return wheels_->visibleText(); }

void DatePicker::describe(std::vector<std::string>& out) const
{
    // Indexed by the mode's numeric value, so the order must match DatePickerMode and a new mode
    // needs a name here.
    static const char* modes[] = {"time", "date", "dateAndTime", "countDown"};
    out.push_back(std::string("mode=") + modes[static_cast<int>(mode_)]);
    out.push_back("locale=" + locale_);
    out.push_back(quoteText(visibleText()));
    Control::describe(out);
}

} // namespace ui
