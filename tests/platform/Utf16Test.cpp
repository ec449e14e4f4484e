/*
 * Checks UTF-8 to UTF-16 conversion over a table, requires the separate length function to agree
 * with the converted size, and converts one text back.
 */
#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Utf16Test, CharactersBecomeTheirUnitsAndBadBytesEachBecomeOneReplacement)
{
    struct Case {
        const char* label;
        std::string utf8;
        std::u16string utf16;
    };
    // U+1F600 lies above U+FFFF and takes two units, so its length is 2. E0 80 AF gives three
    // replacements, one for each byte, not one for the sequence. The literal after \xFF is split
    // because b would otherwise count as another hex digit.
    const std::vector<Case> cases = {
        { "ascii", "ab", u"ab" },
        { "two bytes", "\xC3\xA9", u"\u00E9" },
        { "CJK", "\xE7\x8E\x8B", u"\u738B" },
        { "outside the first plane", "\xF0\x9F\x98\x80", u"\U0001F600" },
        { "last character", "\xF4\x8F\xBF\xBF", u"\U0010FFFF" },
        { "cut-off lead", "a\xC3", u"a\uFFFD" },
        { "overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD" },
        { "overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD" },
        { "encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
        { "past the last plane", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD" },
        { "never a lead",
            "a\xFF"
            "b",
            u"a\uFFFDb" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(foundation::toUtf16(c.utf8), c.utf16) << c.label;
        EXPECT_EQ(foundation::utf16Length(c.utf8), c.utf16.size()) << c.label;
    }
    EXPECT_EQ(foundation::fromUtf16(u"\u738B\U0001F600"), "\xE7\x8E\x8B\xF0\x9F\x98\x80");
}
