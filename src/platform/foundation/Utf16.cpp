/*
 * Converts between UTF-8 and UTF-16 and measures UTF-8 text in UTF-16 units. UTF-8 is decoded by
 * next(), which yields one code point and moves the index by at least one byte, so the loops end
 * even on broken input. Conversion, length and offset search share that decoder and so agree on
 * how many units a damaged byte takes. Prefix and substring rest on the offset search and cut the
 * original bytes without re-encoding them.
 */
#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace foundation {

namespace {

// Reads one code point at i and advances i; invalid sequences give U+FFFD for one byte.
char32_t next(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or a
    // lead of 0xF8 and up.
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        // Skipping just the lead byte lets the text after it be read again: E2 41 42 gives U+FFFD,
        // "A", "B".
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters: a value past
    // the last plane would otherwise become a pair of the wrong surrogates.
    static const char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (cp < least[len] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

} // namespace

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::u16string toUtf16(const std::string& utf8)
{
    std::u16string out;
    // A sequence never yields more units than it has bytes (four bytes give two), so the buffer
    // need not grow.
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = next(utf8, i);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600: the top ten bits give 0xD83D, the low ten 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string fromUtf16(const std::u16string& utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t u = utf16[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8(out, 0xFFFD); // a lone surrogate
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

size_t utf16Length(const std::string& utf8)
{
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();)
        n += next(utf8, i) >= 0x10000 ? 2 : 1;
    return n;
}

size_t utf8OffsetOfUtf16(const std::string& utf8, size_t utf16Offset)
{
    size_t units = 0, i = 0;
    while (i < utf8.size() && units < utf16Offset)
        units += next(utf8, i) >= 0x10000 ? 2 : 1;
    return i;
}

std::string utf16Prefix(const std::string& utf8, size_t count)
{
    return utf8.substr(0, utf8OffsetOfUtf16(utf8, count));
}

std::string utf16Substring(const std::string& utf8, size_t location, size_t length)
{
    size_t start = utf8OffsetOfUtf16(utf8, location);
    // The length is capped so that the sum cannot wrap when a caller passes a huge length for "to
    // the end". In "a", U+1F600, "b", location 1 and length 2 give bytes 1 to 5.
    size_t end = utf8OffsetOfUtf16(utf8, location + std::min(length, size_t(-1) - location));
    return utf8.substr(start, end - start);
}

} // namespace foundation
