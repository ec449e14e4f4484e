/*
 * Files a name under one letter by looking at its first character only. That character is decoded
 * from UTF-8 and looked up in a table of Pinyin initials; if the table has no letter for it, the
 * character itself is used in lower case. The three public name functions share this step and
 * differ only in the casing and filtering they apply afterwards. Nothing is changed after
 * start-up, as the table is constant.
 */
#include "components/IndexLetter.h"

#include "platform/foundation/AsciiCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;

constexpr char kLetters[] =
#include "components/tools/IndexLetterTable.inc"
    ;
// One letter per code unit, 20902 in all, with the terminating null not counted. A table of
// another length would break the direct indexing, so it stops the build.
static_assert(sizeof(kLetters) - 1 == kLast - kFirst + 1);

// The first code point of a UTF-8 text as its own text, and its first UTF-16 unit.
std::string firstCharacter(const std::string& text, char16_t& unit)
{
    unit = 0;
    if (text.empty())
        return {};
    const auto c = static_cast<unsigned char>(text[0]);
    // The lead byte tells the sequence length. An invalid lead byte, or a sequence cut off by the
    // end of the text, is taken as a single byte.
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (length > text.size())
        length = 1;
    // Keeps the payload bits of the lead byte; each following byte adds six. E4 B8 AD becomes
    // 0x4E2D.
    uint32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    // Beyond U+FFFF the unit is the high surrogate, such as 0xD83D for U+1F600, which lies outside
    // the table and so yields '#'.
    unit = cp > 0xFFFF ? char16_t(0xD800 + ((cp - 0x10000) >> 10)) : char16_t(cp);
    return text.substr(0, length);
}

bool isAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string upper(const std::string& text)
{
    if (isAscii(text)) {
        std::string out = text;
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return out;
    }
    std::string out;
    // The root locale keeps the result independent of the device language. The text can grow: "ß"
    // becomes "SS".
    icu::UnicodeString::fromUTF8(text).toUpper(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

} // namespace

char IndexLetter::initialLetterForCharacter(char16_t c)
{
    if (c < kFirst || c > kLast)
        return '#';
    return kLetters[c - kFirst];
}

std::string IndexLetter::lowerStr(const std::optional<std::string>& text)
{
    if (!text)
        return "#";
    const auto& locale = icu::Locale::getDefault();
    const std::string_view language = locale.getLanguage();
    // Only Turkish, Azeri and Lithuanian lower ASCII differently.
    if (isAscii(*text) && language != "tr" && language != "az" && language != "lt") {
        return foundation::asciiLowercased(*text);
    }
    std::string out;
    icu::UnicodeString::fromUTF8(*text).toLower(locale).toUTF8String(out);
    return out;
}

std::string IndexLetter::baseLetter(const std::string& name, char16_t& firstUnit)
{
    const std::string first = firstCharacter(name, firstUnit);
    const char letter = initialLetterForCharacter(firstUnit);
    if (letter != '#')
        return std::string(1, letter);
    // Only an empty name has no first character.
    if (first.empty())
        return "#";
    return lowerStr(first);
}

std::string IndexLetter::sortLetter(const std::string& name)
{
    char16_t unit = 0;
    const std::string letter = baseLetter(name, unit);
    // This range goes past the table's end; a character after U+9FA5 comes back as itself, not as
    // a Pinyin letter.
    if (unit > 0x4E00 && unit < 0x9FFF)
        return lowerStr(letter);
    return upper(letter);
}

std::string IndexLetter::sectionKey(const std::string& name)
{
    char16_t unit = 0;
    const std::string letter = upper(baseLetter(name, unit));
    // Taking one byte suffices once it is A to Z: "ß" gives "SS" and files under "S", while "7"
    // falls through to "#".
    if (!letter.empty() && letter[0] >= 'A' && letter[0] <= 'Z')
        return std::string(1, letter[0]);
    return "#";
}

std::string IndexLetter::upperLetter(const std::string& name)
{
    char16_t unit = 0;
    return upper(baseLetter(name, unit));
}
