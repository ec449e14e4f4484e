// Attributed-text builders, in-place changes and measures.
#include "support/UiFixture.h"

#include "components/AttributedStringHelpers.h"
#include "components/CallRecordModel.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class UtilsAttributedTextTest : public fenwa::test::UiFixture { };

} // namespace

TEST_F(UtilsAttributedTextTest, BuildersStyleTheFirstOccurrence)
{
    const Font bold = Font::boldSystemFont(20);
    // The two matches start at 4 and 10, so reading both positions tells a first-match change from
    // one that changes each match.
    auto text = AttributedStringHelpers::changeFontWithOriginString("pay 10 of 10", Font::systemFont(12), "10", bold);
    EXPECT_EQ(text.attributesAt(4).font, bold);
    EXPECT_EQ(text.attributesAt(10).font, Font::systemFont(12)); // only the first occurrence
    EXPECT_EQ(text.attributesAt(0).font, Font::systemFont(12));

    // Each of the two Chinese characters is one UTF-16 unit but three UTF-8 bytes. The match
    // therefore covers positions 2 and 3 and "b" is at 5; counted in bytes, "b" would be at 9.
    auto coloured
        = AttributedStringHelpers::changeColorWithOriginString("a 中文 b", Color::black(), "中文", Color::red());
    EXPECT_EQ(coloured.attributesAt(2).foregroundColor, Color::red()); // UTF-16 positions
    EXPECT_EQ(coloured.attributesAt(5).foregroundColor, Color::black());

    // A text that is not found changes nothing: the string stays one run in its original colour.
    auto missing = AttributedStringHelpers::changeColorWithOriginString("abc", Color::black(), "x", Color::red());
    EXPECT_EQ(missing.runs().size(), 1u);

    auto underlined = AttributedStringHelpers::addUnderLineWithOriginString("see terms", "terms", Color::blue());
    EXPECT_EQ(underlined.attributesAt(4).underlineStyle, UnderlineStyle::Single);
    EXPECT_EQ(underlined.attributesAt(4).underlineColor, Color::blue());
    // The text before the match has no underline value at all, rather than a style that means
    // none.
    EXPECT_FALSE(underlined.attributesAt(0).underlineStyle.has_value());
    EXPECT_FALSE(
        AttributedStringHelpers::addUnderLineWithOriginString("see terms", "terms").attributesAt(4).underlineColor);

    // Read at the last position, since the spacing applies to the whole string and not to a match.
    EXPECT_EQ(AttributedStringHelpers::changeSpaceWithString("ab", 6).attributesAt(1).paragraphStyle->lineSpacing, 6);
    EXPECT_EQ(
        AttributedStringHelpers::firstLineHeaderIndent(15, "ab").attributesAt(0).paragraphStyle->firstLineHeadIndent,
        15);

    // One set holds only a colour and the other only a font, so a colour left on "cd" would reveal
    // that the two had been merged.
    StringAttributes origin, target;
    origin.foregroundColor = Color::gray();
    target.font = bold;
    auto replaced = AttributedStringHelpers::changeAttributeWithOriginString("ab cd", origin, "cd", target);
    EXPECT_EQ(replaced.attributesAt(0).foregroundColor, Color::gray());
    EXPECT_EQ(replaced.attributesAt(3).font, bold);
    EXPECT_FALSE(replaced.attributesAt(3).foregroundColor.has_value()); // replaced, not added
}

