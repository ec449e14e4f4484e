#pragma once

#include "components/DateFormatter.h"

#include <cstdint>
#include <optional>
#include <string>

// Fixed date patterns, and conversion and comparison of date texts. All operations share
// one formatter, set up anew by each call: not for two threads at once.
class DateTools {
public:
    // 0 "yyyyMM", 1 "yyyyMMdd", 2 "yyyy-MM-dd", 3 "yy-MM-dd HH", 4 "yyyy-MM-dd hh:mm",
    // 5 "yyyy-MM-dd hh:mm:ss"; any other type keeps the previous pattern.
    static DateFormatter& createDateFormatterForType(int64_t type);
    static std::string getNowDateWithFormatterType(int64_t type);
    // The empty text for none.
    static std::string getDateWithDate(std::optional<int64_t> dateMillis, int64_t type);
    static std::optional<int64_t> getDateWithString(const std::string& text, int64_t type);
    // The text unchanged for equal types; else read with one and written with the other
    // (the empty text when it cannot be read).
    static std::string transformDate(const std::string& text, int64_t fromType, int64_t toType);
    static bool checkDateValid(const std::string& text, int64_t type);
    // The day against the current instant: -1 earlier, 0 the same (or unreadable), 1 later.
    static int64_t compareDate(const std::string& text, int64_t type);
    // The first day against the second; 0 when either cannot be read.
    static int64_t compareDate(const std::string& text, int64_t type, const std::string& endText, int64_t endType);
    // Whole days from the first day to the second; 0 when the second is not later.
    static int64_t calculateIntervalFromBeginDate(
        const std::string& begin, int64_t beginType, const std::string& end, int64_t endType);
    // "hh:mm:ss", each group of two digits at least; hours not capped.
    static std::string formaterSecondsToTimer(int32_t seconds);
};
