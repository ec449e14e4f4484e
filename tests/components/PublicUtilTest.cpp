/*
 * Checks the common helpers for text lookup, image addresses, network addresses, device facts,
 * time, digests, Base64 and keychain items. Most tests put a known input into a simulated system
 * service, such as the bundle, user defaults, device, clock or keychain, and compare the helper's
 * result with a literal. The image test also installs a stub server directory, which the fixture
 * takes out again after each test. Tables of input and expected output carry the edge cases, with
 * the input or a label printed on failure.
 */
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "components/KeyChainItemWrapper.h"
#include "components/PublicUtil.h"
#include "components/QNLogWrapper.h"
#include "components/ServerDirectory.h"
#include "platform/foundation/NetworkInterfaces.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <thread>

using foundation::InterfaceAddress;

namespace {

// A server directory whose only known fact is its secure root.
class RootOnlyDirectory : public ServerDirectory {
public:
    std::string rootHttpsUrlBase() const override { return "https://meet.example:8443"; }
    std::string rootUrlBase() const override { return "https://meet.example:8443"; }
    ModelsOrNone<Contact> getContacts() override { return std::nullopt; }
    void asyncGetContacts() override { }
    void asyncGetUsers() override { }
    ModelsOrNone<Group> getGroups() override { return std::nullopt; }
};

class CommonServicesTest : public fenwa::test::SandboxFixture {
protected:
    void TearDown() override
    {
        // Log lines still queued are written out before the base fixture tears down the sandbox.
        QNLogWrapper::flush();
        // Removes the stub directory, which would otherwise stay installed for later tests.
        ServerDirectory::install(nullptr);
        SandboxFixture::TearDown();
    }
};

TEST_F(CommonServicesTest, TextLookupFollowsTheSystemLanguageAndFallsBackToTheKey)
{
    foundation::Bundle::main().setPreferredLanguages({ "en" });
    EXPECT_EQ(PublicUtil::multiLanguageString("alert.button.ok"), "OK");
    foundation::Bundle::main().setPreferredLanguages({ "zh-Hans", "en" });
    EXPECT_EQ(PublicUtil::multiLanguageString("alert.button.ok"), "确定");
    // A key without a translation comes back unchanged, so a missing text shows up as its key.
    EXPECT_EQ(PublicUtil::multiLanguageString("no.such.key"), "no.such.key");
    EXPECT_EQ(PublicUtil::multiLanguageString(""), "");
}

TEST_F(CommonServicesTest, PreferredLanguageIsTheFirstOfAppleLanguages)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.set("AppleLanguages", nlohmann::json::array({ "fr-CA", "en" }));
    EXPECT_EQ(PublicUtil::getPreferredLanguage(), "fr-CA");
    // An empty list gives no language at all. The fallback to the system's list below happens only
    // once the key itself has been removed.
    defaults.set("AppleLanguages", nlohmann::json::array());
    EXPECT_EQ(PublicUtil::getPreferredLanguage(), std::nullopt);
    defaults.remove("AppleLanguages");
    foundation::Bundle::main().setPreferredLanguages({ "zh-Hans" });
    EXPECT_EQ(PublicUtil::getPreferredLanguage(), "zh-Hans"); // the system's own list
}

TEST_F(CommonServicesTest, ImageAddressesGetTheSecureRootUnlessTheyContainHttp)
{
    ServerDirectory::install(std::make_shared<RootOnlyDirectory>());
    const std::string root = "https://meet.example:8443";
    // The rule is a search for lower-case "http" anywhere in the text, not a check of how it
    // begins. Without a match the root is put in front as it is, so the avatar path becomes the
    // root followed by the path, query included. Empty text therefore yields the bare root, while
    // no value stays no value.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        { "https://cdn.example/a.jpg", "https://cdn.example/a.jpg" },
        { "http://cdn.example/a.jpg", "http://cdn.example/a.jpg" },
        { "HTTPS://cdn.example/a.jpg", root + "HTTPS://cdn.example/a.jpg" }, // the rule is case-sensitive
        { "/userFiles/httpdocs/a.jpg", "/userFiles/httpdocs/a.jpg" }, // "http" inside a folder name
        { "/userFiles/avatar/12.jpg?v=3", root + "/userFiles/avatar/12.jpg?v=3" },
        { "", root },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(PublicUtil::getImageUrl(input), expected) << input.value_or("<none>");
}

