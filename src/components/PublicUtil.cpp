/*
 * Implements stateless helpers: text decoding, network guards, device facts, hashing, the keychain
 * serial and Base64. The guards ask the network monitor for its stored state and show a notice
 * only when it reports no network. Text from C strings, the host name and the keychain passes
 * through one strict UTF-8 check, so bad bytes come back as none instead of reaching callers.
 * Saving the serial deletes the old item first, and the delete and the lookup share one query.
 */
#include "components/PublicUtil.h"

#include "components/ClientState.h"
#include "components/NetworkStatusMonitor.h"
#include "components/QNLogWrapper.h"
#include "components/ServerDirectory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NetworkInterfaces.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"

#include <openssl/evp.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        // The smallest code point that needs this sequence length; anything below it is an
        // overlong form.
        uint32_t min;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all fit: a lone C3 at the end leaves 1
        // byte with extra 1, and fails before any read past the end.
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // C0 80 decodes to 0, below the minimum of 0x80, and ED A0 80 decodes to the surrogate
        // 0xD800; both are refused.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> PublicUtil::NSStringFromCString(const char* text)
{
    if (!text)
        return std::string();
    // The length ends at the first NUL; data that may contain one needs the overload with a
    // length.
    return NSStringFromCString(text, std::strlen(text));
}

std::optional<std::string> PublicUtil::NSStringFromCString(const char* text, size_t length)
{
    if (!text)
        return std::string();
    if (!isValidUtf8(reinterpret_cast<const unsigned char*>(text), length))
        return std::nullopt;
    return std::string(text, length);
}

// --- Text lookup and language ---

std::string PublicUtil::multiLanguageString(const std::string& key)
{
    return foundation::Bundle::main().localizedString(key);
}

std::optional<std::string> PublicUtil::getPreferredLanguage()
{
    nlohmann::json languages = foundation::UserDefaults::standard().array("AppleLanguages");
    if (!languages.is_array() || languages.empty() || !languages.front().is_string())
        return std::nullopt;
    std::string language = languages.front().get<std::string>();
    QNLogWrapper::logInfo("当前语言:" + language);
    return language;
}

// --- Network guards ---

bool PublicUtil::isNetNotLink()
{
    // Reads the state the monitor last stored, so asking is cheap and does not touch the network.
    return NetworkStatusMonitor::getInstance()->getNetworkStatus() == 0;
}

bool PublicUtil::validateSipServer(const void*)
{
    if (!isNetNotLink())
        return true;
    // No alert event is handled: the button only dismisses it.
    auto alert = std::make_shared<ui::AlertView>(
        std::string(), multiLanguageString("error.note.internetLost"), nullptr, multiLanguageString("alert.button.ok"));
    alert->show();
    return false;
}

bool PublicUtil::validateHttpRequest()
{
    if (!isNetNotLink())
        return true;
    auto window = ClientState::mainWindow();
    // Without a window the notice is dropped, but the answer is still false: the guard's result
    // never depends on whether the user could be told.
    if (!window) {
        QNLogWrapper::logError("No application window for the network notice");
        return false;
    }
    auto overlay = ui::ProgressOverlay::showAddedTo(*window, true);
    overlay->setMode(ui::ProgressOverlayMode::CustomView);
    overlay->setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    overlay->setDetailsLabelText(multiLanguageString("error.webDisconnected"));
    // Each failed check adds a new overlay, so each must leave the window once hidden or they
    // would pile up.
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->hide(true, 3.0);
    return false;
}

// --- Image addresses ---

std::optional<std::string> PublicUtil::getImageUrl(const std::optional<std::string>& url)
{
    if (!url)
        return std::nullopt;
    if (url->find("http") != std::string::npos)
        return url;
    auto directory = ServerDirectory::installed();
    return (directory ? directory->rootHttpsUrlBase() : std::string()) + *url;
}

// --- Device facts ---

std::optional<std::string> PublicUtil::getLocalIpAddr()
{
    return getLocalIpAddr(foundation::NetworkInterfaces::addresses());
}

