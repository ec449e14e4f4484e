#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
struct InterfaceAddress;
}

// Common services of the client: the text lookup, the network guards, image addresses,
// device facts and small encodings. Class-level only. Byte data is held in std::string.
class PublicUtil {
public:
    // The text of the key in the application's string table, in the language the system
    // chose; the key itself when the table lacks it.
    static std::string multiLanguageString(const std::string& key);
    // The user's most preferred language (the first of "AppleLanguages"); none when the
    // list is absent or empty.
    static std::optional<std::string> getPreferredLanguage();

    // Whether the network monitor reports no network.
    static bool isNetNotLink();
    // The guard of screen actions that need the network (main thread): true with a
    // network; otherwise a system alert says that the network is lost, and false comes back
    // at once, while the alert stays until its button is pressed. The argument is not read.
    static bool validateSipServer(const void* sender = nullptr);
    // The guard of the server client's feedback submission (main thread): true with a
    // network; otherwise a 3 s notice with an error image on the application window, and false.
    static bool validateHttpRequest();

    // An address that contains "http" (case-sensitive) stays as it is; any other text is
    // appended to the server's secure root ("https://<server>"). None stays none.
    static std::optional<std::string> getImageUrl(const std::optional<std::string>& url);

    // The dotted IPv4 address of the VPN tunnel ("utun0"), else of Wi-Fi ("en0"), else of
    // the cellular interface ("pdp_ip0"); none otherwise.
    static std::optional<std::string> getLocalIpAddr();
    // The same choice over a given list of interface addresses.
    static std::optional<std::string> getLocalIpAddr(const std::vector<foundation::InterfaceAddress>& addresses);
    // The system host name; none when it cannot be read or is not UTF-8.
    static std::optional<std::string> getHostName();
    // The machine identifier up to its first ","; the whole identifier without one.
    static std::string getModel();
    static bool isPhone();
    // Now as "yyyy-MM-dd hh:mm:ss.SSS" (12-hour clock, no day half) in the local time zone.
    static std::string getCurrentTime();

    // "" for none; otherwise the bytes as UTF-8 text, or none when they are not valid UTF-8.
    static std::optional<std::string> NSStringFromCString(const char* text);
    // The same for a byte run that may hold NUL characters.
    static std::optional<std::string> NSStringFromCString(const char* text, size_t length);

    // SHA-1 of the text's UTF-8 bytes, 40 lower-case hexadecimal digits.
    static std::string SHA1(const std::string& text);

    // The device serial in the keychain (the item whose generic attribute is "DeviceSN").
    static bool setDeviceSNToKeyChain(const std::string& serial);
    static std::optional<std::string> getDeviceSNFromKeyChain();
    static void deleteDeviceSNFromKeyChain();

    // Standard Base64 with "=" padding and no line breaks; none or empty bytes give "".
    static std::string base64StringFromData(const std::optional<std::string>& data);
    // Lenient decoding: "=" and white space anywhere are skipped; any other character
    // outside the alphabet, a lone character in the last group, text that is not ASCII,
    // none or "" give none.
    static std::optional<std::string> dataFromBase64String(const std::optional<std::string>& text);
};
