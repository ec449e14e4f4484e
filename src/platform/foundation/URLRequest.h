#pragma once

#include <string>

namespace foundation {

// A request for a page or a resource: the address, how a cached answer may be used and
// how long to wait for one.
struct URLRequest {
    enum class CachePolicy {
        UseProtocolCachePolicy = 0,
        ReloadIgnoringLocalCacheData = 1,
        ReturnCacheDataElseLoad = 2,
        ReturnCacheDataDontLoad = 3,
    };
    static constexpr double defaultTimeoutInterval = 60;

    std::string url;
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = defaultTimeoutInterval;
    std::string httpMethod = "GET";

    bool operator==(const URLRequest&) const = default;
};

} // namespace foundation
