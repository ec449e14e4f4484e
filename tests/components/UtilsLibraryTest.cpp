// The utility library's checks and conversions: digests, Base64, identifier checks,
// string additions, query parameters and identifiers.
#include "UtilsFixture.h"

#include "components/CodingTools.h"
#include "components/DeviceTools.h"
#include "components/StringHelpers.h"
#include "components/User.h"
#include "components/Utils.h"
#include "components/ZRUtils.h"

#include <gtest/gtest.h>

#include <set>

using fenwa::test::UtilsFixture;
using nlohmann::json;

namespace {

// These tests feed fixed inputs to the static helpers for coding, checking and converting text,
// and compare with known results or with a round trip. Many of the inputs are edge cases, because
// the helpers differ in how they fail: some give no value, some an empty text, some a fixed code,
// and a caller has to tell these apart. The AES test is the one that needs setup, as the cipher
// takes its key and start vector from the bundle's info entries, which must be set before the
// call.
class UtilsLibraryTest : public UtilsFixture { };

// True for an empty text as well, since no foreign character is found in it, so the callers check
// the length separately.
bool isUpperHex(const std::string& text)
{
    return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

} // namespace

TEST_F(UtilsLibraryTest, DigestAndBase64)
{
    EXPECT_EQ(CodingTools::MD5WithString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(CodingTools::MD5WithString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The explicit length keeps the zero byte and the text after it, yet the digest is that of
    // "abc": only what stands before the first zero byte is counted.
    EXPECT_EQ(CodingTools::MD5WithString(std::string("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");

    // The length of 4 is needed because the first byte is zero and would otherwise end the text at
    // once. Unlike the digest, Base64 covers all the bytes: 00 FF 10 gives AP8Q and 7A gives eg==.
    const std::string bytes("\x00\xFF\x10z", 4);
    EXPECT_EQ(CodingTools::stringByEncodeData(bytes), "AP8Qeg==");
    EXPECT_EQ(CodingTools::decodeString("AP8Qeg=="), bytes);
    EXPECT_EQ(CodingTools::decodeString(""), "");
    EXPECT_EQ(CodingTools::decodeString("YWJj"), "abc");
    // In order: a missing padding sign, a line break inside, data after the padding, a single
    // character that can't fill a byte, a sign outside the alphabet, and padding at the front.
    for (const char* bad : { "AP8Qeg=", "AP8Q\neg==", "AP8Qeg=A", "A===", "AP*Qeg==", "=AAA" })
        EXPECT_FALSE(CodingTools::decodeString(bad).has_value()) << bad;
}

TEST_F(UtilsLibraryTest, IdentifierChecks)
{
    EXPECT_TRUE(CodingTools::isAvailablePhone("13800138000"));
    EXPECT_FALSE(CodingTools::isAvailablePhone("23800138000"));
    EXPECT_FALSE(CodingTools::isAvailablePhone("1380013800"));
    // A trailing line break must fail too; some regular expression engines let the end anchor
    // match just before it.
    EXPECT_FALSE(CodingTools::isAvailablePhone("13800138000\n"));
    EXPECT_TRUE(CodingTools::isAvailableEmail("a.b+c@example.org"));
    EXPECT_FALSE(CodingTools::isAvailableEmail("a@b"));
    EXPECT_FALSE(CodingTools::isAvailableEmail("x a@example.org")); // the whole text must match
    // The pattern wants every host label to end in a dot, so ordinary addresses fail.
    EXPECT_TRUE(CodingTools::isAvailableURL("http://www.example./a/b?c=1"));
    EXPECT_FALSE(CodingTools::isAvailableURL("https://www.example.org/a/b?c=1"));
    EXPECT_FALSE(CodingTools::isAvailableURL("ftp://example./"));

    // The last digit is the Luhn digit of the ones before it.
    EXPECT_TRUE(CodingTools::isAvailableBankcard("4539578763621486"));
    // Worked through: doubling every second digit of 7992739871 from the right and adding the
    // digits gives 67, and 3 more reaches 70, so the last digit has to be 3.
    EXPECT_TRUE(CodingTools::isAvailableBankcard("79927398713"));
    EXPECT_FALSE(CodingTools::isAvailableBankcard("4539578763621487"));
    // A character that is no digit gives "N", which can't equal a last digit, so a card number
    // holding one fails.
    EXPECT_EQ(CodingTools::getBankCardCheckCode("4539 5787"), "N");
    EXPECT_FALSE(CodingTools::isAvailableBankcard("4539a78763621486"));
    // The sum alone would let this pass, since zeros add up to 0 and ask for the digit 0.
    EXPECT_FALSE(CodingTools::isAvailableBankcard("0000"));
    EXPECT_EQ(CodingTools::getBankCardCheckCode(""), "0");
    // Too short a text gets "0" without the sum: a lone 7 would double to 14, add up to 5 and ask
    // for 5.
    EXPECT_EQ(CodingTools::getBankCardCheckCode("7"), "0");

    EXPECT_TRUE(CodingTools::isAvailableIDCard("11010519491231002X")); // weighted sum mod 11 is 2
    EXPECT_TRUE(CodingTools::isAvailableIDCard("11010519491231002x"));
    EXPECT_FALSE(CodingTools::isAvailableIDCard("110105194912310021"));
    // Here the weighted sum is 171, which leaves 6 modulo 11, and the digit for 6 is 6.
    EXPECT_TRUE(CodingTools::isAvailableIDCard("110105194912310046"));
    EXPECT_FALSE(CodingTools::isAvailableIDCard("110105491231002")); // 15 digits never pass
    EXPECT_FALSE(CodingTools::isAvailableIDCard("110105194913310046")); // month 13
    EXPECT_FALSE(CodingTools::isAvailableIDCard(""));
    // Taken from the digit before the last: 4 is even and gives 0, 7 is odd and gives 1. The check
    // digit isn't looked at, as the second number has a wrong one and still gets an answer; 2
    // means that none could be found.
    EXPECT_EQ(CodingTools::identifyGenderWithIDCard("110105194912310046"), 0);
    EXPECT_EQ(CodingTools::identifyGenderWithIDCard("110105194912310075"), 1);
    EXPECT_EQ(CodingTools::identifyGenderWithIDCard("1"), 2);
    EXPECT_EQ(CodingTools::identifyGenderWithIDCard(std::nullopt), 2);

    // Separators of path and query stay, while other special characters become their UTF-8 bytes
    // in hex. A percent sign is escaped as well, so encoding a text twice changes it twice.
    EXPECT_EQ(CodingTools::encoderURLWithURLString("a b/c?d=é&e#f%"), "a%20b/c?d=%C3%A9&e%23f%25");
}

TEST_F(UtilsLibraryTest, StringChecksAndComparisons)
{
    EXPECT_TRUE(StringHelpers::isDigital(""));
    EXPECT_TRUE(StringHelpers::isDigital("0123"));
    EXPECT_FALSE(StringHelpers::isDigital("12a3"));
    EXPECT_FALSE(StringHelpers::isDigital("12 3"));
    EXPECT_TRUE(StringHelpers::isLetter("abcé中"));
    EXPECT_FALSE(StringHelpers::isLetter("ab1"));

    EXPECT_TRUE(StringHelpers::isMeetTheRules("abc123", std::string("[a-z]+\\d+")));
    EXPECT_FALSE(StringHelpers::isMeetTheRules("abc123x", std::string("[a-z]+\\d+")));
    EXPECT_FALSE(StringHelpers::isMeetTheRules("abc", std::string("")));
    EXPECT_FALSE(StringHelpers::isMeetTheRules("abc", std::nullopt));
    EXPECT_FALSE(StringHelpers::isMeetTheRules("abc", std::string("(unclosed"))); // no exception, just NO
    // The pattern comes first here, the reverse of isMeetTheRules.
    EXPECT_TRUE(StringHelpers::isMeetTheRulesString(std::string("a.c"), "abc"));

    EXPECT_TRUE(StringHelpers::isEmptyWithString(std::optional<std::string>()));
    EXPECT_TRUE(StringHelpers::isEmptyWithString(" \n\t\u3000"));
    // A JSON value that isn't a string counts as empty, whatever it holds.
    EXPECT_TRUE(StringHelpers::isEmptyWithString(json(42)));
    EXPECT_FALSE(StringHelpers::isEmptyWithString(json(" x ")));
    EXPECT_FALSE(StringHelpers::isEmpty("x"));
    EXPECT_TRUE(StringHelpers::isContainsSpaces("a b"));
    EXPECT_FALSE(StringHelpers::isContainsSpaces("a\tb"));

    EXPECT_EQ(StringHelpers::compareWithOtherNumberString("10", "9"), 1); // as numbers
    // One character that is no digit switches the comparison to text order, where "1" comes before
    // "9".
    EXPECT_EQ(StringHelpers::compareWithOtherNumberString("10a", "9"), -1); // as texts
    EXPECT_EQ(StringHelpers::compareNumberString("007", "7"), 0);

    // The text has four characters but six bytes in UTF-8, so the length is counted in characters
    // and equals the limit. Mode 1 holds at equality, modes 0 and 2 don't, and an unknown mode is
    // false.
    for (auto [mode, expected] :
        std::initializer_list<std::pair<int, bool>> { { 0, false }, { 1, true }, { 2, false }, { 7, false } })
        EXPECT_EQ(StringHelpers::stringLength("ab中d", 4, mode), expected) << mode;
    EXPECT_TRUE(StringHelpers::string("abc", 4, 2));

    EXPECT_EQ(StringHelpers::deleteCharacters("a-b_c-d", { "-", "_" }), "abcd");
    // The text is gone through once without overlap: the first two letters go and the third has no
    // partner left.
    EXPECT_EQ(StringHelpers::deleteCharacters("aaa", { "aa" }), "a");
    EXPECT_EQ(StringHelpers::reversal("中文a"), "a文中");
    EXPECT_EQ(StringHelpers::stringReversalWithString("a\U0001F600b"), "b\U0001F600a"); // pairs stay whole
}

TEST_F(UtilsLibraryTest, HexTextsAndBytes)
{
    // With an odd number of digits the first one stands alone, so ABC splits into A and BC.
    EXPECT_EQ(StringHelpers::hexConversionToBinary("ABC"), std::string("\x0A\xBC", 2));
    EXPECT_EQ(StringHelpers::hexConversionToBinary("0a1b"), std::string("\x0A\x1B", 2));
    EXPECT_EQ(StringHelpers::hexConversionToBinary("1z"), std::string("\x01", 1)); // leading digits are read
    // One unreadable pair fails the whole text, even though the pair before it is good.
    EXPECT_FALSE(StringHelpers::hexConversionToBinary("0azz").has_value()); // a piece with no hex digit
    EXPECT_FALSE(StringHelpers::hexConversionToBinary("").has_value());
    EXPECT_FALSE(StringHelpers::hexConversionToBinaryWithString(std::nullopt).has_value());
    EXPECT_EQ(StringHelpers::binaryConversionToHexWithData(std::string("\x05\xAB", 2)), "05ab");
    EXPECT_EQ(StringHelpers::binaryConversionToHexWithData(std::nullopt), "");
}

TEST_F(UtilsLibraryTest, QueryParameters)
{
    EXPECT_FALSE(Utils::getURLParameters("x").has_value());
    // A repeated key turns its value into an array in the order of appearance. A third value joins
    // the same array instead of nesting it.
    EXPECT_EQ(Utils::getURLParameters("x?a=1&b=2&a=3"), (json { { "a", { "1", "3" } }, { "b", "2" } }));
    EXPECT_EQ(Utils::getURLParameters("x?a=1&a=2&a=3"), (json { { "a", { "1", "2", "3" } } }));
    // A single parameter without an equals sign gives nothing. In a list, the first and last
    // pieces around the equals signs become key and value, so c is its own value and a=1=2 keeps
    // 2.
    EXPECT_FALSE(Utils::getURLParameters("x?a").has_value());
    EXPECT_EQ(Utils::getURLParameters("x?a=%41"), (json { { "a", "A" } }));
    EXPECT_EQ(Utils::getURLParameters("x?a=1=2&c"), (json { { "a", "2" }, { "c", "c" } }));
    EXPECT_EQ(Utils::getURLParameters("x?a=%ZZ&b=2"), (json { { "b", "2" } })); // an unreadable piece is skipped
    EXPECT_FALSE(Utils::getURLParameters("x?a=%FF").has_value()); // no UTF-8
}

TEST_F(UtilsLibraryTest, RandomIdentifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const std::string id = Utils::uuid();
        // Asserted, because the fixed positions below would read past the end of a shorter text.
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id[8], '-');
        EXPECT_EQ(id[13], '-');
        EXPECT_EQ(id[14], '4'); // version 4
        EXPECT_EQ(id[18], '-');
        EXPECT_EQ(id[23], '-');
        std::string digits = id;
        std::erase(digits, '-');
        EXPECT_TRUE(isUpperHex(digits)) << id;
        seen.insert(id);

        const std::string plain = DeviceTools::getUUIDString();
        EXPECT_EQ(plain.size(), 32u);
        EXPECT_TRUE(isUpperHex(plain)) << plain;
        seen.insert(plain);
    }
    // Two identifiers in each of 64 rounds make 128, so a smaller set means that one came twice.
    EXPECT_EQ(seen.size(), 128u);
}

TEST_F(UtilsLibraryTest, EmoticonsAndObjectData)
{
    const auto emoticons = Utils::defaultEmoticons();
    // The 80 code points from U+1F600 to U+1F64F less the four left out. Indexes 0 to 64 reach
    // U+1F640, so index 0x41, which is 65, is the first one after the gap.
    ASSERT_EQ(emoticons.size(), 76u);
    EXPECT_EQ(emoticons.front(), "\U0001F600");
    EXPECT_EQ(emoticons.back(), "\U0001F64F");
    EXPECT_EQ(emoticons[0x41], "\U0001F645"); // U+1F641 to U+1F644 are left out

    User user;
    user.setUserId(7);
    user.setName("Ann");
    user.setThisUserInContacts(true);
    const json data = Utils::getObjectData(user);
    EXPECT_EQ(data["userId"], 7);
    EXPECT_EQ(data["name"], "Ann");
    EXPECT_EQ(data["thisUserInContacts"], true);
    // Plain JSON passes through with its nested array and null unchanged.
    EXPECT_EQ(Utils::getObjectInternal(json { { "a", { 1, "x", nullptr } } }), (json { { "a", { 1, "x", nullptr } } }));
}

TEST_F(UtilsLibraryTest, AesTextCipherKeepsTheZeroFill)
{
    // AES-128 works with a key and a start vector of 16 bytes each. This key text is longer and
    // the vector text shorter, so both have to be brought to size.
    foundation::Bundle::main().setInfoOverrides({ { "Gkey", "0123456789abcdefEXTRA" }, { "GIv", "iv" } });
    for (const std::string plain : { "", "secret", "exactly16bytes!!", "中文" }) {
        auto cipher = ZRUtils::AES128Encrypt(plain);
        ASSERT_TRUE(cipher.has_value());
        auto raw = CodingTools::decodeString(*cipher);
        ASSERT_TRUE(raw.has_value());
        // Six bytes fill up to 16, and exactly 16 grow to 32.
        EXPECT_EQ(raw->size(), (plain.size() / 16 + 1) * 16) << plain; // a whole block of zeros when aligned
        auto back = ZRUtils::AES128Decrypt(*cipher);
        ASSERT_TRUE(back.has_value());
        // Decrypting doesn't remove the fill: "secret" comes back with ten zero bytes behind it,
        // and a caller that wants the bare text has to cut them off.
        EXPECT_EQ(*back, plain + std::string(raw->size() - plain.size(), '\0'));
    }
    // Another key gives another cipher text.
    const auto first = ZRUtils::AES128Encrypt("secret");
    // Only the key changes, so a different result comes from it alone. It also shows that the key
    // is read again for a later call and not kept from the first.
    foundation::Bundle::main().setInfoOverrides({ { "Gkey", "another key" }, { "GIv", "iv" } });
    EXPECT_NE(ZRUtils::AES128Encrypt("secret"), first);

    EXPECT_FALSE(ZRUtils::AES128Decrypt("not base64!").has_value());
    // This is good Base64 but decodes to three bytes, and the cipher works on blocks of 16; the
    // text before it already fails at decoding.
    EXPECT_FALSE(ZRUtils::AES128Decrypt("YWJj").has_value()); // not whole blocks
}
