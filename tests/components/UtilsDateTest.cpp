// Date texts: day labels around the ends of months, relative dates, RFC 3339 times, the
// fixed patterns of the date tools and the 12-hour text.
#include "UtilsFixture.h"

#include "components/DateTools.h"
#include "components/Helper.h"
#include "components/Utils.h"
#include "components/ZRUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fenwa::test::UtilsFixture;

namespace {

// Each test fixes the clock or a time zone, or uses the fixture's default zone, and compares the
// exact text that the date helpers produce. Wall times go through local(), which reads them in the
// current zone and gives milliseconds since 1970, so a zone must be chosen before any time is
// converted. The helpers disagree on units: some take milliseconds, others seconds, and the tests
// divide by 1000 where needed. Labels such as today or yesterday depend on the clock, so setNow
// comes before those calls.
class UtilsDateTest : public UtilsFixture { };

} // namespace

TEST_F(UtilsDateTest, DayLabelsStayWithinOneMonth)
{
    setNow("2021-03-31 10:00");
    // A label needs the same year and month as now, and only then a day number at most one away.
    // With now at 31 March, 30 March 2020 is one day number less but lies in another year, so it
    // prints as a plain date.
    struct Case {
        const char* date;
        std::string expected;
    } lastDay[] = {
        { "2021-03-31 08:00", text("time.today") },
        { "2021-03-31 23:59", text("time.today") },
        { "2021-03-30 23:00", text("time.yesterday") },
        { "2021-04-01 09:00", "04-01" }, // tomorrow, but in the next month
        { "2020-03-30 09:00", "03-30" }, // another year
        { "2021-02-28 09:00", "02-28" },
    };
    for (const auto& c : lastDay)
        EXPECT_EQ(Helper::formaterDate(local(c.date)), c.expected) << c.date;

    setNow("2021-04-01 00:30");
    EXPECT_EQ(Helper::formaterDate(local("2021-03-31 23:00")), "03-31"); // yesterday, the month before
    EXPECT_EQ(Helper::formaterDate(local("2021-04-02 01:00")), text("time.tomorrow"));
    EXPECT_EQ(Helper::formaterTime(double(local("2021-04-01 12:00"))), text("time.today"));

    // Times from outside beyond the 64-bit range read as its ends, not as undefined values.
    const double inf = std::numeric_limits<double>::infinity();
    // A signed 64-bit number ends near 9.22e18, so 1e19 is already past it. Converting such a
    // double directly is undefined in C++, which is why the value has to be limited first.
    for (double huge : { 1e19, 1e300, inf })
        EXPECT_EQ(Helper::formaterTime(huge), Helper::formaterDate(std::numeric_limits<int64_t>::max())) << huge;
    for (double huge : { -1e19, -inf })
        EXPECT_EQ(Helper::formaterTime(huge), Helper::formaterDate(std::numeric_limits<int64_t>::min())) << huge;
    // NaN compares false with both ends of the range, so limiting alone would not catch it; it
    // reads as time 0.
    EXPECT_EQ(Helper::formaterTime(std::nan("")), Helper::formaterDate(0));
}

