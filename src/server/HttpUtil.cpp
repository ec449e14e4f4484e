/*
 * Turns JSON calls into HttpTransfer requests and their replies back into JSON, blocking the
 * caller meanwhile. Two families share that transfer. The https functions mostly force the https
 * scheme, check the content type and report any usable 2xx as 200. The http functions take the URL
 * as given, open a new connection, report the real status and have a fallback for replies that are
 * not JSON objects. In both, a response code of 0 means no usable reply. The time limits are
 * process-wide and read afresh for each request.
 */
#include "server/HttpUtil.h"

#include "components/QNLogWrapper.h"
#include "platform/foundation/AsciiCase.h"
#include "platform/foundation/JsonLimits.h"
#include "server/HttpTransfer.h"

#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using json = nlohmann::json;

constexpr const char* kJsonContentType = "application/json;charset=UTF-8";

// Limit for the https functions, in milliseconds. It covers the whole exchange, not just the wait
// for the first byte. Atomic, because requests on several threads read it while a setter may
// change it.
std::atomic<int64_t> gWaitMillis { 5000 };
// The same kind of limit for the http functions, uploads included.
std::atomic<int64_t> gTransferLimitMillis { 60000 };

// Decides the code for a 2xx reply whose accepted content type hides text such as "done": httpsPut
// reports 200 with a null value, httpsPost reports 0.
enum class Decoding {
    AsReceived, // a 2xx body that is not JSON counts as no usable reply
    AfterRead, // the bytes are read first: a 2xx body that is not JSON still reports 200
};

enum class Leftover { RawBytes, ResponseString, RawData, Nothing }; // http family: a reply that is no JSON object

using HeaderLines = HttpTransfer::HeaderLines;
using Request = HttpTransfer::Request;
using Reply = HttpTransfer::Reply;
constexpr size_t kMaxReplyBytes = HttpTransfer::kMaxReplyBytes;


using foundation::asciiEqualsIgnoringCase;