std::optional<std::string> PublicUtil::getLocalIpAddr(const std::vector<foundation::InterfaceAddress>& addresses)
{
    // Collected over the whole list before choosing, so the preference does not depend on the
    // order of the entries. When an interface has several IPv4 addresses, the last one counts.
    std::optional<std::string> wifi, cellular, tunnel;
    for (const auto& entry : addresses) {
        if (entry.family != AF_INET || entry.address.empty())
            continue;
        if (entry.name == "en0")
            wifi = entry.address;
        else if (entry.name == "pdp_ip0")
            cellular = entry.address;
        else if (entry.name == "utun0")
            tunnel = entry.address;
    }
    if (tunnel)
        return tunnel;
    if (wifi)
        return wifi;
    return cellular;
}

std::optional<std::string> PublicUtil::getHostName()
{
    std::array<char, 1024> name {};
    // One byte less than the zero-filled buffer is offered, so the name ends in NUL even if the
    // system cuts it short.
    if (::gethostname(name.data(), name.size() - 1) != 0)
        return std::nullopt;
    return NSStringFromCString(name.data());
}

std::string PublicUtil::getModel()
{
    std::string machine = foundation::Device::current().machineIdentifier();
    // "iPhone10,3" gives "iPhone10". Without a comma find() returns npos, and substr() then takes
    // the whole text.
    return machine.substr(0, machine.find(','));
}

bool PublicUtil::isPhone()
{
    return foundation::Device::current().idiom() == foundation::DeviceIdiom::phone;
}

std::string PublicUtil::getCurrentTime()
{
    const int64_t millis = foundation::nowMillis();
    int64_t seconds = millis / 1000;
    int64_t fraction = millis % 1000;
    // Division truncates towards zero, so a time before 1970 leaves a negative remainder: -1 ms
    // gives 0 s and -1, corrected here to -1 s and 999 ms.
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    // The _r form fills the caller's own struct, so simultaneous calls do not overwrite each
    // other's result.
    localtime_r(&time, &local);
    // Hour 13 becomes 1, while 0 and 12 both become 0 and are printed as 12 below.
    int hour = local.tm_hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, hour == 0 ? 12 : hour, local.tm_min, local.tm_sec, static_cast<int>(fraction));
    return text;
}

// --- SHA-1 ---

std::string PublicUtil::SHA1(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, which callers can tell from a real result by its
    // length.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        return std::string();
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte goes first: 0xA5 becomes "a5".
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0f]);
    }
    return out;
}

// --- Device serial in the keychain ---

namespace {

constexpr const char* kDeviceSNAttribute = "DeviceSN";

foundation::KeychainQuery deviceSNQuery()
{
    foundation::KeychainQuery query;
    // Matches on the generic attribute alone, so it must stay equal to the one that
    // setDeviceSNToKeyChain() writes, or the saved item would not be found.
    query.generic = kDeviceSNAttribute;
    query.caseInsensitive = true;
    return query;
}

} // namespace

bool PublicUtil::setDeviceSNToKeyChain(const std::string& serial)
{
    // Clears earlier items so that the new serial is the only one the lookup can meet. The old
    // serial is gone even if the add below fails.
    deleteDeviceSNFromKeyChain();
    foundation::KeychainItem item;
    item.service = kDeviceSNAttribute;
    item.generic = kDeviceSNAttribute;
    item.data = serial;
    long status = foundation::Keychain::shared().add(item);
    if (status != foundation::kKeychainSuccess) {
        QNLogWrapper::logError("Add KeyChain Item Error!!! Error Code:" + std::to_string(status));
        return false;
    }
    QNLogWrapper::logInfo("Add KeyChain Item Success!!!");
    return true;
}