TEST_F(CommonServicesTest, LocalAddressPrefersTheTunnelThenWifiThenCellular)
{
    auto v4 = [](std::string name, std::string address) {
        InterfaceAddress entry;
        entry.name = std::move(name);
        entry.family = AF_INET;
        entry.address = std::move(address);
        entry.isUp = true;
        return entry;
    };
    // Named like the tunnel, which ranks first, so this entry would win if the family were not
    // checked. The entry without an address below works the same way.
    InterfaceAddress v6 = v4("utun0", "fe80::1");
    v6.family = AF_INET6;
    const InterfaceAddress noAddress = v4("utun0", "");
    struct Row {
        const char* label;
        std::vector<InterfaceAddress> list;
        std::optional<std::string> expected;
    };
    // The rank is utun0, then en0, then pdp_ip0, whatever the order of the list. In the first row
    // the tunnel stands in the middle and still wins. Names such as lo0 and en1 do not count, so a
    // list with only those gives no address.
    const std::vector<Row> rows = {
        { "tunnel beats Wi-Fi", { v4("en0", "192.168.1.5"), v4("utun0", "10.8.0.2"), v4("pdp_ip0", "100.64.0.9") },
            "10.8.0.2" },
        { "Wi-Fi beats cellular", { v4("pdp_ip0", "100.64.0.9"), v4("en0", "192.168.1.5") }, "192.168.1.5" },
        { "only cellular", { v4("lo0", "127.0.0.1"), v4("pdp_ip0", "100.64.0.9") }, "100.64.0.9" },
        { "the last of a name wins", { v4("en0", "192.168.1.5"), v4("en0", "192.168.1.6") }, "192.168.1.6" },
        { "IPv6 and empty entries are skipped", { v6, noAddress, v4("en0", "192.168.1.5") }, "192.168.1.5" },
        { "only other interfaces", { v4("lo0", "127.0.0.1"), v4("en1", "172.16.0.3") }, std::nullopt },
        { "no list", {}, std::nullopt },
    };
    for (const Row& row : rows)
        EXPECT_EQ(PublicUtil::getLocalIpAddr(row.list), row.expected) << row.label;
}

TEST_F(CommonServicesTest, DeviceFacts)
{
    auto& device = foundation::Device::current();
    device.setMachineIdentifier("iPad7,3");
    // The model is the part before the comma; an identifier without a comma is returned whole.
    EXPECT_EQ(PublicUtil::getModel(), "iPad7");
    device.setMachineIdentifier("x86_64");
    EXPECT_EQ(PublicUtil::getModel(), "x86_64");
    EXPECT_TRUE(PublicUtil::isPhone());
    // Only the idiom changes here, the machine identifier stays x86_64, so isPhone() follows the
    // idiom.
    device.setIdiom(foundation::DeviceIdiom::pad);
    EXPECT_FALSE(PublicUtil::isPhone());
    auto host = PublicUtil::getHostName();
    ASSERT_TRUE(host);
    EXPECT_FALSE(host->empty());
}