// Replaces an earlier header of the same name, as the platform's request object does.
void setHeader(HeaderLines& headers, const std::string& name, const std::string& value)
{
    // Names compare without case, so "content-type" replaces the value of "Content-Type" while the
    // first spelling stays. Whoever sets a header last decides its value.
    for (auto& entry : headers) {
        if (asciiEqualsIgnoringCase(entry.first, name)) {
            entry.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

// A name or value that could end the header line would let the text add headers of its own.
bool isSafeHeader(const std::string& name, const std::string& value)
{
    if (name.empty())
        return false;
    // Leaves the visible ASCII characters, 33 to 126, without the colon that separates name from
    // value. Values are freer: only line breaks and zero bytes are refused there.
    for (unsigned char c : name) {
        if (c <= 32 || c >= 127 || c == ':')
            return false;
    }
    for (unsigned char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    }
    return true;
}

void logFailure(const char* method, const std::string& what)
{
    QNLogWrapper::logError(std::string("error ---") + method + ": " + what);
}

// What went wrong, in words that carry no address: libcurl's own error buffer names the
// URL and host, so only the fixed text of the code is used.
std::string describeFailure(const Reply& reply, int64_t timeoutMillis)
{
    // Tested before the code, because a body cut off at the limit ends as a general write error in
    // libcurl, which would hide the real reason.
    if (reply.tooLarge)
        return "the reply is larger than " + std::to_string(kMaxReplyBytes) + " bytes";
    switch (reply.code) {
    case CURLE_OK:
        return "HTTP status " + std::to_string(reply.status);
    case CURLE_OPERATION_TIMEDOUT:
        return "no answer within " + std::to_string(timeoutMillis) + " ms";
    case CURLE_PEER_FAILED_VERIFICATION:
        // libcurl checks the name before it reads the chain's result, which then stays
        // "unspecified".
        if (reply.verifyResult == X509_V_OK || reply.verifyResult == X509_V_ERR_UNSPECIFIED
            || reply.verifyResult == X509_V_ERR_HOSTNAME_MISMATCH
            || reply.verifyResult == X509_V_ERR_IP_ADDRESS_MISMATCH)
            return "the server's certificate does not name the server";
        return std::string("the server's certificate is not trusted (")
            + X509_verify_cert_error_string(reply.verifyResult) + ")";
    default:
        return std::string(curl_easy_strerror(reply.code)) + " (" + std::to_string(static_cast<int>(reply.code)) + ")";
    }
}

// Accepts an object or an array only. A bare 42, "text" or null is valid JSON but counts as
// undecodable here.
std::optional<json> decode(const std::string& body)
{
    json value = foundation::parseJson(body);
    if (value.is_discarded() || !(value.is_object() || value.is_array()))
        return std::nullopt;
    return value;
}

bool accepts(const std::vector<const char*>& accepted, const std::string& contentType)
{
    // Compares the media type without its parameters: "text/html ; charset=utf-8" is cut at the
    // semicolon and trimmed to "text/html". A missing content type becomes an empty string and
    // matches nothing.
    std::string media = contentType.substr(0, contentType.find(';'));
    size_t begin = media.find_first_not_of(" \t");
    size_t end = media.find_last_not_of(" \t");
    media = begin == std::string::npos ? std::string() : media.substr(begin, end - begin + 1);
    for (const char* type : accepted) {
        if (asciiEqualsIgnoringCase(media, type))
            return true;
    }
    return false;
}

std::optional<std::string> serialise(const json& parameter)
{
    try {
        return parameter.dump();
    } catch (const json::exception&) {
        return std::nullopt; // text that is not UTF-8
    }
}

std::string toHttps(const std::string& url)
{
    if (url.size() >= 7 && asciiEqualsIgnoringCase(url.substr(0, 7), "http://"))
        return "https://" + url.substr(7);
    return url;
}

// Removes null members and elements at any depth, so callers need not test for them.
// {"a":null,"b":[1,null,{"c":null}]} becomes {"b":[1,{}]}: emptied containers stay, and later
// array elements move up.
void stripNulls(json& value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end();) {
            if (it->is_null()) {
                // erase returns the next member, so the iterator must not be advanced again in
                // this branch.
                it = value.erase(it);
            } else {
                stripNulls(*it);
                ++it;
            }
        }
    } else if (value.is_array()) {
        json kept = json::array();
        for (auto& element : value) {
            if (!element.is_null()) {
                stripNulls(element);
                kept.push_back(std::move(element));
            }
        }
        value = std::move(kept);
    }
}

// Checks the text strictly, since json can only write out strings that are valid UTF-8. Truncated
// sequences, overlong forms, surrogates and values above 0x10ffff are rejected; empty text passes.
bool isUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // Drops the length bits of the first byte. For C3 A9 the length is 2, the mask 0x1f leaves
        // 3, and the next byte adds 0x29, giving 0xe9.
        uint32_t point = length == 1 ? c : c & (0x7f >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2)
                return false;
            point = (point << 6) | (next & 0x3f);
        }
        // Indexed by sequence length: the lowest code point that needs that many bytes. C0 80
        // decodes to 0, below 0x80, and is refused as overlong.
        static const uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (point < smallest[length] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

json bytesOf(const std::string& body)
{
    return json::binary(json::binary_t::container_type(body.begin(), body.end()));
}

struct HttpsCall {
    const char* method;
    std::vector<const char*> accepted;
    Decoding decoding;
    bool rewriteToHttps = true;
    // Borrowed, so the reader must outlive the call to https().
    const HttpUtil::BytesReader* read = nullptr; // decodes a successful reply in place of decode()
};

// Shared path of the https functions. The code starts at 0 and is raised only once the reply is
// known to be usable, so each early return before that reports 0 with a null value.
json https(const HttpsCall& call, const std::string& url, const std::optional<json>& parameter,
    const HeaderLines& extraHeaders, int32_t& responseCode)
{
    responseCode = 0;
    Request request;
    request.method = call.method;
    request.url = call.rewriteToHttps ? toHttps(url) : url;
    request.protocols = call.rewriteToHttps ? "https" : "http,https";
    // libcurl takes 0 as no limit at all, so a wait of 0 or less is raised to 1 ms.
    request.timeoutMillis = std::max<int64_t>(1, gWaitMillis.load());
    setHeader(request.headers, "Content-Type", kJsonContentType);
    for (const auto& [name, value] : extraHeaders) {
        if (!isSafeHeader(name, value)) {
            logFailure(call.method, "a request header holds a line break; the request was not sent");
            return nullptr;
        }
        setHeader(request.headers, name, value);
    }
    // A JSON null means no body; HttpTransfer then sends an empty one for POST and PUT.
    if (parameter && !parameter->is_null()) {
        request.body = serialise(*parameter);
        if (!request.body) {
            logFailure(call.method, "the request body is not valid UTF-8; the request was not sent");
            return nullptr;
        }
    }

    Reply reply = HttpTransfer::perform(request);
    if (reply.code != CURLE_OK) {
        logFailure(call.method, describeFailure(reply, request.timeoutMillis));
        return nullptr;
    }
    if (reply.status < 200 || reply.status > 299) {
        responseCode = static_cast<int32_t>(reply.status);
        logFailure(call.method, describeFailure(reply, request.timeoutMillis));
        // A JSON error body is handed back together with the real status, so the caller can read
        // the server's error text.
        return decode(reply.body).value_or(nullptr);
    }
    // Must come before the content type check: an empty reply often has no type and would
    // otherwise be refused.
    if (reply.body.empty()) {
        responseCode = 200;
        return nullptr;
    }
    if (!accepts(call.accepted, reply.contentType)) {
        logFailure(call.method, "a successful reply of an unexpected content type");
        return nullptr;
    }
    auto decoded = call.read ? (*call.read)(reply.body) : decode(reply.body);
    if (!decoded) {
        logFailure(call.method, "a successful reply that is not JSON");
        if (call.decoding == Decoding::AfterRead)
            responseCode = 200;
        return nullptr;
    }
    responseCode = 200;
    return std::move(*decoded);
}

struct HttpCall {
    const char* method;
    Leftover leftover;
};

// Shared path of the http functions. Unlike https(), it passes on the status as received, 201 or
// 404 alike, and decodes the body whatever the status. The code stays 0 when the request was not
// sent or the transfer failed.
json http(const HttpCall& call, const std::string& url, const HttpUtil::Headers& headers,
    std::optional<std::string> body, const HeaderLines& ownHeaders, const HeaderLines& trailingHeaders,
    int32_t& responseCode)
{
    responseCode = 0;
    Request request;
    request.method = call.method;
    request.url = url;
    request.protocols = "http,https";
    request.timeoutMillis = std::max<int64_t>(1, gTransferLimitMillis.load());
    request.freshConnection = true;
    request.body = std::move(body);
    // Order sets precedence, as setHeader lets the later value win: a caller's header replaces the
    // function's own, such as Content-Type, and the trailing ones replace the caller's.
    HeaderLines lines = ownHeaders;
    for (const auto& dictionary : headers) {
        for (const auto& [name, value] : dictionary)
            lines.emplace_back(name, value);
    }
    lines.insert(lines.end(), trailingHeaders.begin(), trailingHeaders.end());
    for (const auto& [name, value] : lines) {
        if (!isSafeHeader(name, value)) {
            logFailure(call.method, "a request header holds a line break; the request was not sent");
            return nullptr;
        }
        setHeader(request.headers, name, value);
    }

    Reply reply = HttpTransfer::perform(request);
    if (reply.code != CURLE_OK) {
        logFailure(call.method, describeFailure(reply, request.timeoutMillis));
        return nullptr;
    }
    responseCode = static_cast<int32_t>(reply.status);
    if (reply.status < 200 || reply.status > 299)
        logFailure(call.method, describeFailure(reply, request.timeoutMillis));
    // 204 carries no body by definition, so it yields an empty object instead of the leftover
    // form.
    if (reply.status == 204)
        return json::object();
    // An array is not enough here. For the body [1,2], httpGet returns null and httpPost returns
    // {"responseString":"[1,2]"}.
    if (auto decoded = decode(reply.body); decoded && decoded->is_object()) {
        stripNulls(*decoded);
        return std::move(*decoded);
    }
    switch (call.leftover) {
    case Leftover::RawBytes:
        return bytesOf(reply.body);
    case Leftover::ResponseString:
        // Text that is empty or not UTF-8 comes back as bytes instead, so callers must be ready
        // for both shapes.
        if (!reply.body.empty() && isUtf8(reply.body))
            return json { { "responseString", reply.body } };
        return bytesOf(reply.body);
    case Leftover::RawData:
        return json { { "rawData", bytesOf(reply.body) } };
    case Leftover::Nothing:
        break;
    }
    return nullptr;
}

// The bytes under kRawDataPostBody, else the parameter as JSON; none when there is neither.
std::optional<std::optional<std::string>> bodyOf(const json& parameter)
{
    // The outer optional says whether a body could be made, the inner one whether there is any.
    // Raw bytes or a raw string go out unchanged and the other members are ignored; a raw entry of
    // another type is serialised with the rest.
    if (parameter.is_object()) {
        auto raw = parameter.find(HttpUtil::kRawDataPostBody);
        if (raw != parameter.end()) {
            if (raw->is_binary())
                return std::optional<std::string>(std::string(raw->get_binary().begin(), raw->get_binary().end()));
            if (raw->is_string())
                return std::optional<std::string>(raw->get<std::string>());
        }
    }
    if (parameter.is_null())
        return std::optional<std::string>();
    auto text = serialise(parameter);
    if (!text)
        return std::nullopt;
    return std::optional<std::string>(std::move(text));
}

json httpWithParameter(const HttpCall& call, const std::string& url, const HttpUtil::Headers& headers,
    const json& parameter, int32_t& responseCode)
{
    responseCode = 0;
    auto body = bodyOf(parameter);
    if (!body) {
        logFailure(call.method, "the request body is not valid UTF-8; the request was not sent");
        return nullptr;
    }
    // JSON is only the default type: a caller that posts raw bytes can name its own in the
    // headers.
    return http(call, url, headers, std::move(*body), { { "Content-Type", kJsonContentType } }, {}, responseCode);
}

// Never destroyed: requests on the global queues may still be running while the process
// exits and its statics go.
using TypeList = const std::vector<const char*>;
// The lists widen by method: DELETE takes the JSON types, GET and PUT also text/html, POST also
// text/plain. Passing this check is not enough, as the body must still decode.
TypeList& kJsonTypes = *new TypeList { "application/json", "text/json", "text/javascript" };
TypeList& kJsonOrHtml = *new TypeList { "application/json", "text/json", "text/javascript", "text/html" };
TypeList& kPostTypes = *new TypeList { "application/json", "text/json", "text/javascript", "text/html", "text/plain" };

} // namespace

