/*
 * Decodes UTF-8 and builds lenient number, flag, white space, pattern and case helpers on it.
 * Broken input never fails the decoding: each bad byte becomes U+FFFD and reading goes on. The
 * scanners skip leading white space, read as far as the text fits and ignore the rest;
 * integerValue and intValue build on scanInteger and turn "no number" into 0. No state is kept
 * between calls.
 */
#include "components/TextTools.h"

#include "platform/foundation/Utf16.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>

namespace texttools {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from UTF-8 at i; invalid or truncated sequences give U+FFFD and skip
// one byte.
char32_t decodeOne(std::string_view s, size_t& i)
{
    // Needs i below the size. Every path moves i forward by at least one byte, which is what ends
    // the callers' loops.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    size_t extra;
    char32_t cp;
    char32_t min;
    // The lead byte gives the number of bytes to follow, its own payload bits and the smallest
    // value that needs this length. For C3 A9, cp starts at 3 and becomes (3 << 6) | 0x29, which
    // is 0xE9.
    if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07, min = 0x10000;
    else {
        ++i;
        return kReplacement;
    }
    // The bytes left include the lead byte, so a sequence with two more needs at least three; this
    // keeps the loop below inside the text.
    if (s.size() - i <= extra) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects values written longer than needed, such as C0 80 for 0, values above the Unicode
    // range and surrogates, which are not characters by themselves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

size_t skipSpace(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        // Decodes with a copy of the position, so i stays in front of the first character that is
        // not white space.
        size_t next = i;
        if (!isWhitespaceOrNewline(decodeOne(text, next)))
            break;
        i = next;
    }
    return i;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::u16string toUtf16(std::string_view text)
{
    return foundation::toUtf16(std::string(text));
}

std::string fromUtf16(std::u16string_view text)
{
    return foundation::fromUtf16(std::u16string(text));
}

size_t utf16Length(std::string_view text)
{
    return foundation::utf16Length(std::string(text));
}

std::u32string toCodePoints(std::string_view text)
{
    std::u32string out;
    // Enough for any input, as each code point uses up at least one byte.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out.push_back(decodeOne(text, i));
    return out;
}

std::string fromCodePoints(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        foundation::appendUtf8(out, cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? kReplacement : cp);
    return out;
}

std::string twoDigits(int64_t n)
{
    std::string text = std::to_string(n);
    // Pads 0 to 9 only: 7 gives "07", while 12, 123 and -3 stay as they are.
    if (n >= 0 && n <= 9)
        text.insert(text.begin(), '0');
    return text;
}

bool isLoneSymbol(std::string_view text)
{
    std::u16string units = toUtf16(text);
    // Drops U+0020 only, so " # " counts as a lone symbol, and "##" does not.
    std::erase(units, u' ');
    static const std::u16string special = u"~!/@#$%^&*()-_=+\\|[{}];:,<.>?'\"";
    return units.size() == 1 && special.find(units[0]) != std::u16string::npos;
}

std::optional<int64_t> scanInteger(std::string_view text, size_t* consumed)
{
    size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digitsStart = i;
    uint64_t value = 0;
    // A negative number may reach one further than a positive one, so the lowest int64_t can be
    // read without clamping.
    const uint64_t limit
        = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1 : uint64_t(std::numeric_limits<int64_t>::max());
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        // Tests before multiplying, so nothing overflows. For 9223372036854775808 the value so
        // far, 922337203685477580, is above (limit - 8) / 10 = 922337203685477579, so it becomes
        // the limit and stays there for all further digits.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    if (i == digitsStart)
        return std::nullopt;
    // Counts bytes from the start of the text, with white space and sign. It is left untouched
    // when there was no digit.
    if (consumed)
        *consumed = i;
    // Negated while unsigned, because the magnitude of the lowest int64_t does not fit the signed
    // type.
    return negative ? int64_t(0 - value) : int64_t(value);
}

int64_t integerValue(std::string_view text)
{
    return scanInteger(text).value_or(0);
}

int32_t intValue(std::string_view text)
{
    const int64_t v = integerValue(text);
    // Clamps instead of cutting bits off: "3000000000" gives 2147483647.
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

bool boolValue(std::string_view text)
{
    size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    // Leading zeros decide nothing, so the first character after them does: "0012" is true, "000"
    // and "0.5" are false.
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::optional<uint32_t> scanHexInt(std::string_view text, size_t* consumed)
{
    size_t i = skipSpace(text);
    // "0x" counts as a prefix only when a digit follows; otherwise the "0" is the number.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')
        && hexDigit(text[i + 2]) >= 0)
        i += 2;
    const size_t digitsStart = i;
    uint64_t value = 0;
    // The value stays within 32 bits after every step, so value * 16 cannot overflow 64 bits.
    // Longer numbers stop at the top: "1FFFFFFFF" gives 0xFFFFFFFF.
    for (; i < text.size() && hexDigit(text[i]) >= 0; ++i)
        value = std::min<uint64_t>(value * 16 + uint64_t(hexDigit(text[i])), 0xFFFFFFFFull);
    if (i == digitsStart)
        return std::nullopt;
    if (consumed)
        *consumed = i;
    return uint32_t(value);
}

bool isWhitespace(char32_t c)
{
    return c == 0x09 || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isWhitespaceOrNewline(char32_t c)
{
    // These are control characters to Unicode, so the category test below would miss them.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const int8_t type = u_charType(UChar32(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::string trimWhitespaceAndNewlines(std::string_view text)
{
    // Works on code points, so a space of several bytes, such as U+3000, is removed whole. Text of
    // white space alone gives an empty result.
    const std::u32string cps = toCodePoints(text);
    size_t begin = 0, end = cps.size();
    while (begin < end && isWhitespaceOrNewline(cps[begin]))
        ++begin;
    while (end > begin && isWhitespaceOrNewline(cps[end - 1]))
        --end;
    return fromCodePoints(std::u32string_view(cps).substr(begin, end - begin));
}

bool matchesWhole(std::string_view pattern, std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString upattern
        = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size())));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(upattern, 0, status));
    if (U_FAILURE(status) || !compiled)
        return false;
    const icu::UnicodeString utext = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // The matcher refers to the pattern and the text without copying them, so both must be
    // declared before it and outlive it.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(utext, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    // Needs the whole text to match: "[0-9]+" accepts "12" and refuses "12a". An error while
    // matching counts as no match.
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

std::string upperCase(std::string_view text)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    // The root locale keeps the result independent of the device's language: "i" becomes "I" even
    // under Turkish. The text can grow, as "ß" becomes "SS".
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

} // namespace texttools
