/*
 * Builds attributed texts, changes them in place and measures them. The builders make a text with
 * attributes for the whole of it and then mostly hand it to the set functions, which find the
 * target and add to it through addOnTarget. The three size functions all end in measure, which
 * lays the text out itself: it turns the runs into glyphs, the glyphs into lines and the lines
 * into one size. No state is kept between calls.
 */
#include "components/AttributedStringHelpers.h"

#include "components/TextTools.h"
#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest float, kept in a double: adding a few advances to it cannot overflow, and
// comparisons with it behave as with any other limit.
constexpr double kUnlimited = 3.4028234663852886e38;

const ui::Font& defaultFont()
{
    static const ui::Font font = ui::Font::named("Helvetica", 12);
    return font;
}

ui::AttributedString with(const std::string& text, const ui::StringAttributes& whole)
{
    return ui::AttributedString(text, whole);
}

// Adds to what the target already carries, so its other attributes stay. A range of length 0 means
// there is nothing to mark.
void addOnTarget(ui::AttributedString& text, const std::string& target, const ui::StringAttributes& attributes)
{
    const ui::Range range = text.rangeOf(target);
    if (range.length > 0)
        text.addAttributes(attributes, range);
}

// One code point with its measures, so that the line breaking below no longer needs fonts or runs.
struct Glyph {
    char32_t character;
    double advance;
    double lineHeight;
};

struct Line {
    double width = 0;
    double height = 0;
};

} // namespace

ui::AttributedString AttributedStringHelpers::changeFontWithOriginString(
    const std::string& origin, const ui::Font& originFont, const std::string& target, const ui::Font& targetFont)
{
    ui::StringAttributes whole;
    whole.font = originFont;
    auto text = with(origin, whole);
    setAttributeStringFont(text, target, targetFont);
    return text;
}

ui::AttributedString AttributedStringHelpers::changeColorWithOriginString(
    const std::string& origin, const ui::Color& originColor, const std::string& target, const ui::Color& targetColor)
{
    ui::StringAttributes whole;
    whole.foregroundColor = originColor;
    auto text = with(origin, whole);
    setAttributeStringColor(text, target, targetColor);
    return text;
}

ui::AttributedString AttributedStringHelpers::changeSpaceWithString(const std::string& text, double space)
{
    auto out = with(text, {});
    setLineSpace(out, space);
    return out;
}

ui::AttributedString AttributedStringHelpers::addUnderLineWithOriginString(
    const std::string& origin, const std::string& target, const ui::Color& underLineColor)
{
    auto text = with(origin, {});
    ui::StringAttributes underline;
    underline.underlineStyle = ui::UnderlineStyle::Single;
    underline.underlineColor = underLineColor;
    addOnTarget(text, target, underline);
    return text;
}

ui::AttributedString AttributedStringHelpers::addUnderLineWithOriginString(
    const std::string& origin, const std::string& target)
{
    auto text = with(origin, {});
    setUnderLineWithString(text, target);
    return text;
}

ui::AttributedString AttributedStringHelpers::firstLineHeaderIndent(double indent, const std::string& text)
{
    ui::ParagraphStyle style;
    style.firstLineHeadIndent = indent;
    auto out = with(text, {});
    setParagraphStyle(out, style);
    return out;
}

ui::AttributedString AttributedStringHelpers::changeAttributeWithOriginString(const std::string& origin,
    const ui::StringAttributes& originAttributes, const std::string& target,
    const ui::StringAttributes& targetAttributes)
{
    auto text = with(origin, {});
    text.setAttributes(originAttributes, { 0, text.length() });
    // setAttributes replaces where addAttributes would merge: the target keeps none of the origin
    // attributes unless targetAttributes repeats them.
    const ui::Range range = text.rangeOf(target);
    if (range.length > 0)
        text.setAttributes(targetAttributes, range);
    return text;
}

