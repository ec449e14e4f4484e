/*
 * Sends one blocking HTTPS request through libcurl and turns the outcome into a Response. send()
 * sets up a fresh handle, picks the root certificates, attaches a JSON body or a form, and
 * performs the transfer, while writeBody() gathers the answer into the Response under a size
 * limit. A failed transfer leaves status 0, an empty body and a reason in words; an HTTP status
 * such as 404 is an answer like any other, with error left empty.
 */
#include "zrsdk/ZRHttpClient.h"

#include "platform/foundation/TrustStore.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <mutex>

namespace {

// Carries the target and its limit through libcurl's untyped user pointer; body is borrowed from
// the Response in send().
struct Sink {
    std::string* body;
    size_t maxBytes;
    bool overflow = false;
};

// Called once per chunk, so the limit is tested against the running total before anything is
// added. With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 stops the
// transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->body->size() + n > sink->maxBytes) {
        sink->overflow = true;
        return 0; // makes libcurl stop with a write error
    }
    sink->body->append(data, n);
    return n;
}

// Why a request got no answer, in words for a person and without the address.
std::string reasonOf(CURLcode result, long verifyResult)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "the server's name is not known";
    case CURLE_COULDNT_CONNECT:
        return "the connection was refused";
    case CURLE_OPERATION_TIMEDOUT:
        return "no answer in time";
    case CURLE_PEER_FAILED_VERIFICATION:
        // libcurl checks the name before it reads the chain's result, which then stays
        // unset or "unspecified".
        return verifyResult == X509_V_OK || verifyResult == X509_V_ERR_UNSPECIFIED
                || verifyResult == X509_V_ERR_HOSTNAME_MISMATCH || verifyResult == X509_V_ERR_IP_ADDRESS_MISMATCH
            ? "the server's certificate does not name the server"
            : "the server's certificate is not trusted";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return "the secure connection failed";
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return "the connection broke off";
    default:
        return "the request failed";
    }
}

// The global set-up must come before the first handle, and call_once makes threads that send at
// the same time wait for it.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

ZRHttpClient::Response ZRHttpClient::send(const Request& request)
{
    initCurlOnce();
    Response response;
    // The handle is released on each return path, the early ones included.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.error = "cannot start a request";
        return response;
    }
    CURL* c = curl.get();
    Sink sink { &response.body, request.maxBytes };

    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect comes back to the caller as its own 3xx status.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // VERIFYPEER checks the chain and VERIFYHOST at 2 checks the name; both are needed, as a valid
    // chain alone doesn't tie the certificate to this host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // An unset caFile means "use the default", while a set but empty one means "trust nothing", so
    // this test must come before the two are merged below.
    if (request.caFile && request.caFile->empty()) {
        // No authority to check the server against: no connection, never an unchecked one.
        response.error = "no root certificate to verify the server";
        return response;
    }
    std::string ca = request.caFile ? *request.caFile : foundation::TrustStore::caFile();
    if (!ca.empty()) {
        // Only the configured authority: the system's folder of roots is left out too.
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // 2.5 s becomes 2500 ms. Connecting has the same limit as the whole request, so it may use up
    // all of it.
    long timeoutMs = static_cast<long>(request.timeoutSeconds * 1000.0);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    if (!request.userAgent.empty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: application/json");
    if (request.hasBody) {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // libcurl keeps this pointer without copying, so the request must outlive the transfer.
        // The explicit size lets the body hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.jsonBody.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.jsonBody.size()));
    }
    // Declared after the handle, so it is freed before it, and it stays alive during the transfer
    // that reads it.
    std::unique_ptr<curl_mime, decltype(&curl_mime_free)> form(nullptr, &curl_mime_free);
    if (!request.fileField.empty()) {
        form.reset(curl_mime_init(c));
        curl_mimepart* part = curl_mime_addpart(form.get());
        curl_mime_name(part, request.fileField.c_str());
        curl_mime_filename(part, request.fileName.c_str());
        if (!request.fileType.empty())
            curl_mime_type(part, request.fileType.c_str());
        curl_mime_data(part, request.fileBytes.data(), request.fileBytes.size());
        // Set after the JSON body, so the form replaces it when both are given.
        curl_easy_setopt(c, CURLOPT_MIMEPOST, form.get());
    }
    // Changes just the method word; what is sent still follows from the body options above.
    if (request.method != "GET")
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    CURLcode result = curl_easy_perform(c);
    // The handle refers to this list during the transfer, so it can be freed only now.
    curl_slist_free_all(headers);
    if (result != CURLE_OK) {
        long verify = 0;
        curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verify);
        // Overflow is tested first, because libcurl reports it as a plain write error, which
        // reasonOf() would call "the request failed".
        response.error = sink.overflow ? "the answer is too large" : reasonOf(result, verify);
        response.body.clear();
        return response;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

// Works byte by byte: a space (0x20) becomes %20, and a two-byte UTF-8 letter C3 A9 becomes
// %C3%A9. The unsigned type keeps bytes above 127 from giving a negative index into hex.
std::string ZRHttpClient::escape(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char ch : text) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.'
            || ch == '_' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}
