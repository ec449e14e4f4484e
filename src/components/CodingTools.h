#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Digest, Base64 and format checks of common identifiers.
class CodingTools {
public:
    // MD5 of the text's UTF-8 bytes (up to a first zero byte) as 32 lower-case hex digits.
    static std::string MD5WithString(const std::string& text);
    // Standard Base64 (RFC 4648, padded), no line breaks.
    static std::string stringByEncodeData(const std::string& data);
    // None unless the whole text is padded standard Base64; nothing is skipped.
    static std::optional<std::string> decodeString(const std::string& text);

    static bool isAvailablePhone(const std::string& text);
    static bool isAvailableEmail(const std::string& text);
    static bool isAvailableURL(const std::string& text);
    // The last digit is the Luhn check digit of the digits before it.
    static bool isAvailableBankcard(const std::string& text);
    // The Luhn check digit of the digits before the last one: "0" to "9", "N" when the
    // text holds anything but digits.
    static std::string getBankCardCheckCode(const std::string& text);
    // An 18-character resident identity-card number with a valid check character.
    static bool isAvailableIDCard(const std::string& text);
    // 0 when the sex digit (second to last) is even, 1 when not, 2 for a text shorter
    // than 2 characters.
    static int64_t identifyGenderWithIDCard(const std::optional<std::string>& text);

    static double getScreenWidth();
    static double getScreenHeight();

    // Every character outside the URL query set percent-encoded (UTF-8 bytes).
    static std::string encoderURLWithURLString(const std::string& text);
};
