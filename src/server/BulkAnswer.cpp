/*
 * Fetches a URL and lets ModelReader walk the raw bytes, so a long list is never built as one JSON
 * tree. The reader's outcome decides what the reply holds.
 */
#include "server/BulkAnswer.h"

#include "server/HttpUtil.h"

BulkAnswer BulkAnswer::get(const std::string& url, const std::function<void(ModelReader::Value)>& element)
{
    BulkAnswer answer;
    const HttpUtil::BytesReader read = [&](std::string& bytes) -> std::optional<nlohmann::json> {
        size_t count = 0;
        switch (ModelReader::readArray(bytes, [&](ModelReader::Value value) {
            ++count;
            element(value);
        })) {
        case ModelReader::Outcome::Read:
            answer.isList = true;
            answer.size = count;
            // A null value says the bytes were usable; nullopt would mark the answer as unusable.
            return nlohmann::json();
        case ModelReader::Outcome::NotAnArray: {
            // An object (a server's error, say) is decoded as send decodes it.
            nlohmann::json value = nlohmann::json::parse(bytes, nullptr, false);
            if (value.is_discarded() || !value.is_object())
                return std::nullopt;
            return value;
        }
        case ModelReader::Outcome::Malformed:
            break;
        }
        return std::nullopt;
    };
    answer.reply.body = HttpUtil::httpsGetBytes(url, read, answer.reply.status);
    // This request bypasses CloudManager::send, so the calling thread's last status is recorded
    // here.
    CloudManager::setLastReplyStatus(answer.reply.status);
    return answer;
}
