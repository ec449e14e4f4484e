#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The engine's own HTTPS requests to the conferencing server. The server's certificate chain
// and host name are always validated: against the request's CA file, else the CA file of
// foundation::TrustStore when one is set, else the system's store. Only https is spoken, redirects are not followed, and an
// answer larger than its limit counts as no answer.
class ZRHttpClient {
public:
    struct Response {
        long status = 0; // 0: no usable answer (see error)
        std::string body;
        std::string error; // why there is no answer, without the address
    };

    struct Request {
        std::string method = "GET";
        std::string url;
        std::string jsonBody; // sent when hasBody
        bool hasBody = false;
        // A multipart form with one file part, sent when fileField is not empty (in place
        // of a JSON body).
        std::string fileField;
        std::string fileName;
        std::string fileType;
        std::string fileBytes;
        double timeoutSeconds = 5.0;
        size_t maxBytes = 1 << 20;
        std::string userAgent;
        // The CA file to trust in place of foundation::TrustStore's; an empty one trusts
        // nothing, so the request is refused.
        std::optional<std::string> caFile;
    };

    static Response send(const Request& request);

    // Percent-encodes a text for a URL's path segment or query value.
    static std::string escape(const std::string& text);
};
