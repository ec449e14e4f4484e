/*
 * Pins down how numbers and JSON are bounded on their way into the program. Doubles and JSON
 * numbers go through clampedInteger and integerOf, which answer the nearest limit instead of
 * wrapping. For nesting, parseJson checks text and withinJsonDepth checks values already built,
 * both against kMaxJsonDepth. The tests share no changing state and can run in any order.
 */
#include "platform/foundation/JsonLimits.h"
#include "platform/foundation/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace foundation;
using nlohmann::json;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(OutsideNumbers, DoublesBecomeIntegersClampedAtTheLimits)
{
    struct Row {
        double value;
        int64_t asInt64;
        int32_t asInt32;
        uint16_t asPort;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut toward zero, so 42.7 gives 42 and -0.9 gives 0, and NaN gives 0. The row
    // for 2^63 matters because the largest int64 rounds up to it as a double, so a plain
    // greater-than test against that limit would let it through.
    const Row rows[] = {
        { 1e19, kMax, INT32_MAX, 65535 },
        { -1e19, kMin, INT32_MIN, 0 },
        { 9223372036854775808.0, kMax, INT32_MAX, 65535 }, // 2^63, one past the largest
        { -9223372036854775808.0, kMin, INT32_MIN, 0 },
        { 9223372036854774784.0, 9223372036854774784, INT32_MAX, 65535 }, // the largest double below 2^63
        { 2147483647.9, 2147483647, INT32_MAX, 65535 },
        { 2147483648.0, 2147483648, INT32_MAX, 65535 },
        { -2147483648.5, -2147483648, INT32_MIN, 0 },
        { 65535.5, 65535, 65535, 65535 },
        { 65536.0, 65536, 65536, 65535 },
        { -0.9, 0, 0, 0 },
        { 42.7, 42, 42, 42 },
        { inf, kMax, INT32_MAX, 65535 },
        { -inf, kMin, INT32_MIN, 0 },
        { std::nan(""), 0, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(clampedInteger<int64_t>(row.value), row.asInt64);
        EXPECT_EQ(clampedInteger<int32_t>(row.value), row.asInt32);
        EXPECT_EQ(clampedInteger<uint16_t>(row.value), row.asPort);
    }
}

TEST(OutsideNumbers, JsonNumbersOfEveryKind)
{
    EXPECT_EQ(integerOf<int64_t>(json::parse("1e19")), kMax);
    EXPECT_EQ(integerOf<int64_t>(json::parse("18446744073709551615")), kMax); // unsigned, above int64
    EXPECT_EQ(integerOf<int64_t>(json::parse("-9223372036854775808")), kMin);
    EXPECT_EQ(integerOf<int64_t>(json::parse("123456789012345678901234")), kMax); // overlong, read as a double
    // This is 2^32 + 1, which a bare cast to 32 bits would wrap to 1.
    EXPECT_EQ(integerOf<int32_t>(json::parse("4294967297")), INT32_MAX);
    EXPECT_EQ(integerOf<int32_t>(json::parse("-7")), -7);
    EXPECT_EQ(integerOf<int64_t>(json("12"), -1), -1); // a text is no number here
    EXPECT_EQ(integerOf<int64_t>(json(true), -1), -1);
}

// A depth of 2 gives "[[]]".
std::string nested(size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(OutsideJson, NestingBeyondTheLimitIsRefused)
{
    EXPECT_FALSE(parseJson(nested(kMaxJsonDepth)).is_discarded());
    EXPECT_TRUE(parseJson(nested(kMaxJsonDepth + 1)).is_discarded());
    EXPECT_TRUE(parseJson(nested(200'000)).is_discarded());
    // Brackets inside texts, escaped quotes included, are no nesting.
    const std::string text = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    EXPECT_EQ(parseJson(text), json::array({ std::string(1000, '[') + "\"" + std::string(1000, '{') }));
    EXPECT_TRUE(parseJson("{\"a\":").is_discarded());
    EXPECT_EQ(parseJson("/* [[[ */ {\"a\": 1}", true), (json { { "a", 1 } }));

    // The number itself adds no level, so kMaxJsonDepth arrays around it are just allowed, and the
    // object wrapped around them next is one level too many.
    json deep = 1;
    for (size_t i = 0; i < kMaxJsonDepth; ++i)
        deep = json::array({ std::move(deep) });
    EXPECT_TRUE(withinJsonDepth(deep));
    deep = json { { "k", std::move(deep) } };
    EXPECT_FALSE(withinJsonDepth(deep));
    EXPECT_TRUE(withinJsonDepth(json(5)));
}

} // namespace
