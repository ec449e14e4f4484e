/*
 * Finds the name and picture behind a number with one GET request. start reads the sign-in on the
 * caller's thread, builds the URL with address, and sends the request from a background queue.
 * interpret then turns the JSON into a Result, which goes to the completion on the main queue. The
 * server kind decides both the URL and the expected shape of the answer.
 */
#include "meetings/PeerLookup.h"

#include "components/LoginInfo.h"
#include "components/QNLogWrapper.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"
#include "platform/foundation/Dispatch.h"

namespace {

constexpr const char* kKSV = "KSV";

std::string textOf(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

PeerLookup::Result userResult(const std::string& server, const std::string& number, const nlohmann::json& user)
{
    PeerLookup::Result result;
    result.kind = PeerLookup::Result::Kind::User;
    result.name = textOf(user, "displayName");
    if (result.name.empty())
        result.name = number;
    // The path follows the server name directly with no separator added, so "/img/7.png" works
    // because it brings its own slash.
    const std::string image = textOf(user, "imageURL");
    if (!image.empty())
        result.avatarUrl = "https://" + server + image;
    return result;
}

} // namespace

std::string PeerLookup::address(bool ksv, const std::string& restBase, const std::string& token, const std::string& number)
{
    // Without a "*" find gives npos and substr keeps the whole number; "8001234*99" becomes
    // "8001234".
    const std::string meeting = number.substr(0, number.find('*'));
    if (ksv)
        return restBase + "users/sipNumber/" + CloudManager::percentEncoded(meeting)
            + "?token=" + CloudManager::percentEncoded(token);
    return restBase + "users?token=" + CloudManager::percentEncoded(token)
        + "&userName=" + CloudManager::percentEncoded(meeting);
}

std::optional<PeerLookup::Result> PeerLookup::interpret(
    bool ksv, const std::string& server, const std::string& number, const nlohmann::json& answer)
{
    // Null and {} count as empty for both server kinds. An empty array is NoUser for the
    // array-based kind, but a wrong shape, and so no result, for "KSV".
    const bool empty = answer.is_null() || (answer.is_object() && answer.empty());
    if (ksv) {
        if (empty)
            return Result { Result::Kind::NoAnswer, number, std::nullopt };
        if (!answer.is_object())
            return std::nullopt;
        return userResult(server, number, answer);
    }
    if (empty || (answer.is_array() && answer.empty()))
        return Result { Result::Kind::NoUser, number, std::nullopt };
    if (!answer.is_array() || !answer.front().is_object())
        return std::nullopt;
    return userResult(server, number, answer.front());
}

void PeerLookup::start(const std::string& number, Completion completion)
{
    auto cloud = CloudManager::sharedInstance();
    auto info = cloud->currentLoginInfo();
    const bool ksv = info && info->appServerType() == kKSV;
    const std::string token = info ? info->token() : std::string();
    const std::string server = info ? info->server() : std::string();
    const std::string url = address(ksv, cloud->urlBaseV2(), token, number);
    // Captures copies only, so a change of sign-in during the request does not affect it.
    foundation::dispatchGlobal([url, ksv, server, number, completion = std::move(completion)] {
        int32_t status = 0;
        const nlohmann::json answer = HttpUtil::httpsGet(url, {}, nullptr, status);
        // A bad status and an answer of the wrong shape end the same way: one log line and no call
        // of the completion.
        auto result = status >= 200 && status <= 299 ? interpret(ksv, server, number, answer) : std::nullopt;
        if (!result) {
            QNLogWrapper::logInfo("请求失败");
            return;
        }
        QNLogWrapper::logInfo("请求成功");
        foundation::dispatchMain([completion, result = *result] {
            if (completion)
                completion(result);
        });
    });
}