std::optional<std::string> PublicUtil::getDeviceSNFromKeyChain()
{
    std::vector<foundation::KeychainItem> items;
    long status = foundation::Keychain::shared().copyMatching(deviceSNQuery(), items);
    // The stored bytes are checked as UTF-8 too, so a result of none can also mean an item that is
    // not valid text.
    if (status == foundation::kKeychainSuccess && !items.empty())
        return NSStringFromCString(items.front().data.data(), items.front().data.size());
    // A success with no items counts as not found. That is an ordinary outcome and logged as
    // information; any other status is logged as an error.
    if (status == foundation::kKeychainItemNotFound || status == foundation::kKeychainSuccess)
        QNLogWrapper::logInfo(std::string("get KeyChain Item: ") + kDeviceSNAttribute + " not found!!!");
    else
        QNLogWrapper::logError("get KeyChain Item Error!!! Error code:" + std::to_string(status));
    return std::nullopt;
}

void PublicUtil::deleteDeviceSNFromKeyChain()
{
    foundation::KeychainQuery query = deviceSNQuery();
    // Removes every matching item rather than a single one.
    query.matchAll = true;
    long status = foundation::Keychain::shared().remove(query);
    if (status != foundation::kKeychainSuccess)
        QNLogWrapper::logError("delete KeyChain Item Error!!! Error code:" + std::to_string(status));
}

// --- Base64 ---

namespace {

constexpr const char* kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real values run from 0 to 63, so this marker cannot be mistaken for one.
constexpr unsigned char kNotBase64 = 127;

const std::array<unsigned char, 256>& decodingTable()
{
    // Built once, on first use; a function-level static is initialised exactly once even
    // when two decodings start together.
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> t;
        t.fill(kNotBase64);
        for (unsigned char i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
        return t;
    }();
    return table;
}

} // namespace

std::string PublicUtil::base64StringFromData(const std::optional<std::string>& data)
{
    if (!data || data->empty())
        return std::string();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->data());
    const size_t size = data->size();
    std::string out;
    // Rounds up to whole groups of three: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t left = size - i;
        const unsigned b0 = bytes[i];
        // Missing bytes count as zero bits, and "=" then replaces the characters that carry no
        // data. The single byte "M" (0x4D) gives the indexes 19 and 16, hence "TQ==".
        const unsigned b1 = left > 1 ? bytes[i + 1] : 0;
        const unsigned b2 = left > 2 ? bytes[i + 2] : 0;
        out.push_back(kBase64Alphabet[b0 >> 2]);
        out.push_back(kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)]);
        out.push_back(left > 1 ? kBase64Alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=');
        out.push_back(left > 2 ? kBase64Alphabet[b2 & 0x3f] : '=');
    }
    return out;
}

std::optional<std::string> PublicUtil::dataFromBase64String(const std::optional<std::string>& text)
{
    if (!text || text->empty())
        return std::nullopt;
    const auto& table = decodingTable();
    std::string out;
    out.reserve(text->size() / 4 * 3 + 3);
    unsigned char group[4];
    size_t count = 0;
    for (unsigned char c : *text) {
        // Comes before isspace(), whose answer for such bytes depends on the locale.
        if (c >= 0x80)
            return std::nullopt;
        // "=" is skipped rather than taken as the end, so characters after it continue the same
        // group.
        if (c == '=' || std::isspace(c))
            continue;
        unsigned char value = table[c];
        if (value == kNotBase64)
            return std::nullopt;
        group[count++] = value;
        // Four 6-bit values make three bytes: "TWFu" is 19, 22, 5, 46, which gives 77, 97, 110, or
        // "Man".
        if (count == 4) {
            out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<char>(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
            out.push_back(static_cast<char>(((group[2] & 0x03) << 6) | group[3]));
            count = 0;
        }
    }
    // One character holds 6 bits, too few for a byte. A count of 0 is fine, so text made only of
    // "=" or white space gives empty data, not none.
    if (count == 1)
        return std::nullopt;
    // Two leftover characters give one byte and three give two; the spare low bits are ignored.
    // "TQ" is 19 and 16, and (19 << 2) | (16 >> 4) is 77, "M".
    if (count >= 2)
        out.push_back(static_cast<char>((group[0] << 2) | (group[1] >> 4)));
    if (count == 3)
        out.push_back(static_cast<char>(((group[1] & 0x0f) << 4) | (group[2] >> 2)));
    return out;
}
