#include "server/HttpTransfer.h"

#include "platform/foundation/TrustStore.h"

#include <algorithm>
#include <mutex>

namespace {

using Reply = HttpTransfer::Reply;

struct Receiving {
    Reply* reply;
    CURL* curl;
};

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    auto& receiving = *static_cast<Receiving*>(user);
    Reply* reply = receiving.reply;
    size_t bytes = size * count;
    if (reply->body.size() + bytes > HttpTransfer::kMaxReplyBytes) {
        reply->tooLarge = true;
        return 0; // aborts the transfer
    }
    // A large answer gets its announced size at once: grown by doubling, it would hold
    // twice its size while it is copied, and keep the room it doubled to.
    curl_off_t length = -1;
    if (reply->body.empty()
        && curl_easy_getinfo(receiving.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
        reply->body.reserve(std::min<size_t>(static_cast<size_t>(length), HttpTransfer::kMaxReplyBytes));
    reply->body.append(data, bytes);
    return bytes;
}

// One handle per thread: its connection and TLS-session caches outlive the single call.
struct ThreadHandle {
    CURL* handle = nullptr;
    ThreadHandle()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        handle = curl_easy_init();
    }
    ~ThreadHandle() { curl_easy_cleanup(handle); }
};

} // namespace

HttpTransfer::Reply HttpTransfer::perform(const Request& request)
{
    thread_local ThreadHandle thread;
    Reply reply;
    CURL* curl = thread.handle;
    if (!curl) {
        reply.code = CURLE_FAILED_INIT;
        return reply;
    }
    // libcurl reads "https:///api/..." (no server address set) as the host "api" and looks it
    // up, which can hang on the resolver: a URL without a host fails at once.
    const size_t authority = request.url.find("://");
    if (authority == std::string::npos || authority + 3 >= request.url.size() || request.url[authority + 3] == '/') {
        reply.code = CURLE_URL_MALFORMAT;
        return reply;
    }
    curl_easy_reset(curl);

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.protocols);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    std::string caFile = foundation::TrustStore::caFile();
    if (!caFile.empty()) {
        // Only the given authority, not the system store beside it.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMillis));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    if (request.freshConnection) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }

    std::string method = request.method;
    bool sendsBody = request.body || method == "POST" || method == "PUT"; // an empty one: "Content-Length: 0"
    if (method == "POST")
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
    else if (method != "GET" || sendsBody)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method);
    if (sendsBody) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
        curl_easy_setopt(
            curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.body->size() : 0));
    }

    curl_slist* lines = nullptr;
    for (const auto& [name, value] : request.headers)
        lines = curl_slist_append(lines, (name + ": " + value).c_str());
    lines = curl_slist_append(lines, "Expect:"); // no 100-continue round trip before large bodies
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    Receiving receiving { &reply, curl };
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiving);

    reply.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    char* type = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        reply.contentType = type;
    curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &reply.verifyResult);

    // Nothing of this request may stay pointed to by the kept handle.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(lines);
    return reply;
}
