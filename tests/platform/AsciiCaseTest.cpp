/*
 * Checks that lowercasing and case-blind comparison touch the letters A to Z alone and leave every
 * other byte, UTF-8 sequences included, as it was.
 */
#include "platform/foundation/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AsciiCaseTest, OnlyAsciiLettersFold)
{
    struct Case {
        const char* label;
        std::string text;
        std::string lowered;
    };
    // @ (0x40) and [ (0x5B) lie just outside A to Z, so a range one too wide would change them.
    const std::vector<Case> cases = {
        { "letters", "SQLite TEXT", "sqlite text" },
        { "the ends of the range", "AZ@[`{", "az@[`{" },
        { "UTF-8 stays as it is", "\xC3\x89t\xC3\xA9 \xE7\x8E\x8B", "\xC3\x89t\xC3\xA9 \xE7\x8E\x8B" },
        { "every high byte", "\x80\xC0\xC9\xDE\xFF", "\x80\xC0\xC9\xDE\xFF" },
        { "empty", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(foundation::asciiLowercased(c.text), c.lowered) << c.label;
}

TEST(AsciiCaseTest, ComparingIgnoresTheCaseOfAsciiLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The bytes 0x89 and 0xA9 differ by 0x20, just like a letter's two cases, and must still
    // compare as different.
    const std::vector<Case> cases = {
        { "Content-Type", "content-type", true },
        { "INTEGER", "integer", true },
        { "", "", true },
        { "text", "texts", false },
        { "@", "`", false }, // one bit apart, not letters
        { "[", "{", false },
        { "\xC3\x89", "\xC3\xA9", false }, // É and é
        { "\xC3\x89", "\xC3\x89", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(foundation::asciiEqualsIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}
