#pragma once

#include <cstddef>
#include <string>

namespace foundation {

// Text is UTF-8; lengths, ranges and offsets that the interface and the client count are
// in UTF-16 code units, as the platform counts them. These are the one place that
// converts. Invalid UTF-8 bytes count as one unit each (U+FFFD).
std::u16string toUtf16(const std::string& utf8);
std::string fromUtf16(const std::u16string& utf16);
size_t utf16Length(const std::string& utf8);
// The byte offset in the UTF-8 text where the given count of UTF-16 units ends; a count
// inside a surrogate pair ends after the pair, a count past the end gives the size.
size_t utf8OffsetOfUtf16(const std::string& utf8, size_t utf16Offset);
// The first count UTF-16 units of the text (never half a surrogate pair).
std::string utf16Prefix(const std::string& utf8, size_t count);
// The units [location, location + length) of the text, clamped to it.
std::string utf16Substring(const std::string& utf8, size_t location, size_t length);
// Appends one code point as UTF-8; the caller keeps it in range.
void appendUtf8(std::string& out, char32_t cp);

} // namespace foundation