// Returns the body undecoded and without a content type check. An empty body with code 200 is a
// success and differs from none, which means a failed transfer or a status outside 2xx; that
// status is still reported.
std::optional<std::string> HttpUtil::httpsGetData(const std::string& url, int32_t& responseCode)
{
    responseCode = 0;
    Request request;
    request.url = toHttps(url);
    request.timeoutMillis = std::max<int64_t>(1, gWaitMillis.load());
    Reply reply = HttpTransfer::perform(request);
    if (reply.code != CURLE_OK) {
        logFailure("GET", describeFailure(reply, request.timeoutMillis));
        return std::nullopt;
    }
    if (reply.status < 200 || reply.status > 299) {
        responseCode = static_cast<int32_t>(reply.status);
        logFailure("GET", describeFailure(reply, request.timeoutMillis));
        return std::nullopt;
    }
    responseCode = 200;
    return std::move(reply.body);
}

// The headers and the parameter are not sent; what the server needs must be in the URL.
json HttpUtil::httpsGet(const std::string& url, const Headers&, const json&, int32_t& responseCode)
{
    return https({ "GET", kJsonOrHtml, Decoding::AsReceived }, url, std::nullopt, {}, responseCode);
}

json HttpUtil::httpsGetBytes(const std::string& url, const BytesReader& read, int32_t& responseCode)
{
    // The address of the caller's reader is enough, because https() finishes before this function
    // returns.
    return https({ "GET", kJsonOrHtml, Decoding::AsReceived, true, &read }, url, std::nullopt, {}, responseCode);
}

