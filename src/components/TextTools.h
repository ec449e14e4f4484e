#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text helpers shared by the utility classes. Texts are UTF-8; where the client counts
// or cuts text it does so in UTF-16 code units, as the mobile platform's strings do.
namespace texttools {

// The platform's conversions (foundation/Utf16.h) for views of text.
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
size_t utf16Length(std::string_view text);
std::u32string toCodePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view text);

// The platform's readings of a text as a number: leading white space, an optional sign,
// then decimal digits; 0 when there are none; clamped at the type's limits.
int64_t integerValue(std::string_view text);
int32_t intValue(std::string_view text);
// YES when the first character after white space (and a sign and zeros) is Y, y, T, t
// or a digit 1 to 9.
bool boolValue(std::string_view text);
// A hexadecimal scanner: leading white space, an optional "0x" or "0X", then hexadecimal
// digits (clamped at 0xFFFFFFFF). None when no digit can be read. consumed, when given,
// is set to the number of bytes read.
std::optional<uint32_t> scanHexInt(std::string_view text, size_t* consumed = nullptr);
// A decimal integer scanner: leading white space, an optional sign, digits. None when no
// digit can be read.
std::optional<int64_t> scanInteger(std::string_view text, size_t* consumed = nullptr);

// White space without line ends: the Unicode space separators (Zs) and U+0009.
bool isWhitespace(char32_t c);
// White space and line ends: the Unicode separators (Z*), U+0009 to U+000D and U+0085.
bool isWhitespaceOrNewline(char32_t c);
// Without white space and line ends at both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);
// True when the text, its spaces dropped, is a single one of ~!/@#$%^&*()-_=+\|[{}];:,<.>?'"
bool isLoneSymbol(std::string_view text);

// True when the whole text matches the regular expression (ICU syntax); false for a
// pattern that does not compile.
bool matchesWhole(std::string_view pattern, std::string_view text);

// 0 to 9 with a leading zero, any other value as it is (times as "08:05").
std::string twoDigits(int64_t n);

// Upper case by the Unicode rules, independent of the user's language.
std::string upperCase(std::string_view text);

} // namespace texttools
