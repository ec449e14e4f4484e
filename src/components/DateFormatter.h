#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

// Formats and reads instants with a Unicode date pattern (UTS #35), as the platform's
// date formatter does: in the user's locale and the device's time zone unless told
// otherwise. Instants are milliseconds since 1970 (floating point, so fractions of a
// second survive). Reading is strict: the whole text must match the pattern and name a
// real date. One thread at a time per formatter.
class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string pattern);
    ~DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);

    const std::string& dateFormat() const { return pattern_; }
    void setDateFormat(std::string pattern);
    // A locale identifier ("zh_CN", "en_US_POSIX"); none: the user's current locale;
    // the empty text: the system locale (no language of its own).
    const std::optional<std::string>& locale() const { return locale_; }
    void setLocale(std::optional<std::string> identifier);
    // A time-zone identifier ("GMT", "Asia/Shanghai"); none: the device's time zone.
    const std::optional<std::string>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<std::string> identifier);
    // The morning and afternoon markers that "a" writes; none: the locale's own.
    void setAMSymbol(std::optional<std::string> symbol);
    void setPMSymbol(std::optional<std::string> symbol);

    std::string stringFromDate(double millis) const;
    std::optional<double> dateFromString(const std::string& text) const;

    // Fields of an instant in the Gregorian calendar.
    struct Fields {
        int era = 1;
        int year = 1970;
        int month = 1; // 1 to 12
        int day = 1; // of the month
        int hour = 0; // 0 to 23
        int minute = 0;
        int second = 0;
        int weekday = 5; // 1 Sunday to 7 Saturday
        int dayOfYear = 1;
    };
    // In the device's time zone unless one is given.
    static Fields fields(double millis, const std::optional<std::string>& timeZone = std::nullopt);
    // Whole calendar days from a to b in the device's time zone (negative when b is
    // earlier), counted by date, not by elapsed hours.
    static int64_t daysBetween(double aMillis, double bMillis);

private:
    icu::SimpleDateFormat& icuFormat() const;

    std::string pattern_;
    std::optional<std::string> locale_;
    std::optional<std::string> timeZone_;
    std::optional<std::string> am_;
    std::optional<std::string> pm_;
    mutable std::unique_ptr<icu::SimpleDateFormat> format_;
};