json HttpUtil::httpsPost(const std::string& url, const Headers&, const json& parameter, int32_t& responseCode)
{
    return https({ "POST", kPostTypes, Decoding::AsReceived }, url, parameter, {}, responseCode);
}

json HttpUtil::httpsPut(const std::string& url, const Headers&, const json& parameter, int32_t& responseCode)
{
    return https({ "PUT", kJsonOrHtml, Decoding::AfterRead }, url, parameter, {}, responseCode);
}

json HttpUtil::httpsDelete(const std::string& url, const Headers&, const json&, int32_t& responseCode)
{
    return https({ "DELETE", kJsonTypes, Decoding::AsReceived }, url, std::nullopt, {}, responseCode);
}

// Keeps the URL's scheme, so plain http is possible. Of the headers only the last value visited is
// sent, always under the name Cookie: {"a":"x"} followed by {"b":"y"} sends "Cookie: y".
json HttpUtil::httpsWhiteGet(const std::string& url, const Headers& headers, const json&, int32_t& responseCode)
{
    HeaderLines cookie;
    for (const auto& dictionary : headers) {
        for (const auto& entry : dictionary)
            cookie.assign(1, { "Cookie", entry.second });
    }
    return https({ "GET", kJsonOrHtml, Decoding::AfterRead, false }, url, std::nullopt, cookie, responseCode);
}