TEST_F(CommonServicesTest, CurrentTimeUsesTheTwelveHourClockWithMilliseconds)
{
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The expected texts are local times, so the zone was fixed to UTC above; tzset() makes the C
    // library read the new value.
    clock->setNowMicros(0);
    // The manual clock starts at 1'700'000'000'000 ms: 2023-11-14 22:13:20 UTC.
    EXPECT_EQ(PublicUtil::getCurrentTime(), "2023-11-14 10:13:20.000");
    // 22:13:20 plus two hours is 00:13:20 on the next day. On the twelve-hour clock hour 22 is
    // written 10 and hour 0 is written 12, with no mark for morning or evening. The 42 ms are
    // padded to three digits.
    clock->setNowMicros(7'200'042'000); // two hours and 42 ms later: past midnight
    EXPECT_EQ(PublicUtil::getCurrentTime(), "2023-11-15 12:13:20.042");
}

TEST_F(CommonServicesTest, Sha1OfTheUtf8Bytes)
{
    // The digest is written as 40 lower-case hexadecimal digits. Empty text is valid input and has
    // a digest of its own.
    EXPECT_EQ(PublicUtil::SHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(PublicUtil::SHA1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // Texts that differ only in normalisation have different digests.
    EXPECT_NE(PublicUtil::SHA1("\xC3\xA9"), PublicUtil::SHA1("e\xCC\x81"));
}

TEST_F(CommonServicesTest, Base64EncodesStrictlyAndDecodesLeniently)
{
    // One byte left over gives two characters and "==", two bytes give three and "=". The last row
    // reaches both symbols of the alphabet: 00 FF FE splits into the six-bit values 0, 15, 63 and
    // 62, which are A, P, / and +. Its length is passed explicitly because a plain C string would
    // end at the leading zero byte.
    const std::vector<std::pair<std::string, std::string>> encoded = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foobar", "Zm9vYmFy" },
        { std::string("\x00\xff\xfe", 3), "AP/+" },
    };
    for (const auto& [bytes, text] : encoded) {
        EXPECT_EQ(PublicUtil::base64StringFromData(bytes), text);
        // Empty text is left out of the way back: it decodes to no value, not to empty bytes.
        if (!text.empty()) {
            EXPECT_EQ(PublicUtil::dataFromBase64String(text), bytes) << text;
        }
    }
    // Missing data encodes to the same empty text as empty data, so the result does not tell them
    // apart.
    EXPECT_EQ(PublicUtil::base64StringFromData(std::nullopt), "");

    std::string all;
    // Covers each byte value once, zero and non-ASCII included. 256 is 85 groups of three plus one
    // byte, so the text also ends in padding.
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(PublicUtil::dataFromBase64String(PublicUtil::base64StringFromData(all)), all);

    // Padding is optional because the length of the last group says enough. In "Zm9vYg" the last
    // two characters carry 12 bits, which hold the one byte "b". In "Zm9vY" the single last
    // character carries 6 bits, too few for a byte, so the whole text is refused.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> decoded = {
        { "Zm9vYg==", "foob" },
        { "Zm9vYg", "foob" }, // without its padding
        { "Zm9v\r\nYg =\t=", "foob" }, // white space and line breaks anywhere
        { "Zm9vY", std::nullopt }, // a lone character in the last group
        { "Zm9v*mFy", std::nullopt }, // outside the alphabet
        { "Zm9v-mFy", std::nullopt }, // the URL alphabet is not this one
        { "Zm9v\xC3\xA9", std::nullopt }, // not ASCII
        { "", std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto& [text, bytes] : decoded)
        EXPECT_EQ(PublicUtil::dataFromBase64String(text), bytes) << text.value_or("<none>");
}

TEST_F(CommonServicesTest, DeviceSerialInTheKeychain)
{
    // Has to exist before the first keychain call, whose "not found" line is looked for at the
    // end.
    fenwa::test::LogCapture log;
    EXPECT_EQ(PublicUtil::getDeviceSNFromKeyChain(), std::nullopt);
    EXPECT_TRUE(PublicUtil::setDeviceSNToKeyChain("SN-0042"));
    EXPECT_EQ(PublicUtil::getDeviceSNFromKeyChain(), "SN-0042");
    EXPECT_TRUE(PublicUtil::setDeviceSNToKeyChain("SN-0043")); // replaces
    EXPECT_EQ(PublicUtil::getDeviceSNFromKeyChain(), "SN-0043");
    PublicUtil::deleteDeviceSNFromKeyChain();
    EXPECT_EQ(PublicUtil::getDeviceSNFromKeyChain(), std::nullopt);
    // Lines may still be on their way to the loggers, so they are flushed before the capture is
    // searched.
    QNLogWrapper::flush();
    EXPECT_TRUE(log.contains("[Info] get KeyChain Item: DeviceSN not found!!!"));
    EXPECT_TRUE(log.contains("[Info] Add KeyChain Item Success!!!"));
}

TEST_F(CommonServicesTest, DeviceIdentifierIsTenDigitsMadeOnce)
{
    // Sized before the threads start: each thread writes only its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<std::string> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = KeyChainItemWrapper::getKeychain(); });
    for (auto& thread : threads)
        thread.join();
    const std::string id = seen.front();
    ASSERT_EQ(id.size(), 10u);
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    for (const auto& other : seen)
        EXPECT_EQ(other, id); // one number even when calls meet
    // The number is kept as the account of the keychain item, where a separately made wrapper
    // finds it.
    EXPECT_EQ(KeyChainItemWrapper(KeyChainItemWrapper::kDeviceIdentifierItem).account(), id);

    // Names only the service, which is enough to remove the stored number whatever its account is.
    foundation::KeychainQuery query;
    query.service = KeyChainItemWrapper::kDeviceIdentifierItem;
    ASSERT_EQ(foundation::Keychain::shared().remove(query), foundation::kKeychainSuccess);
    std::set<std::string> made;
    for (int i = 0; i < 5; ++i) {
        made.insert(KeyChainItemWrapper::getKeychain());
        foundation::Keychain::shared().remove(query);
    }
    // Asks for more than one distinct number, not five, since two draws may happen to coincide.
    EXPECT_GT(made.size(), 1u); // a new number each time the item is gone
    for (const auto& number : made)
        EXPECT_EQ(number.size(), 10u);
}

} // namespace