ui::Size AttributedStringHelpers::measure(const ui::AttributedString& text, ui::Size box)
{
    const auto measurer = ui::TextMeasurer::current();
    // Each character with the advance and line height of its run's font.
    std::vector<Glyph> glyphs;
    // The largest spacing found in any run is used between all lines, even if other runs ask for
    // less.
    double lineSpacing = 0;
    const std::u16string all = texttools::toUtf16(text.string());
    for (const auto& run : text.runs()) {
        const ui::Font& font = run.attributes.font ? *run.attributes.font : defaultFont();
        if (run.attributes.paragraphStyle)
            lineSpacing = std::max(lineSpacing, run.attributes.paragraphStyle->lineSpacing);
        // Run ranges count UTF-16 units, so the cut is made in the UTF-16 form and only then split
        // into code points. A character made of a surrogate pair is thus measured once.
        const std::u16string_view units = std::u16string_view(all).substr(run.range.location, run.range.length);
        for (char32_t c : texttools::toCodePoints(texttools::fromUtf16(units))) {
            // A line break takes no width but keeps its font's line height, which gives blank
            // lines their height.
            const double advance
                = c == U'\n' ? 0 : measurer->width(texttools::fromCodePoints(std::u32string(1, c)), font);
            glyphs.push_back({ c, advance, measurer->lineHeight(font) });
        }
    }
    // A width of zero or less means no limit, not an empty box.
    const double maxWidth = box.width > 0 ? box.width : kUnlimited;

    // Greedy lines: breaks after spaces (which hang at the end of a line), anywhere in
    // CJK text, inside a word only when the word alone is wider than the line, and always
    // at a line break.
    std::vector<Line> lines;
    Line current;
    // Tells whether a word is already on the line. A word is moved down only from a used line;
    // otherwise one that is too wide would leave empty lines behind.
    bool lineUsed = false;
    double trailing = 0; // spaces after the last word of the line
    double word = 0;
    double wordHeight = 0;
    // Closes the line and clears what belongs to it. The pending word is left alone, because
    // placeWord calls this just before putting that word on the new line.
    auto endLine = [&] {
        lines.push_back(current);
        current = {};
        lineUsed = false;
        trailing = 0;
    };
    // Moves the pending word to the current line, or to a new one if it does not fit. With a limit
    // of 45 and advances of 10, "ab cd" needs 20 + 10 + 20 = 50, so "cd" moves down and the first
    // line is 20 wide: the space between them is not counted.
    auto placeWord = [&] {
        // Both are tested because a character with no advance still has a height that the line
        // must take over.
        if (word == 0 && wordHeight == 0)
            return;
        if (lineUsed && current.width + trailing + word > maxWidth)
            endLine();
        current.width += (lineUsed ? trailing : 0) + word;
        current.height = std::max(current.height, wordHeight);
        lineUsed = true;
        trailing = 0;
        word = 0;
        wordHeight = 0;
    };
    for (const Glyph& g : glyphs) {
        if (g.character == U'\n') {
            placeWord();
            // For a blank line this is the only source of height.
            current.height = std::max(current.height, g.lineHeight);
            endLine();
            continue;
        }
        if (g.character == U' ') {
            placeWord();
            trailing += g.advance;
            current.height = std::max(current.height, g.lineHeight);
            continue;
        }
        // Pieces are cut just before they would pass the limit. With a limit of 25 and advances of
        // 10, "abcde" becomes "ab", "cd" and "e". The test for word > 0 lets a single character
        // wider than the limit through as a piece of its own.
        if (word > 0 && word + g.advance > maxWidth)
            placeWord(); // a word wider than the line breaks between characters
        word += g.advance;
        wordHeight = std::max(wordHeight, g.lineHeight);
        // A wide character ends its word at once, so the line may break after it.
        if (ui::isWideCharacter(g.character))
            placeWord();
    }
    placeWord();
    current.width += trailing; // spaces at the very end count
    // An empty text still yields one line, of size zero. A text that ends in a line break gets no
    // extra line, since endLine has left nothing in current.
    if (lineUsed || current.height > 0 || lines.empty())
        lines.push_back(current);

    ui::Size size;
    for (size_t i = 0; i < lines.size(); ++i) {
        size.width = std::max(size.width, lines[i].width);
        // Spacing lies between lines only, so three lines have two gaps.
        size.height += lines[i].height + (i > 0 ? lineSpacing : 0);
        // Only whole lines that fit are counted, as the platform's measure does.
        if (box.height > 0 && i + 1 < lines.size() && size.height + lineSpacing + lines[i + 1].height > box.height)
            break;
    }
    return size;
}

ui::Size AttributedStringHelpers::calculateSize(const ui::AttributedString& text)
{
    return measure(text, { kUnlimited, kUnlimited });
}

// With no width limit only line breaks end a line; the height decides how many lines are looked at
// for the widest.
double AttributedStringHelpers::calculateWidthWithMaxHeight(const ui::AttributedString& text, double maxHeight)
{
    return measure(text, { kUnlimited, maxHeight }).width;
}

double AttributedStringHelpers::calculateHeightWithMaxWidth(const ui::AttributedString& text, double maxWidth)
{
    return measure(text, { maxWidth, kUnlimited }).height;
}

void AttributedStringHelpers::setAttributeStringColor(
    ui::AttributedString& text, const std::string& target, const ui::Color& color)
{
    ui::StringAttributes attributes;
    attributes.foregroundColor = color;
    addOnTarget(text, target, attributes);
}

void AttributedStringHelpers::setAttributeStringFont(
    ui::AttributedString& text, const std::string& target, const ui::Font& font)
{
    ui::StringAttributes attributes;
    attributes.font = font;
    addOnTarget(text, target, attributes);
}

void AttributedStringHelpers::setUnderLineWithString(ui::AttributedString& text, const std::string& target)
{
    ui::StringAttributes attributes;
    attributes.underlineStyle = ui::UnderlineStyle::Single;
    addOnTarget(text, target, attributes);
}

// Adds the colour alone; the underline style of the target stays as it was.
void AttributedStringHelpers::setUnderLineColorWithString(
    ui::AttributedString& text, const std::string& target, const ui::Color& color)
{
    ui::StringAttributes attributes;
    attributes.underlineColor = color;
    addOnTarget(text, target, attributes);
}

// Starts from a default paragraph style, not from the one the text may already have.
void AttributedStringHelpers::setLineSpace(ui::AttributedString& text, double space)
{
    ui::ParagraphStyle style;
    style.lineSpacing = space;
    setParagraphStyle(text, style);
}

void AttributedStringHelpers::setParagraphStyle(ui::AttributedString& text, const ui::ParagraphStyle& style)
{
    ui::StringAttributes attributes;
    attributes.paragraphStyle = style;
    text.addAttributes(attributes, { 0, text.length() });
}

ui::Range AttributedStringHelpers::getRangeWithTargetString(const ui::AttributedString& text, const std::string& target)
{
    return target.empty() ? ui::Range {} : text.rangeOf(target);
}
