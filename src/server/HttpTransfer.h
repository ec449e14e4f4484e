#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One HTTP exchange over libcurl, as HttpUtil prepared it: the request goes out exactly as
// given and the reply comes back as it arrived, undecoded. Certificate chain and host name
// are always validated against foundation::TrustStore; redirects are never followed.
class HttpTransfer {
public:
    using HeaderLines = std::vector<std::pair<std::string, std::string>>;

    struct Request {
        const char* method = "GET";
        std::string url;
        const char* protocols = "https";
        HeaderLines headers;
        std::optional<std::string> body;
        int64_t timeoutMillis = 5000;
        bool freshConnection = false;
    };

    struct Reply {
        CURLcode code = CURLE_OK;
        long status = 0;
        std::string contentType;
        std::string body;
        long verifyResult = 0;
        bool tooLarge = false; // the body passed kMaxReplyBytes and the transfer was ended
    };

    // A reply larger than this is refused rather than held in memory.
    static constexpr size_t kMaxReplyBytes = 64 * 1024 * 1024;

    // Blocks until the reply, a failure or the request's time limit.
    static Reply perform(const Request& request);
};
