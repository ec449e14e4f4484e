/*
 * Splits an address into scheme, host and port by cutting pieces off a string, lowercasing scheme
 * and host so that origins can be compared field by field.
 */
#include "platform/ui/WebFrameInfo.h"

#include <cctype>

namespace ui {

WebFrameInfo::SecurityOrigin WebFrameInfo::originOf(const std::string& url)
{
    SecurityOrigin origin;
    auto sep = url.find("://");
    if (sep == std::string::npos || sep == 0)
        return origin;
    for (char c : url.substr(0, sep))
        origin.protocol += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string rest = url.substr(sep + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos)
        rest = rest.substr(at + 1);
    std::string host = rest;
    // Colons inside the brackets must not start a port: "[::1]:8443" gives host "[::1]", brackets
    // kept, and leaves ":8443".
    if (!rest.empty() && rest.front() == '[') { // a literal IPv6 address
        auto close = rest.find(']');
        host = rest.substr(0, close == std::string::npos ? rest.size() : close + 1);
        rest = close == std::string::npos ? "" : rest.substr(close + 1);
    } else if (auto colon = rest.find(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        rest = rest.substr(colon);
    } else {
        rest.clear();
    }
    if (rest.size() > 1 && rest.front() == ':') {
        int port = 0;
        for (char c : rest.substr(1)) {
            // Testing the value before it grows keeps a long run of digits from overflowing the
            // int. A bad port empties the whole origin, scheme included.
            if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535)
                return {};
            port = port * 10 + (c - '0');
        }
        if (port > 65535)
            return {};
        origin.port = port;
    }
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    origin.host = host;
    return origin;
}

} // namespace ui
