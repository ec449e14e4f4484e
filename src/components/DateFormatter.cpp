/*
 * Turns millisecond timestamps into text and back through an ICU format built on first use from
 * the pattern, locale, zone and AM/PM texts. The setters and assignment only store settings and
 * drop the built format, so the next formatting or parsing call builds a new one. That happens
 * inside const methods without a lock, so two threads must not use one instance at the same time.
 * The calendar field and day-count functions at the end work without that format.
 */
#include "components/DateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

namespace {

icu::UnicodeString utf16(const std::string& text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
}

// No identifier means the process's default locale, while an empty one means ICU's root locale,
// which belongs to no language or region.
icu::Locale localeFor(const std::optional<std::string>& identifier)
{
    if (!identifier)
        return icu::Locale::getDefault();
    if (identifier->empty())
        return icu::Locale::getRoot();
    return icu::Locale::createFromName(identifier->c_str());
}

// The caller owns the returned zone; here each one is handed to an ICU object that adopts it. An
// identifier ICU does not know gives its unknown zone, which behaves as GMT, not null.
icu::TimeZone* zoneFor(const std::optional<std::string>& identifier)
{
    if (!identifier)
        return icu::TimeZone::createDefault();
    return icu::TimeZone::createTimeZone(utf16(*identifier));
}

} // namespace

DateFormatter::DateFormatter() = default;

DateFormatter::DateFormatter(std::string pattern)
    : pattern_(std::move(pattern))
{
}

DateFormatter::~DateFormatter() = default;

// The built format is left out, so the copy builds its own from the copied settings.
DateFormatter::DateFormatter(const DateFormatter& other)
    : pattern_(other.pattern_)
    , locale_(other.locale_)
    , timeZone_(other.timeZone_)
    , am_(other.am_)
    , pm_(other.pm_)
{
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other)
{
    if (this != &other) {
        pattern_ = other.pattern_;
        locale_ = other.locale_;
        timeZone_ = other.timeZone_;
        am_ = other.am_;
        pm_ = other.pm_;
        format_.reset();
    }
    return *this;
}

void DateFormatter::setDateFormat(std::string pattern)
{
    pattern_ = std::move(pattern);
    format_.reset();
}

void DateFormatter::setLocale(std::optional<std::string> identifier)
{
    locale_ = std::move(identifier);
    format_.reset();
}

void DateFormatter::setTimeZone(std::optional<std::string> identifier)
{
    timeZone_ = std::move(identifier);
    format_.reset();
}

void DateFormatter::setAMSymbol(std::optional<std::string> symbol)
{
    am_ = std::move(symbol);
    format_.reset();
}

void DateFormatter::setPMSymbol(std::optional<std::string> symbol)
{
    pm_ = std::move(symbol);
    format_.reset();
}

icu::SimpleDateFormat& DateFormatter::icuFormat() const
{
    if (!format_) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale = localeFor(locale_);
        auto format = std::make_unique<icu::SimpleDateFormat>(utf16(pattern_), locale, status);
        if (U_FAILURE(status)) {
            // A pattern ICU refuses formats as the empty text, as an empty pattern would.
            status = U_ZERO_ERROR;
            format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
        }
        // Dates are Gregorian whatever the locale's own calendar.
        status = U_ZERO_ERROR;
        // The calendar goes in first because the format keeps its zone and leniency there;
        // replacing it later would lose both. Non-lenient parsing refuses 30 February instead of
        // rolling it into March.
        format->adoptCalendar(new icu::GregorianCalendar(locale, status));
        format->adoptTimeZone(zoneFor(timeZone_));
        format->setLenient(false);
        if (am_ || pm_) {
            icu::DateFormatSymbols symbols(*format->getDateFormatSymbols());
            int32_t count = 0;
            const icu::UnicodeString* current = symbols.getAmPmStrings(count);
            // ICU replaces both markers together, so the one without an override keeps the
            // locale's text.
            icu::UnicodeString markers[2] = { count > 0 ? current[0] : icu::UnicodeString("AM"),
                count > 1 ? current[1] : icu::UnicodeString("PM") };
            if (am_)
                markers[0] = utf16(*am_);
            if (pm_)
                markers[1] = utf16(*pm_);
            symbols.setAmPmStrings(markers, 2);
            format->setDateFormatSymbols(symbols);
        }
        format_ = std::move(format);
    }
    return *format_;
}

std::string DateFormatter::stringFromDate(double millis) const
{
    icu::UnicodeString text;
    icuFormat().format(UDate(millis), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> DateFormatter::dateFromString(const std::string& text) const
{
    const icu::UnicodeString utext = utf16(text);
    if (utext.isEmpty())
        return std::nullopt;
    icu::ParsePosition position(0);
    const UDate date = icuFormat().parse(utext, position);
    // The whole text must match: with yyyy-MM-dd, "2024-01-05x" stops at index 10 of 11 and gives
    // nothing.
    if (position.getErrorIndex() >= 0 || position.getIndex() != utext.length())
        return std::nullopt;
    return double(date);
}

DateFormatter::Fields DateFormatter::fields(double millis, const std::optional<std::string>& timeZone)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(zoneFor(timeZone), icu::Locale::getRoot(), status);
    calendar.setTime(UDate(millis), status);
    Fields f;
    f.era = calendar.get(UCAL_ERA, status);
    f.year = calendar.get(UCAL_YEAR, status);
    // ICU counts months from 0, so January becomes 1.
    f.month = calendar.get(UCAL_MONTH, status) + 1;
    f.day = calendar.get(UCAL_DATE, status);
    f.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    f.minute = calendar.get(UCAL_MINUTE, status);
    f.second = calendar.get(UCAL_SECOND, status);
    f.weekday = calendar.get(UCAL_DAY_OF_WEEK, status);
    f.dayOfYear = calendar.get(UCAL_DAY_OF_YEAR, status);
    return f;
}

int64_t DateFormatter::daysBetween(double aMillis, double bMillis)
{
    // The civil dates, counted as days from an epoch, so DST days count as one day.
    auto dayNumber = [](double millis) {
        const Fields f = fields(millis);
        // Era 0 is BC, so 1 BC becomes year 0 and 2 BC becomes -1, leaving no gap before year 1.
        int64_t y = f.era == 0 ? 1 - f.year : f.year;
        const int m = f.month;
        const int d = f.day;
        // Years are counted from March, which puts the leap day last; January and February belong
        // to the year before.
        y -= m <= 2;
        // Rounds down for negative years too: -1 falls in era -1 as year 399 of it.
        const int64_t era = (y >= 0 ? y : y - 399) / 400;
        const int64_t yoe = y - era * 400;
        const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // For 1 January 1970, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
        // 719468 gives day 0.
        return era * 146097 + doe - 719468;
    };
    // Negative when the second date is earlier; 23:59 to 00:01 the next day counts as 1.
    return dayNumber(bMillis) - dayNumber(aMillis);
}