TEST_F(UtilsDateTest, RelativeDatesCountCalendarDays)
{
    setNow("2021-03-01 10:00"); // a Monday
    struct Case {
        const char* date;
        const char* expected;
    } cases[] = {
        { "2021-03-01 09:05", "上午 09:05" },
        { "2021-03-01 15:30", "下午 03:30" },
        { "2021-02-28 23:00", "昨天 下午11:00" }, // the day before, across the month's end
        { "2021-02-27 08:00", "星期六 上午08:00" },
        { "2021-02-22 08:00", "星期一 上午08:00" }, // seven days before
        { "2021-02-21 08:00", "02-21 08:00" }, // eight days before: no marker
        { "2021-03-02 08:00", "03-02 08:00" }, // a later day
        { "2021-01-31 08:00", "01-31 08:00" }, // same day of another month is not today
        { "2020-12-31 20:00", "2020-12-31 08:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::getDateDisplayString(local(c.date)), c.expected) << c.date;
}

TEST_F(UtilsDateTest, Rfc3339Times)
{
    setNow("2021-03-01 10:00");
    // Both lengths in one process: the shared reader takes the pattern of each text.
    EXPECT_EQ(Utils::userVisibleDateTimeStringForRFC3339DateTimeString("2020-01-02T03:04:05Z"), "2020-01-02 11:04");
    EXPECT_EQ(Utils::userVisibleDateTimeStringForRFC3339DateTimeString("2021-03-01T01:02:03.45Z"), "上午 09:02");
    EXPECT_EQ(Utils::userVisibleDateTimeStringForRFC3339DateTimeString("2021-02-28T12:00:00.5Z"), "昨天 下午08:00");
    // A text that can't be read gives no value rather than an empty text, and month 13 counts as
    // unreadable instead of rolling into the next year.
    EXPECT_FALSE(Utils::userVisibleDateTimeStringForRFC3339DateTimeString("yesterday").has_value());
    EXPECT_FALSE(Utils::userVisibleDateTimeStringForRFC3339DateTimeString("2020-13-02T03:04:05Z").has_value());
}

TEST_F(UtilsDateTest, FixedPatternsAndConversions)
{
    // The order of these checks matters. Type 9 sets no pattern, so the formatter still has the
    // one that type 4 gave it just before.
    EXPECT_EQ(DateTools::createDateFormatterForType(4).dateFormat(), "yyyy-MM-dd hh:mm");
    EXPECT_EQ(DateTools::createDateFormatterForType(9).dateFormat(), "yyyy-MM-dd hh:mm"); // kept
    EXPECT_EQ(DateTools::createDateFormatterForType(0).dateFormat(), "yyyyMM");

    EXPECT_EQ(DateTools::transformDate("20210309", 1, 2), "2021-03-09");
    // Equal types hand the text back without reading it, so even a text that is no date comes
    // through. With different types the same text fails and gives an empty result.
    EXPECT_EQ(DateTools::transformDate("no date", 3, 3), "no date");
    EXPECT_EQ(DateTools::transformDate("no date", 1, 2), "");
    // Type 5 also wants seconds, which this text lacks.
    EXPECT_EQ(DateTools::transformDate("2021-03-09 13:05", 5, 2), ""); // a text of another pattern

    EXPECT_TRUE(DateTools::checkDateValid("20210309", 1));
    EXPECT_TRUE(DateTools::checkDateValid("2021-03-09", 2));
    EXPECT_FALSE(DateTools::checkDateValid("18991231", 1)); // its century
    EXPECT_FALSE(DateTools::checkDateValid("20210230", 1)); // no such day
    EXPECT_FALSE(DateTools::checkDateValid("", 1));

    EXPECT_EQ(DateTools::calculateIntervalFromBeginDate("2021-03-01", 2, "2021-03-09", 2), 8);
    // A begin after the end gives 0, not a negative count. Unreadable dates give 0 as well, so a
    // caller can't tell these cases from two equal days.
    EXPECT_EQ(DateTools::calculateIntervalFromBeginDate("2021-03-09", 2, "2021-03-01", 2), 0);
    EXPECT_EQ(DateTools::calculateIntervalFromBeginDate("20210301", 1, "2021-04-01", 2), 31);
    EXPECT_EQ(DateTools::calculateIntervalFromBeginDate("bad", 2, "2021-04-01", 2), 0);

    setNow("2021-03-09 10:00");
    // With one date the other side is today by the clock: -1 for earlier, 1 for later. An
    // unreadable date gives 0, the same answer as equal days.
    EXPECT_EQ(DateTools::compareDate("20210308", 1), -1);
    EXPECT_EQ(DateTools::compareDate("20210310", 1), 1);
    EXPECT_EQ(DateTools::compareDate("bad", 1), 0);
    EXPECT_EQ(DateTools::compareDate("20210308", 1, "2021-03-09", 2), -1);
    EXPECT_EQ(DateTools::compareDate("20210309", 1, "2021-03-09", 2), 0);
    EXPECT_EQ(DateTools::compareDate("bad", 1, "2021-03-09", 2), 0);
    EXPECT_EQ(DateTools::getNowDateWithFormatterType(2), "2021-03-09");
    EXPECT_EQ(DateTools::getDateWithDate(std::nullopt, 2), "");
    // The pattern has a 12-hour clock and no marker, so 13:05 comes out as 01:05.
    EXPECT_EQ(DateTools::getDateWithDate(local("2021-03-09 13:05"), 5), "2021-03-09 01:05:00");
}

TEST_F(UtilsDateTest, IntervalsCountWholeDaysAcrossDaylightSaving)
{
    useTimeZone("America/New_York"); // clocks go forward on 2021-03-14
    // The night of the change makes this span 239 hours, not 240. Dividing by 24 would cut it to 9
    // days, so the count has to go by calendar days.
    EXPECT_EQ(DateTools::calculateIntervalFromBeginDate("2021-03-10", 2, "2021-03-20", 2), 10);
    setNow("2021-03-20 10:00");
    EXPECT_EQ(Utils::getDateDisplayString(local("2021-03-13 23:00")), "星期六 下午11:00"); // seven days before
}

TEST_F(UtilsDateTest, LocalTimeTexts)
{
    const int64_t noonThirty = local("2021-03-09 12:30");
    EXPECT_EQ(Helper::formaterDateBy12(noonThirty), "2021年03月09 上午12:30");
    EXPECT_EQ(Helper::formaterDateBy12(local("2021-03-09 00:05")), "2021年03月09 上午00:05");
    EXPECT_EQ(Helper::formaterDateBy12(local("2021-03-09 13:07")), "2021年03月09 下午01:07");
    EXPECT_EQ(Helper::formaterDateByConf(local("2021-03-09 14:05")), "2021-03-09 14:05");
    EXPECT_EQ(Helper::formaterDateByConf2(noonThirty), "2021-03-09");
    EXPECT_EQ(Helper::formaterDateByPush(noonThirty), "03-09 12:30");
    EXPECT_EQ(Helper::formaterTimeByConf(double(local("2021-03-09 09:30"))), " 09:30");

    setNow("2021-03-09 14:05");
    // A time of 0 stands for now, here 14:05, and not for the start of 1970.
    EXPECT_EQ(Helper::formaterTimeByFormatter(0, "MM/dd HH:mm"), "03/09 14:05");
    // This helper takes seconds, unlike the ones above that get the value of local() as it is.
    EXPECT_EQ(Helper::formaterTimeByFormatter(double(local("2021-01-02 03:04")) / 1000.0, "HH:mm"), "03:04");
    EXPECT_EQ(ZRUtils::getCurrentTimes(), "2021-03-09 14:05:00");
    // The three helpers below take seconds too; passing milliseconds would land them far in the
    // future.
    const double seconds = double(local("2021-03-09 09:30")) / 1000.0;
    EXPECT_EQ(ZRUtils::computationTimeforMonth(seconds), "2021-03-09");
    EXPECT_EQ(ZRUtils::computationTime(seconds), "03/09 09:30");
    EXPECT_EQ(ZRUtils::litecomputationTime(seconds), "09:30");
}
