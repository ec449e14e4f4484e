#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Additions to texts: checks, comparisons and conversions. Each operation on a text
// also has its class-level twin under the other name; both take the text first.
class StringHelpers {
public:
    // Every character a Unicode decimal digit (YES for the empty text).
    static bool isDigital(const std::string& text);
    static bool isDigtalWithString(const std::string& text) { return isDigital(text); }
    // Every character a Unicode letter or mark (YES for the empty text).
    static bool isLetter(const std::string& text);
    static bool isLetterWithString(const std::string& text) { return isLetter(text); }
    // The whole text matches the regular expression (ICU syntax); NO for an empty pattern
    // or one that does not compile.
    static bool isMeetTheRules(const std::string& text, const std::optional<std::string>& pattern);
    // The class-level twin, pattern first.
    static bool isMeetTheRulesString(const std::optional<std::string>& pattern, const std::string& text)
    {
        return isMeetTheRules(text, pattern);
    }
    // YES for none, a value that is no text, and a text of white space and line ends only.
    static bool isEmpty(const std::string& text);
    static bool isEmptyWithString(const char* text);
    static bool isEmptyWithString(const std::string& text) { return isEmpty(text); }
    static bool isEmptyWithString(const std::optional<std::string>& text);
    static bool isEmptyWithString(const nlohmann::json& value);
    static bool isContainsSpaces(const std::string& text);
    static bool isContainsSpacesWithString(const std::string& text) { return isContainsSpaces(text); }
    // As numbers when both are digits, else as texts: 1, 0 or -1.
    static int64_t compareWithOtherNumberString(const std::string& text, const std::string& other);
    static int64_t compareNumberString(const std::string& text, const std::string& other)
    {
        return compareWithOtherNumberString(text, other);
    }
    // Mode 0: length above n; 1: equal to n; any other: below n.
    static bool stringLength(const std::string& text, int64_t n, int64_t mode);
    static bool string(const std::string& text, int64_t n, int64_t mode) { return stringLength(text, n, mode); }
    // Every occurrence of each entry removed, one entry after the other.
    static std::string deleteCharacters(const std::string& text, const std::vector<std::string>& characters);
    // The characters in reverse order.
    static std::string reversal(const std::string& text);
    static std::string stringReversalWithString(const std::string& text) { return reversal(text); }
    // The bytes that the hex digits write (an odd first digit is a byte of its own); none
    // for an empty text or a piece that does not start with a hex digit.
    static std::optional<std::string> hexConversionToBinary(const std::optional<std::string>& text);
    static std::optional<std::string> hexConversionToBinaryWithString(const std::optional<std::string>& text)
    {
        return hexConversionToBinary(text);
    }
    // Two lower-case hex digits per byte.
    static std::string binaryConversionToHexWithData(const std::optional<std::string>& data);

    // Puts the text on the general pasteboard.
    static void paster(const std::string& text);
    static void pasterString(const std::string& text) { paster(text); }

    // The size the text needs in the font within the largest size, wrapped at words, each
    // side rounded up to a whole number.
    static ui::Size calculateSizeWithFont(const std::string& text, const ui::Font& font, ui::Size maxSize);
    // Without limits.
    static ui::Size calculateSizeWithFont(const std::string& text, const ui::Font& font);
    static ui::Size calculateSizeWithString(const std::string& text, const ui::Font& font)
    {
        return calculateSizeWithFont(text, font);
    }
    // The width with unlimited width and the given height.
    static double calculateWidthWithMaxHeight(const std::string& text, double maxHeight, const ui::Font& font);
    static double calculateWidthWithString(const std::string& text, double maxHeight, const ui::Font& font)
    {
        return calculateWidthWithMaxHeight(text, maxHeight, font);
    }
    // The height with the given width and unlimited height.
    static double calculateHeightWithMaxWidth(const std::string& text, double maxWidth, const ui::Font& font);
    static double calculateHeightWithString(const std::string& text, double maxWidth, const ui::Font& font)
    {
        return calculateHeightWithMaxWidth(text, maxWidth, font);
    }

    // The largest single-precision float: no limit.
    static constexpr double kUnlimited = 3.4028234663852886e38;
};
