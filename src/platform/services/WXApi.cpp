/*
 * Works on one process-wide record of the registration, the installed flag and the accepted
 * requests, reached without a lock. Registration supplies the id and link from which the two
 * answer prefixes are built, and sending appends a request once the checks pass. The link builder
 * and the two open handlers share those prefixes and the same path, so an answer built here can be
 * handed back and reaches the delegate as a response.
 */
#include "platform/services/WXApi.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/SendMessageToWXResp.h"

#include <cstdlib>

namespace {

struct Kit {
    bool installed = true;
    std::string appId;
    std::string universalLink;
    std::vector<std::shared_ptr<BaseReq>> sent;
};

Kit& kit()
{
    static Kit* k = new Kit();
    return *k;
}

// The value of a query field; none when the field is missing.
bool queryValue(const std::string& query, const std::string& key, std::string& out)
{
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        std::string part = query.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // Comparing the "=" along with the key keeps "errCodeX=1" from matching "errCode". The
        // first match wins, and the value is returned as it stands, without percent-decoding.
        if (part.compare(0, key.size() + 1, key + "=") == 0) {
            out = part.substr(key.size() + 1);
            return true;
        }
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return false;
}

bool parseCode(const std::string& text, int& code)
{
    // Six characters, sign included, keep the value well inside an int. "-2" gives -2, while "12a"
    // fails below because parsing stops at the "a".
    if (text.empty() || text.size() > 6)
        return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0')
        return false;
    code = static_cast<int>(value);
    return true;
}

// "<prefix>sendmessage/?errCode=<n>" after a prefix the kit owns; false for anything else.
bool deliverAnswer(const std::string& url, const std::string& prefix, WXApiDelegate* delegate)
{
    // The prefix is empty until an application is registered; without this test an empty prefix
    // would match every URL.
    if (prefix.empty() || url.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string rest = url.substr(prefix.size());
    const std::string path = "sendmessage/?";
    if (rest.compare(0, path.size(), path) != 0)
        return false;
    std::string codeText;
    int code = 0;
    if (!queryValue(rest.substr(path.size()), "errCode", codeText) || !parseCode(codeText, code))
        return false;
    // The response lives only for the duration of the call, so a delegate must copy what it wants
    // to keep. Without a delegate the link still counts as handled.
    SendMessageToWXResp resp;
    resp.errCode = code;
    if (delegate)
        delegate->onResp(resp);
    return true;
}

std::string schemePrefix() { return kit().appId.empty() ? std::string() : kit().appId + "://"; }

std::string universalPrefix()
{
    std::string link = kit().universalLink;
    if (link.empty() || kit().appId.empty())
        return {};
    // A link with or without its closing slash gives the same prefix: "L" and "L/" with id "x"
    // both become "L/x/".
    if (link.back() != '/')
        link += '/';
    return link + kit().appId + "/";
}

} // namespace

bool WXApi::registerApp(const std::string& appId, const std::string& universalLink)
{
    // The kit insists on an application id and an https universal link.
    if (appId.empty() || universalLink.compare(0, 8, "https://") != 0)
        return false;
    kit().appId = appId;
    kit().universalLink = universalLink;
    return true;
}

bool WXApi::isWXAppInstalled() { return kit().installed; }

bool WXApi::sendReq(const std::shared_ptr<BaseReq>& req, std::function<void(bool)> completion)
{
    bool ok = req && kit().installed && !kit().appId.empty();
    // Only this request type has its content checked: a text needs to be non-empty, a media
    // request needs a message object. Other request types pass on registration and installation
    // alone.
    if (ok)
        if (auto message = std::dynamic_pointer_cast<SendMessageToWXReq>(req))
            ok = message->bText ? !message->text.empty() : message->message != nullptr;
    if (ok)
        kit().sent.push_back(req);
    if (completion)
        foundation::RunLoop::main().post([completion = std::move(completion), ok] { completion(ok); });
    return ok;
}

bool WXApi::handleOpenURL(const std::string& url, WXApiDelegate* delegate)
{
    return deliverAnswer(url, schemePrefix(), delegate);
}

bool WXApi::handleOpenUniversalLink(const std::string& url, WXApiDelegate* delegate)
{
    return deliverAnswer(url, universalPrefix(), delegate);
}

void WXApi::setWXAppInstalled(bool installed) { kit().installed = installed; }

const std::string& WXApi::registeredAppId() { return kit().appId; }

const std::string& WXApi::registeredUniversalLink() { return kit().universalLink; }

// A reference to the live list, not a snapshot: later sends and a reset show through it.
const std::vector<std::shared_ptr<BaseReq>>& WXApi::sentRequests() { return kit().sent; }

std::string WXApi::responseLink(int errCode, bool universal)
{
    if (kit().sent.empty())
        return {};
    std::string prefix = universal ? universalPrefix() : schemePrefix();
    return prefix.empty() ? std::string() : prefix + "sendmessage/?errCode=" + std::to_string(errCode);
}

// Assigning a fresh record restores the member defaults in place.
void WXApi::resetForTesting() { kit() = Kit(); }
