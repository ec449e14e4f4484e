/*
 * Builds the store's look-up and page addresses by joining a base, configured in the bundle or
 * built in, with the percent-encoded identifier.
 */
#include "platform/services/AppStore.h"

#include "platform/foundation/Bundle.h"

#include <cctype>
#include <cstdio>

namespace services {

namespace {
const char* kDefaultLookup = "https://itunes.apple.com/lookup";
const char* kDefaultPage = "https://apps.apple.com/app/";

// The identifier goes into an address as it is when it is plain, else percent-encoded.
std::string encoded(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the terminator; a space becomes "%20".
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string base(const char* key, const char* fallback)
{
    std::string value = foundation::Bundle::main().infoString(key);
    return value.empty() ? fallback : value;
}
} // namespace

std::string AppStore::lookupURL(const std::string& appId)
{
    if (appId.empty())
        return {};
    std::string b = base(lookupKey, kDefaultLookup);
    // A configured base may already carry a query, such as "lookup?country=us"; the identifier
    // then follows "&".
    return b + (b.find('?') == std::string::npos ? "?" : "&") + "id=" + encoded(appId);
}

std::string AppStore::pageURL(const std::string& appId)
{
    if (appId.empty())
        return {};
    std::string b = base(pageKey, kDefaultPage);
    // back() needs a non-empty string; base() gives one, since an empty setting falls back to the
    // built-in text.
    if (b.back() != '/')
        b += '/';
    return b + "id" + encoded(appId);
}

} // namespace services
