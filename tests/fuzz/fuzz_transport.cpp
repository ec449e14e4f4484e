// The transport's decoding of replies, for each member of both call families.
#include "FuzzSupport.h"
#include "ScriptedTransfer.h"

#include "server/HttpUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // The member is drawn before replyFrom, which takes all remaining bytes as the body. Drawn
    // afterwards it would find no data left and come out as 0 each time, leaving only httpsGet
    // tested.
    const int member = in.ConsumeIntegralInRange(0, 9);
    fenwa::fuzz::script(fenwa::fuzz::replyFrom(in));
    const std::string url = "https://fuzz.invalid/api/rest/v2.0/probe";
    const nlohmann::json parameter = { { "k", "v" } };
    int32_t code = -1;
    nlohmann::json result;
    // The range above ends at 9, so the default branch stands for exactly that value and runs
    // httpDelete. A new case needs a wider range as well, or it is never reached. The cases
    // without a body pass a null parameter, the others a small object or one file part.
    switch (member) {
    case 0: result = HttpUtil::httpsGet(url, {}, nullptr, code); break;
    case 1: result = HttpUtil::httpsPost(url, {}, parameter, code); break;
    case 2: result = HttpUtil::httpsPut(url, {}, parameter, code); break;
    case 3: result = HttpUtil::httpsDelete(url, {}, nullptr, code); break;
    case 4: result = HttpUtil::httpsWhiteGet(url, { { { "Cookie", "jwt=x" } } }, nullptr, code); break;
    case 5: result = HttpUtil::httpsPostMultipart(url, {}, { { "a.jpg", "bytes" } }, code); break;
    case 6: result = HttpUtil::httpPost(url, {}, parameter, code); break;
    case 7: result = HttpUtil::httpPut(url, {}, parameter, code); break;
    case 8: result = HttpUtil::httpGet(url, {}, nullptr, code); break;
    default: result = HttpUtil::httpDelete(url, {}, nullptr, code); break;
    }
    (void)result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