// Goes through the http family, so the longer transfer limit applies and the code is the server's
// real status.
json HttpUtil::httpsPostMultipart(
    const std::string& url, const Headers& headers, const Parts& parts, int32_t& responseCode)
{
    return httpPostMultipart(url, headers, parts, responseCode);
}

json HttpUtil::httpPostMultipart(
    const std::string& url, const Headers& headers, const Parts& parts, int32_t& responseCode)
{
    responseCode = 0;
    const std::string boundary = kBoundary;
    const std::string delimiter = "\r\n--" + boundary;
    std::string body;
    for (const auto& [name, bytes] : parts) {
        // A name that ends its quotes, or bytes that hold the delimiter, would cut the form
        // short on the server: such an upload is refused instead of sent damaged.
        if (name.find_first_of("\"\r\n") != std::string::npos) {
            logFailure("POST", "a part name holds a quote or a line break; the upload was not sent");
            return nullptr;
        }
        // The delimiter begins with a line break, and the one before the part's bytes is already
        // written by the part's header. Bytes that start with the boundary line are therefore
        // tested without it, and the rest of the bytes with it.
        if (bytes.rfind(delimiter.substr(2), 0) == 0 || bytes.find(delimiter) != std::string::npos) {
            logFailure("POST", "a part holds the form's boundary; the upload was not sent");
            return nullptr;
        }
        body += "--" + boundary + "\r\n";
        // All parts share the field name "file"; the part's own name is sent as the filename.
        body += "Content-Disposition:form-data;name=\"file\";filename=\"" + name + "\"\r\n";
        body += "\r\n";
        body += bytes;
        body += "\r\n";
    }
    // The two extra dashes end the form. With no parts the body is this line alone.
    body += "--" + boundary + "--\r\n";
    return http({ "POST", Leftover::RawBytes }, url, headers, std::move(body),
        { { "Content-Type", "multipart/form-data;boundary=" + boundary } },
        { { "Connection", "Keep-Alive" }, { "Charset", "UTF-8" } }, responseCode);
}

json HttpUtil::httpPost(const std::string& url, const Headers& headers, const json& parameter, int32_t& responseCode)
{
    return httpWithParameter({ "POST", Leftover::ResponseString }, url, headers, parameter, responseCode);
}

json HttpUtil::httpPut(const std::string& url, const Headers& headers, const json& parameter, int32_t& responseCode)
{
    return httpWithParameter({ "PUT", Leftover::RawData }, url, headers, parameter, responseCode);
}

// A parameter that is not null travels as the body of the GET, not in the query. A reply that is
// no JSON object gives null, with the status still set.
json HttpUtil::httpGet(const std::string& url, const Headers& headers, const json& parameter, int32_t& responseCode)
{
    return httpWithParameter({ "GET", Leftover::Nothing }, url, headers, parameter, responseCode);
}

json HttpUtil::httpDelete(const std::string& url, const Headers& headers, const json& parameter, int32_t& responseCode)
{
    return httpWithParameter({ "DELETE", Leftover::Nothing }, url, headers, parameter, responseCode);
}

// Takes effect from the next request; running ones keep their limit. Fractions below a millisecond
// are cut off: 2.5 is stored as 2500, and 0.0004 as 0, which the requests raise to 1 ms.
void HttpUtil::setWait(double seconds)
{
    gWaitMillis = static_cast<int64_t>(seconds * 1000.0);
}

// Gives the stored value, not the raised one, so it can return 0.
double HttpUtil::wait()
{
    return static_cast<double>(gWaitMillis.load()) / 1000.0;
}

// Stored in the same way as the wait, but read by the http functions and both multipart uploads.
void HttpUtil::setTransferLimit(double seconds)
{
    gTransferLimitMillis = static_cast<int64_t>(seconds * 1000.0);
}

double HttpUtil::transferLimit()
{
    return static_cast<double>(gTransferLimitMillis.load()) / 1000.0;
}
