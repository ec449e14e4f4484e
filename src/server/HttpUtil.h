#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The server client's transport: class-level calls that each send one request, block the
// caller until the reply or a time limit, and hand back the decoded reply (null for none)
// and a status code through responseCode (set to 0 first).
//
// https family, used by every REST operation: "http://" addresses go out as "https://";
// responseCode is 200 for any successful reply, the HTTP status of a failed one (3xx
// included: redirects are not followed), 0 when no usable reply came within wait().
//
// http family, synchronous: responseCode is the reply's own status; a 204 gives an empty
// object, a JSON object comes back with its null members removed, and raw reply bytes come
// back as a JSON binary value. Bounded by transferLimit().
//
// Every HTTPS connection validates the certificate chain and the host name against
// foundation::TrustStore; nothing turns that off. Failures are logged through QNLogWrapper
// without address, query, header or body, so no token, password or cookie reaches a log.
class HttpUtil {
public:
    // Header dictionaries, applied in order; a later value of a name replaces an earlier one.
    using Headers = std::vector<std::map<std::string, std::string>>;
    // File name -> bytes.
    using Parts = std::map<std::string, std::string>;

    // Parameters of GET and DELETE are not sent (no caller has any).
    static nlohmann::json httpsGet(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    static nlohmann::json httpsPost(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    static nlohmann::json httpsPut(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    static nlohmann::json httpsDelete(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    // As httpsGet, for the bulk answers that are read straight from their bytes: the bytes
    // of a successful reply go undecoded to read, whose result the call returns; read gives
    // none for bytes that are no JSON, which then count as no usable reply, as for httpsGet.
    // A failed reply comes back decoded, as from httpsGet.
    using BytesReader = std::function<std::optional<nlohmann::json>(std::string& bytes)>;
    static nlohmann::json httpsGetBytes(const std::string& url, const BytesReader& read, int32_t& responseCode);
    // The whiteboard server's status query: the address as given (the internal edge speaks
    // plain HTTP), each value of the header dictionaries sent as "Cookie" (the last wins).
    static nlohmann::json httpsWhiteGet(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    static nlohmann::json httpsPostMultipart(
        const std::string& url, const Headers& headers, const Parts& parts, int32_t& responseCode);

    // Multipart form with the boundary "Tolvar", each part as form field "file".
    static nlohmann::json httpPostMultipart(
        const std::string& url, const Headers& headers, const Parts& parts, int32_t& responseCode);
    // The body is the bytes (binary or text) under kRawDataPostBody when present, else the
    // parameter as JSON. A reply that is no JSON object: {"responseString": text}, or its bytes.
    static nlohmann::json httpPost(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    // As httpPost; a reply that is no JSON object: {"rawData": bytes}.
    static nlohmann::json httpPut(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    // The parameter, when given, as a JSON body; a reply that is no JSON object: null.
    static nlohmann::json httpGet(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);
    static nlohmann::json httpDelete(
        const std::string& url, const Headers& headers, const nlohmann::json& parameter, int32_t& responseCode);

    // The bytes of a picture or other file over HTTPS ("http://" goes out as "https://"),
    // bounded by wait(); none unless a 2xx reply came. responseCode as the https family.
    static std::optional<std::string> httpsGetData(const std::string& url, int32_t& responseCode);

    static constexpr const char* kRawDataPostBody = "kRawDataPostBody";
    static constexpr const char* kBoundary = "Tolvar";

    // How long an https call waits for its reply: 5 s. Tests shorten it.
    static void setWait(double seconds);
    static double wait();
    // The longest an http-family call may take, upload included: 60 s.
    static void setTransferLimit(double seconds);
    static double transferLimit();
};
