#pragma once

// Takes the network's place in a fuzz target: this definition of HttpTransfer::perform is
// linked instead of the library's, so every request gets the reply the input describes.
// Include it from exactly one source file of a target.
#include "server/HttpTransfer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <mutex>

namespace fenwa::fuzz {

// Read by work that operations leave on the global queues as well.
inline std::mutex scriptedMutex;
inline HttpTransfer::Reply scriptedReply;

inline void script(HttpTransfer::Reply reply)
{
    std::lock_guard lock(scriptedMutex);
    scriptedReply = std::move(reply);
}

// A status, a content type and a transfer result from the first bytes, the body from the rest.
inline HttpTransfer::Reply replyFrom(FuzzedDataProvider& in)
{
    HttpTransfer::Reply reply;
    reply.status = in.PickValueInArray({ 200L, 201L, 204L, 302L, 400L, 401L, 404L, 500L, 503L });
    reply.contentType = in.PickValueInArray<std::string>(
        { "application/json", "application/json;charset=UTF-8", "text/html; charset=utf-8", "text/plain", "" });
    reply.code = in.PickValueInArray(
        { CURLE_OK, CURLE_OK, CURLE_OK, CURLE_OPERATION_TIMEDOUT, CURLE_PEER_FAILED_VERIFICATION });
    reply.body = in.ConsumeRemainingBytesAsString();
    return reply;
}

} // namespace fenwa::fuzz

HttpTransfer::Reply HttpTransfer::perform(const Request&)
{
    std::lock_guard lock(fenwa::fuzz::scriptedMutex);
    return fenwa::fuzz::scriptedReply;
}
