/*
 * Gathers stateless helpers for text: an MD5 digest, Base64 both ways, format checks, check digits
 * and percent encoding, plus the screen's size. The format checks rest on whole-text pattern
 * matches; the bank card and identity card checks then compute the last character from the ones
 * before it and compare. Base64 output uses the same alphabet that base64Value reads back.
 */
#include "components/CodingTools.h"

#include "components/TextTools.h"
#include "platform/ui/Screen.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool isDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string CodingTools::MD5WithString(const std::string& text)
{
    // Only the bytes before the first zero byte are digested, so "ab" and "ab" followed by a zero
    // byte give the same result.
    const size_t length = std::strlen(text.c_str());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    EVP_Digest(text.data(), length, digest, &digestLength, EVP_md5(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < digestLength; ++i) {
        // The high half of each byte comes first; the 16 bytes of MD5 become 32 lower-case digits.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

std::string CodingTools::stringByEncodeData(const std::string& data)
{
    std::string out;
    // Every started group of three bytes takes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const uint32_t v
            = uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8 | uint8_t(data[i + 2]);
        out.push_back(kBase64[v >> 18]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(kBase64[(v >> 6) & 63]);
        out.push_back(kBase64[v & 63]);
    }
    if (const size_t rest = data.size() - i) {
        // One or two bytes remain. The single byte "M" (77) gives 77 >> 2 = 19, "T", then its low
        // two bits shifted up, 16, "Q", and so "TQ==".
        uint32_t v = uint32_t(uint8_t(data[i])) << 16;
        if (rest == 2)
            v |= uint32_t(uint8_t(data[i + 1])) << 8;
        out.push_back(kBase64[v >> 18]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> CodingTools::decodeString(const std::string& text)
{
    // Unpadded text is refused unless its length happens to be a multiple of 4. The empty text
    // passes and decodes to no bytes.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the last group; elsewhere "=" falls
            // through to base64Value and is refused.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0) // a character after padding
                return std::nullopt;
            v[k] = base64Value(c);
            if (v[k] < 0)
                return std::nullopt;
        }
        const uint32_t bits = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out.push_back(char(bits >> 16));
        // Each padding character stands for one byte less: "TQ==" gives one byte, a group with a
        // single "=" gives two.
        if (padding < 2)
            out.push_back(char((bits >> 8) & 0xFF));
        if (padding < 1)
            out.push_back(char(bits & 0xFF));
    }
    return out;
}

bool CodingTools::isAvailablePhone(const std::string& text)
{
    return texttools::matchesWhole("^1[0-9]{10}$", text);
}

// The part after the last dot must have two to four letters.
bool CodingTools::isAvailableEmail(const std::string& text)
{
    return texttools::matchesWhole(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})", text);
}

bool CodingTools::isAvailableURL(const std::string& text)
{
    return texttools::matchesWhole(R"(http(s)?://([\w-]+\.)+(/[\w-./?%&=]*)?)", text);
}

// Computes the Luhn check digit from all digits but the last, which is the one under test. "N"
// means that the text holds something other than digits. For "182" the 8 doubles to 16 and becomes
// 7, plus 1 makes 8, so the check digit is 10 - 8 = 2.
std::string CodingTools::getBankCardCheckCode(const std::string& text)
{
    if (text.empty())
        return "0";
    if (!isDigits(text))
        return "N";
    if (text.size() == 1)
        return "0";
    int sum = 0;
    bool doubled = true; // the digit just before the last one is doubled
    // The decrement inside the condition makes the loop start at the second-to-last digit and end
    // after index 0 without the unsigned index wrapping.
    for (size_t i = text.size() - 1; i-- > 0;) {
        int digit = text[i] - '0';
        if (doubled) {
            digit *= 2;
            // Subtracting 9 equals adding the two digits: 16 gives 7, as 1 + 6 does.
            if (digit >= 10)
                digit -= 9;
        }
        sum += digit;
        doubled = !doubled;
    }
    // A sum that ends in 0 is handled apart, because 10 - 0 would not be a single digit.
    return sum % 10 == 0 ? "0" : std::string(1, char('0' + 10 - sum % 10));
}

bool CodingTools::isAvailableBankcard(const std::string& text)
{
    // Zeros alone would otherwise pass, since their check digit is 0 as well.
    if (texttools::integerValue(text) <= 0)
        return false;
    const std::string check = getBankCardCheckCode(text);
    if (check == "N")
        return false;
    return !text.empty() && std::string(1, text.back()) == check;
}

bool CodingTools::isAvailableIDCard(const std::string& text)
{
    if (text.empty())
        return false;
    static const char* const pattern
        = R"(^(^[1-9]\d{7}((0\d)|(1[0-2]))(([0|1|2]\d)|3[0-1])\d{3}$)|)"
          R"((^[1-9]\d{5}[1-9]\d{3}((0\d)|(1[0-2]))(([0|1|2]\d)|3[0-1])((\d{4})|\d{3}[Xx])$)$)";
    if (!texttools::matchesWhole(pattern, text))
        return false;
    // The pattern also accepts a form of 15 characters, which ends here; the weights and the check
    // character below need all 18.
    if (text.size() != 18)
        return false;
    static constexpr std::array<int, 17> weights = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += (text[i] - '0') * weights[i];
    const int r = sum % 11;
    const char last = text[17];
    // Remainder 2 stands for a check value of 10, written as X. It is taken before the table
    // because the lower-case letter counts too.
    if (r == 2)
        return last == 'X' || last == 'x';
    // Entry r is (12 - r) % 11: remainder 0 expects 1, remainder 1 expects 0 and remainder 10
    // expects 2.
    static constexpr char expected[11] = { '1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2' };
    return last == expected[r];
}

// Reads the second-to-last character: 0 for an even digit, 1 for anything else, 2 when there is no
// text or it is too short. The number itself is not checked.
int64_t CodingTools::identifyGenderWithIDCard(const std::optional<std::string>& text)
{
    if (!text)
        return 2;
    const std::u16string units = texttools::toUtf16(*text);
    if (units.size() < 2)
        return 2;
    const char16_t sexDigit = units[units.size() - 2];
    return sexDigit == u'0' || sexDigit == u'2' || sexDigit == u'4' || sexDigit == u'6' || sexDigit == u'8' ? 0 : 1;
}

double CodingTools::getScreenWidth()
{
    return ui::Screen::main().bounds().width();
}

double CodingTools::getScreenHeight()
{
    return ui::Screen::main().bounds().height();
}

// Works on bytes, so a character beyond ASCII becomes several escapes: "é" gives %C3%A9. The
// percent sign is escaped as well, so text that is already encoded changes again: %20 becomes
// %2520.
std::string CodingTools::encoderURLWithURLString(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::strchr("!$&'()*+,-./:;=?@_~", c) != nullptr;
        // strchr also finds the terminating zero of its list, so a zero byte has to be ruled out
        // here to be escaped.
        if (allowed && c != 0) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}
