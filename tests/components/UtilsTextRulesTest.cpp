// Text rules of the utilities: hex colours, versions, durations and timers, weighted
// lengths, the password check, special-character names and number checks.
#include "UtilsFixture.h"

#include "components/ColorHelpers.h"
#include "components/ColorHex.h"
#include "components/DateTools.h"
#include "components/Helper.h"
#include "components/Utils.h"
#include "components/ZRUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using fenwa::test::UtilsFixture;

namespace {

// A typed empty optional, so that the tables below can list a missing text beside real ones.
std::optional<std::string> none = std::nullopt;

class UtilsTextRulesTest : public UtilsFixture { };

} // namespace

TEST_F(UtilsTextRulesTest, HexColourTexts)
{
    const ui::Color red = ui::Color::red();
    const ui::Color clear = ui::Color::clear();
    // Blanks and a prefix are removed first, and exactly six characters must remain. Any other
    // length gives the clear colour, while six characters that are no hex digits give opaque
    // black, so the two failures differ.
    struct Case {
        const char* text;
        ui::Color expected;
    } cases[] = {
        { "#FF0000", red }, { "0xff0000", red }, { "  ff0000 \n", red }, { "0X#FF0000", red }, // "0X" first, then "#"
        { "#F00", clear }, { "FF00000", clear }, { "#FF00", clear }, { "", clear },
        { "GG0000", ui::Color::black() }, // a pair that is no hex number counts as 0
        { "1G0000", ui::Color::rgba(1.0f / 255.0f, 0, 0, 1) }, // its leading digit is read
    };
    // Three classes offer this conversion and have to agree on each text; a change to one of them
    // needs the same change in the others.
    for (const auto& c : cases) {
        EXPECT_EQ(ColorHex::colorWithHexString(c.text), c.expected) << c.text;
        EXPECT_EQ(Utils::colorWithHexString(c.text), c.expected) << c.text;
        EXPECT_EQ(ZRUtils::colorWithHexString(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(ColorHex::colorWithHexString("#00FF00", 0.5), ui::Color::rgba(0, 1, 0, 0.5));

    EXPECT_EQ(ColorHelpers::hexStringChangeToInteger("#FF8800"), 0xFF8800u);
    // A text with no hex number gives 0, the same result as black.
    EXPECT_EQ(ColorHelpers::hexStringChangeToInteger("nothing"), 0u);
    EXPECT_EQ(ColorHelpers::UIColorFormHexString("#FF8800"), ui::Color::rgba(1, 0x88 / 255.0, 0, 1));
    EXPECT_EQ(ColorHelpers::getRColorFromHex("#FF8800"), "255.000000");
    // The part is returned as text with six decimals on the scale of 0 to 255: 0x88 is 136.
    EXPECT_EQ(ColorHelpers::getGColorFromHex("#FF8800"), "136.000000");
    EXPECT_EQ(ColorHelpers::getBColorFromHex("#FF8800"), "0.000000");
    // Parts are cut, not rounded: 0.0625 * 255 is 15.94 and becomes 0F, where rounding would give
    // 10. In the same way 0.5 * 255 is 127.5 and becomes 7F.
    EXPECT_EQ(ColorHelpers::HexFromUIColor(ui::Color::rgba(1, 0, 0.0625, 1)), "#FF000F");
    EXPECT_EQ(ColorHelpers::HexFromUIColor(ui::Color::white(0.5)), "#7F7F7F");
}

TEST_F(UtilsTextRulesTest, VersionComparison)
{
    // Versions are compared part by part as numbers, so 10 is above 9, though as text it would
    // sort below. If the shared parts are equal, the version with more parts is higher, even when
    // the extra part is 0. A missing version is lower than a present one.
    struct Case {
        std::optional<std::string> a, b;
        int64_t expected;
    } cases[] = {
        { "2.10", "2.9", 1 },
        { "2.9", "2.10", -1 },
        { "3.0.0", "3.0", 1 },
        { "1.0", "1", 1 },
        { "1.2.3", "1.2.3", 0 },
        { "1.a", "1.0", 0 }, // a part that is no number counts as 0
        { none, none, 0 },
        { none, "1", -1 },
        { "1", none, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRUtils::compareVersion(c.a, c.b), c.expected) << c.a.value_or("none") << " " << c.b.value_or("none");
}

TEST_F(UtilsTextRulesTest, TimerTexts)
{
    // Hours are neither wrapped at a day nor limited to two digits: 360000 / 3600 is 100. 3725 is
    // 3600 + 2 * 60 + 5. The three classes must give the same text.
    struct Case {
        int32_t seconds;
        const char* expected;
    } cases[] = {
        { 0, "00:00:00" },
        { 59, "00:00:59" },
        { 3600, "01:00:00" },
        { 3661, "01:01:01" },
        { 3725, "01:02:05" },
        { 36000, "10:00:00" },
        { 360000, "100:00:00" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZRUtils::formaterSecondsToTimer(c.seconds), c.expected) << c.seconds;
        EXPECT_EQ(Helper::formaterSecondsToTimer(c.seconds), c.expected) << c.seconds;
        EXPECT_EQ(DateTools::formaterSecondsToTimer(c.seconds), c.expected) << c.seconds;
    }
}

TEST_F(UtilsTextRulesTest, DurationTexts)
{
    // Milliseconds are rounded up to whole minutes before the split into hours, which is why the
    // carry works. Exact values such as 5'400'000, which is 90 minutes, stay unchanged.
    struct Case {
        int64_t millis;
        const char* expected;
    } durations[] = {
        { 0, "00小时00分钟" },
        { 1000, "00小时01分钟" }, // a started minute counts
        { 3'570'000, "01小时00分钟" }, // 59 min 30 s: 60 minutes carry into the hour
        { 5'400'000, "01小时30分钟" },
        { 43'200'000, "12小时00分钟" },
    };
    for (const auto& c : durations)
        EXPECT_EQ(Helper::formaterDuration(c.millis), c.expected) << c.millis;

    // These units come from the localized strings, so the expected texts follow the language in
    // use.
    const std::string hour = text("time.hour"), minute = text("time.minute"), second = text("time.second");
    struct Rounded {
        // The flag also decides the unit of the value. With it the value is in seconds; without it
        // 25'000 is read as milliseconds, and 25 seconds give 0 minutes.
        int64_t value;
        bool isShowSecond;
        std::string expected;
    } rounded[] = {
        { 3599, true, "60" + minute }, // rounded up without carry
        { 25, true, "25" + second },
        { 25'000, false, "0" + minute },
        { 90, true, "1" + minute }, // 30 s do not round up
        { 91, true, "2" + minute },
        { 3660, true, "1" + hour + "1" + minute },
    };
    for (const auto& c : rounded)
        EXPECT_EQ(Helper::formaterDurationTemp(c.value, c.isShowSecond), c.expected) << c.value;

    // No duration gives an empty text, not "0" with a unit. Parts that are 0 are left out: 3601
    // has no minutes, so hour and second stand side by side.
    EXPECT_EQ(Helper::formaterHistoryRecordDuration(0), "");
    EXPECT_EQ(Helper::formaterHistoryRecordDuration(3601), "1" + hour + "1" + second);
    EXPECT_EQ(Helper::formaterHistoryRecordDuration(125), "2" + minute + "5" + second);

    const std::string sec = text("call.sec"), min = text("call.minuter");
    // The largest unit that fits is used and the rest dropped, so 3599 / 60 gives 59. A month is
    // 30 days, 2'592'000 seconds, and a year is 12 such months, 31'104'000. Negative values fall
    // below the first limit and are printed as seconds.
    struct Span {
        int64_t seconds;
        std::string expected;
    } spans[] = {
        { -5, "-5 " + sec }, { 0, "0 " + sec }, { 59, "59 " + sec }, { 60, "1 " + min }, { 3599, "59 " + min },
        { 3600, "1 小时" }, { 86399, "23 小时" }, { 86400, "1 天" }, { 2'592'000, "1 月" }, { 31'104'000, "1 年" },
        { (int64_t(1) << 32) + 5, "5 " + sec }, // only the low 32 bits count
    };
    for (const auto& c : spans)
        EXPECT_EQ(ZRUtils::compareCurrentTime(c.seconds), c.expected) << c.seconds;
}

TEST_F(UtilsTextRulesTest, WeightedLengthCountsIdeographsDouble)
{
    // Both limits of the double range are exclusive: U+4E00 and U+9FFF weigh 1, their inner
    // neighbours 2. For the mixed text that is 2 * 2 + 3 = 7.
    struct Case {
        std::string text;
        int32_t weight;
    } cases[] = {
        { "", 0 }, { "abc", 3 }, { "\u4E00", 1 }, { "\u4E01", 2 }, { "\u9FFE", 2 }, { "\u9FFF", 1 }, { "中文abc", 7 },
        { "\U0001F600", 2 }, // two UTF-16 units of weight 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::convertToInt(c.text), c.weight) << c.text;
    EXPECT_EQ(Helper::convertToInt(std::nullopt), 0);

    // The text is cut before the character with which the weight reaches the limit, and the dots
    // are not counted. "abc" reaches 3 at "c"; in "a中文" the first ideograph already makes 1 + 2,
    // so only "a" is left.
    EXPECT_EQ(Helper::convertToString("abc", 3), "ab...");
    EXPECT_EQ(Helper::convertToString("ab", 3), "ab");
    EXPECT_EQ(Helper::convertToString("", 3), "");
    EXPECT_EQ(Helper::convertToString("a中文", 3), "a...");
}

TEST_F(UtilsTextRulesTest, PasswordCheck)
{
    // The arguments after the text are the least and greatest length, both allowed, then the
    // permitted and the forbidden characters. An empty permitted set allows all characters, so
    // here only the length and the blank matter.
    struct Case {
        std::optional<std::string> text;
        bool passes;
    } cases[] = {
        { "abcd", true }, { "abc", false }, { std::string(16, 'x'), true }, { std::string(17, 'x'), false },
        { "ab cd", false }, { " abcd", false }, { "", false }, { none, false }, { "密码密码", true }, // four characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::CheckString(c.text, 4, 16, "", " "), c.passes) << c.text.value_or("none");

    // With a permitted set, a single character outside it fails the whole text.
    EXPECT_TRUE(Helper::CheckString("1234", 1, 8, "0123456789", ""));
    EXPECT_FALSE(Helper::CheckString("12a4", 1, 8, "0123456789", ""));
}

TEST_F(UtilsTextRulesTest, SpecialCharacterNames)
{
    // A name is replaced only if a single special character remains once the blanks around it are
    // gone. Two of them, or one within a longer name, leave it unchanged. The two classes share
    // the rule but not the substitute name.
    struct Case {
        const char* name;
        bool replaced;
    } cases[] = {
        { "!", true },
        { " ? ", true },
        { " @ ", true },
        { "'", true },
        { "\"", true },
        { "|", true },
        { "!!", false },
        { "@@", false },
        { "a", false },
        { "", false },
        { "my phone", false },
        { "中", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::judgeString(c.name), c.replaced ? "Iphone" : c.name) << c.name;
        EXPECT_EQ(ZRUtils::judgeString(c.name), c.replaced ? "Mac" : c.name) << c.name;
    }
    EXPECT_FALSE(Utils::judgeSpecialCharacter({ "#", "&" }, "a&b"));
    // True means that none of the listed characters occurs in the text; an empty list therefore
    // passes.
    EXPECT_TRUE(Utils::judgeSpecialCharacter({ "#", "&" }, "ab"));
    EXPECT_TRUE(Utils::judgeSpecialCharacter({}, "ab"));
}

TEST_F(UtilsTextRulesTest, NumberAndAddressChecks)
{
    // There must be exactly four parts, and 256 is already too large for one.
    struct Ip {
        std::optional<std::string> text;
        bool valid;
    } ips[] = {
        { "192.168.1.1", true },
        { "1.2.3", false },
        { "1.2.3.4.5", false },
        { "1.2.3.256", false },
        { "1.2.-1.4", false }, // negative parts fail as unsigned
        { "a.b.c.d", true }, // no number counts as 0
        { none, false },
    };
    for (const auto& c : ips)
        EXPECT_EQ(ZRUtils::isValidIP(c.text), c.valid) << c.text.value_or("none");

    // The whole text must be used up by one integer: leading blanks and a sign are accepted, but
    // "12a" and "1.5" stop too early and "-" has no digit. A missing text passes while an empty
    // one fails, so callers have to check for a missing value themselves.
    struct Num {
        std::optional<std::string> text;
        bool pure;
    } nums[] = {
        { "123", true },
        { " -42", true },
        { "+7", true },
        { "12a", false },
        { "1.5", false },
        { "", false },
        { "-", false },
        { none, true },
    };
    for (const auto& c : nums)
        EXPECT_EQ(ZRUtils::isPureNum(c.text), c.pure) << c.text.value_or("none");

    EXPECT_EQ(ZRUtils::removeTheStringBlankSpace(" \t a b \t"), "a b");
    // Only blanks and tabs are trimmed, and only at the ends. Line breaks stay.
    EXPECT_EQ(ZRUtils::removeTheStringBlankSpace("\nab\n"), "\nab\n");
}
