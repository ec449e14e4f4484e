/*
 * Checks, compares, converts and measures texts, leaning on TextTools for decoding and number
 * reading. Character checks walk code points, while lengths, text order and hex pieces go by
 * UTF-16 units, so a character outside the basic plane counts as two there. The measuring calls
 * all end in the three-argument calculateSizeWithFont.
 */
#include "components/StringHelpers.h"

#include "components/TextTools.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextMeasurer.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

bool StringHelpers::isDigital(const std::string& text)
{
    for (char32_t c : texttools::toCodePoints(text))
        if (u_charType(UChar32(c)) != U_DECIMAL_DIGIT_NUMBER)
            return false;
    return true;
}

bool StringHelpers::isLetter(const std::string& text)
{
    for (char32_t c : texttools::toCodePoints(text)) {
        // One bit per Unicode category, so a single test covers all letters and marks. Marks must
        // pass, or "e" followed by a combining accent would fail.
        const uint32_t mask = U_MASK(u_charType(UChar32(c)));
        if (!(mask & (U_GC_L_MASK | U_GC_M_MASK)))
            return false;
    }
    return true;
}

bool StringHelpers::isMeetTheRules(const std::string& text, const std::optional<std::string>& pattern)
{
    // Stops an empty pattern here, since it would match an empty text.
    if (!pattern || pattern->empty())
        return false;
    return texttools::matchesWhole(*pattern, text);
}

bool StringHelpers::isEmpty(const std::string& text)
{
    for (char32_t c : texttools::toCodePoints(text))
        if (!texttools::isWhitespaceOrNewline(c))
            return false;
    return true;
}

bool StringHelpers::isEmptyWithString(const char* text)
{
    return !text || isEmpty(text);
}

bool StringHelpers::isEmptyWithString(const std::optional<std::string>& text)
{
    return !text || isEmpty(*text);
}

bool StringHelpers::isEmptyWithString(const nlohmann::json& value)
{
    return !value.is_string() || isEmpty(value.get_ref<const std::string&>());
}

bool StringHelpers::isContainsSpaces(const std::string& text)
{
    // Looks for U+0020 alone; tabs, line ends and other Unicode spaces do not count.
    return text.find(' ') != std::string::npos;
}

int64_t StringHelpers::compareWithOtherNumberString(const std::string& text, const std::string& other)
{
    // By number "9" is below "10"; as texts it would be above. The empty text passes as digits and
    // reads as 0, so it equals "0".
    if (isDigital(text) && isDigital(other)) {
        const int64_t a = texttools::integerValue(text);
        const int64_t b = texttools::integerValue(other);
        return a > b ? 1 : a < b ? -1 : 0;
    }
    // UTF-16 units give another order than UTF-8 bytes: a surrogate pair sorts below U+FF01,
    // though its code point is higher.
    const std::u16string a = texttools::toUtf16(text);
    const std::u16string b = texttools::toUtf16(other);
    const int c = a.compare(b);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

bool StringHelpers::stringLength(const std::string& text, int64_t n, int64_t mode)
{
    // Signed before comparing, so a negative n works: every length is above -1.
    const int64_t length = int64_t(texttools::utf16Length(text));
    if (mode == 0)
        return length > n;
    if (mode == 1)
        return length == n;
    return length < n;
}

std::string StringHelpers::deleteCharacters(const std::string& text, const std::vector<std::string>& characters)
{
    std::string out = text;
    for (const auto& piece : characters) {
        // An empty entry would be found at the same place for ever and the loop below would not
        // end.
        if (piece.empty())
            continue;
        std::string kept;
        size_t start = 0;
        // Copies the stretches between matches in one pass. Text that joins up through a removal
        // is not searched again for the same entry: "ab" taken from "aabb" leaves "ab". The next
        // entry does see the joined text.
        for (size_t at; (at = out.find(piece, start)) != std::string::npos; start = at + piece.size())
            kept.append(out, start, at - start);
        kept.append(out, start);
        out = std::move(kept);
    }
    return out;
}

std::string StringHelpers::reversal(const std::string& text)
{
    // By characters: reversing the two halves of a surrogate pair would make no text.
    std::u32string cps = texttools::toCodePoints(text);
    std::reverse(cps.begin(), cps.end());
    return texttools::fromCodePoints(cps);
}

std::optional<std::string> StringHelpers::hexConversionToBinary(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    const std::u16string units = texttools::toUtf16(*text);
    std::string bytes;
    size_t at = 0;
    while (at < units.size()) {
        // Only the first piece can be a single digit, which leaves an even rest: "abc" splits into
        // "a" and "bc" and gives the bytes 0A BC.
        const size_t length = at == 0 && units.size() % 2 == 1 ? 1 : 2;
        const std::string piece = texttools::fromUtf16(std::u16string_view(units).substr(at, length));
        auto value = texttools::scanHexInt(piece);
        // One bad piece drops the whole result, bytes already read included. A piece is judged by
        // its start, so "1g" still gives 01.
        if (!value)
            return std::nullopt;
        bytes.push_back(char(*value & 0xFF));
        at += length;
    }
    return bytes;
}

std::string StringHelpers::binaryConversionToHexWithData(const std::optional<std::string>& data)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    if (!data)
        return out;
    // The unsigned type matters: a signed byte of 0xAB would be negative and index outside the
    // digits. Here it gives 10 and 11, so "ab".
    for (unsigned char byte : *data) {
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0xF]);
    }
    return out;
}

void StringHelpers::paster(const std::string& text)
{
    ui::Pasteboard::general().setString(text);
}

ui::Size StringHelpers::calculateSizeWithFont(const std::string& text, const ui::Font& font, ui::Size maxSize)
{
    const ui::Size size = ui::TextMeasurer::current()->measure(text, font, maxSize);
    // Rounded up, never to the nearest: a width of 20.2 cut to 20 would be too narrow for the
    // text.
    return { std::ceil(size.width), std::ceil(size.height) };
}

ui::Size StringHelpers::calculateSizeWithFont(const std::string& text, const ui::Font& font)
{
    return calculateSizeWithFont(text, font, { kUnlimited, kUnlimited });
}

double StringHelpers::calculateWidthWithMaxHeight(const std::string& text, double maxHeight, const ui::Font& font)
{
    return calculateSizeWithFont(text, font, { kUnlimited, maxHeight }).width;
}

double StringHelpers::calculateHeightWithMaxWidth(const std::string& text, double maxWidth, const ui::Font& font)
{
    return calculateSizeWithFont(text, font, { maxWidth, kUnlimited }).height;
}