TEST_F(UtilsAttributedTextTest, ChangesInPlace)
{
    // "120" starts at 5 and "now" at 9. Unlike the replacing builder above, these setters add up:
    // after both calls the digits have the colour as well as the font, and the underline keeps its
    // style when it gets a colour.
    AttributedString text("call 120 now");
    AttributedStringHelpers::setAttributeStringColor(text, "120", Color::red());
    AttributedStringHelpers::setAttributeStringFont(text, "120", Font::systemFont(30));
    AttributedStringHelpers::setUnderLineWithString(text, "now");
    AttributedStringHelpers::setUnderLineColorWithString(text, "now", Color::green());
    AttributedStringHelpers::setLineSpace(text, 3);
    const auto digits = text.attributesAt(5);
    EXPECT_EQ(digits.foregroundColor, Color::red());
    EXPECT_EQ(digits.font, Font::systemFont(30));
    EXPECT_EQ(text.attributesAt(9).underlineStyle, UnderlineStyle::Single);
    EXPECT_EQ(text.attributesAt(9).underlineColor, Color::green());
    EXPECT_EQ(text.attributesAt(0).paragraphStyle->lineSpacing, 3);

    // A range is a start and a length. Text that is not found and empty text both give a length of
    // 0; the start alone would not tell, since a real match can also begin at 0.
    EXPECT_EQ(AttributedStringHelpers::getRangeWithTargetString(text, "120"), (Range { 5, 3 }));
    EXPECT_EQ(AttributedStringHelpers::getRangeWithTargetString(text, "x"), (Range { 0, 0 }));
    EXPECT_EQ(AttributedStringHelpers::getRangeWithTargetString(text, ""), (Range { 0, 0 }));
}

TEST_F(UtilsAttributedTextTest, Measures)
{
    // The fixed measurer: letters half the size wide, lines 1.2 times the size high.
    StringAttributes ten;
    ten.font = Font::systemFont(10);
    // Four letters of 5 points make 20, and 1.2 * 10 makes the height 12.
    EXPECT_EQ(AttributedStringHelpers::calculateSize(AttributedString("abcd", ten)), (Size { 20, 12 }));
    const Size helvetica = AttributedStringHelpers::calculateSizeWithAttributeString(AttributedString("ab"));
    // Two letters of 6 points each.
    EXPECT_DOUBLE_EQ(helvetica.width, 12); // Helvetica 12 without a font of its own
    EXPECT_DOUBLE_EQ(helvetica.height, 14.4);

    AttributedString mixed("ab", ten);
    StringAttributes twenty;
    twenty.font = Font::systemFont(20);
    mixed.append(AttributedString("cd", twenty));
    // The widths add up, 2 * 5 + 2 * 10 = 30, while the height is that of the larger font, 1.2 *
    // 20 = 24.
    EXPECT_EQ(AttributedStringHelpers::calculateSize(mixed), (Size { 30, 24 })); // the tallest run sets the line

    AttributedString lines("ab cd", ten);
    // A width of 12 has room for one word of 10 points, so the text breaks at the space into two
    // lines of 12.
    EXPECT_EQ(AttributedStringHelpers::calculateHeightWithMaxWidth(lines, 12), 24);
    AttributedStringHelpers::setLineSpace(lines, 4);
    // The spacing of 4 is added once, between the two lines, and not after the last: 12 + 4 + 12 =
    // 28.
    EXPECT_EQ(AttributedStringHelpers::calculateHeightWithMaxWidth(lines, 12), 28);
    // Gives the same 28 as the height just above, taken from the second text; the first one is
    // empty.
    EXPECT_EQ(AttributedStringHelpers::calculateWidthWithAttributeString(AttributedString(), lines, 12), 28);
    // On one line the four letters take 20 points and the space the remaining 2.5.
    EXPECT_DOUBLE_EQ(AttributedStringHelpers::calculateWidthWithMaxHeight(lines, 12), 22.5);
    // Three lines would need 36 points. The limit of 30 has room for two, and the half line left
    // over is not counted.
    EXPECT_EQ(AttributedStringHelpers::measure(AttributedString("ab\ncd\nef", ten), { 100, 30 }).height,
        24); // whole lines only

    // Pins both names as literals, so a rename that changes either one shows up here.
    EXPECT_EQ(CallRecordModel::getTableName(), "CallRecordModel");
    EXPECT_EQ(CallRecordModel::getPrimaryKey(), "callRecordModelId");
}
