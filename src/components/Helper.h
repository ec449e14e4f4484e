#pragma once

#include "components/DateFormatter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ui {
class TextField;
}

// Texts of dates, durations and device facts, and the length rules of typed texts.
// Dates are milliseconds since 1970; local time is the device's time zone. Lengths
// count UTF-16 units; in weighted lengths the ideographs U+4E01 to U+9FFE count 2.
class Helper {
public:
    // "time.today", "time.tomorrow", "time.yesterday" or "MM-dd"; decided within one
    // month only (the day after a month's last day is "MM-dd").
    static std::string formaterDate(int64_t dateMillis);
    static std::string formaterTime(double millis);
    static std::string formaterDateByConf(int64_t dateMillis); // "yyyy-MM-dd HH:mm"
    static std::string formaterDateByConf2(int64_t dateMillis); // "yyyy-MM-dd"
    static std::string formaterDateByPush(int64_t dateMillis); // "MM-dd HH:mm"
    // " HH:mm": formaterDateByConf without its first 10 characters.
    static std::string formaterTimeByConf(double millis);
    // The pattern in local time; 0 seconds means now.
    static std::string formaterTimeByFormatter(double seconds, const std::string& dateFormatStr);
    // "yyyy年MM月dd 上午hh:mm" / "下午".
    static std::string formaterDateBy12(int64_t dateMillis);
    // A formatter in local time with the pattern of "call.detial.format.dateTime".
    static DateFormatter getDateTimeFormatter();

    // "01小时30分钟": hours and started minutes.
    static std::string formaterDuration(int64_t millis);
    // Hours, minutes and seconds with the localised unit words, zero parts left out.
    static std::string formaterHistoryRecordDuration(int64_t seconds);
    // Hours and minutes rounded at 30 s, with the localised unit words; seconds (isShowSecond)
    // or milliseconds.
    static std::string formaterDurationTemp(int64_t value, bool isShowSecond);
    // "hh:mm:ss"; hours not capped.
    static std::string formaterSecondsToTimer(int64_t seconds);

    // The length within minLen..maxLen, every unit among validChars (when given) and
    // none among invalidChars (when given).
    static bool CheckString(const std::optional<std::string>& text, int32_t minLen, int32_t maxLen,
        const std::string& validChars, const std::string& invalidChars);
    static int32_t convertToInt(const std::optional<std::string>& text);
    // Cut before the unit whose weight reaches the limit, with "..." appended; the text
    // itself when it stays below the limit.
    static std::string convertToString(const std::string& text, int32_t len);
    // Cuts the field's text in place as the user types.
    static void textFiledEditChanged(ui::TextField& textField, int32_t maxLength);

    static bool getIsIpad();
    static std::string getIOSVersion();
    // The marketing name of the machine identifier; the identifier itself when unknown.
    static std::string getDeviceName();
};
