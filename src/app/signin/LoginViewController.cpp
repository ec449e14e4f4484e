#include "app/signin/LoginViewController.h"

#include "platform/ui/ProgressOverlay.h"

#include <algorithm>

LoginViewController::LoginViewController() = default;

LoginViewController::~LoginViewController() = default;

void LoginViewController::splitServer(const std::string& server, std::string& host, std::string& port)
{
    port.clear();
    // The colons inside a bracketed IPv6 literal are no port separator.
    size_t searchFrom = 0;
    if (!server.empty() && server.front() == '[') {
        const size_t close = server.find(']');
        if (close != std::string::npos)
            searchFrom = close;
    }
    const size_t colon = server.rfind(':');
    if (colon != std::string::npos && colon >= searchFrom)
        port = server.substr(colon + 1);
    host = port.empty() ? server : server.substr(0, colon);
}

int32_t LoginViewController::portNumber(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const long value = std::stol(text);
    return value > 65535 ? 0 : static_cast<int32_t>(value);
}

std::string LoginViewController::defaultServerText(const std::string& configured)
{
    std::string text;
    text.reserve(configured.size());
    for (size_t i = 0; i < configured.size(); ++i) {
        if (configured[i] == '\\' && i + 1 < configured.size() && configured[i + 1] == '/')
            continue;
        text += configured[i];
    }
    return text;
}

std::string LoginViewController::loginServer(
    const std::string& managerServer, const std::string& storedServer, const std::string& defaultServer)
{
    if (!managerServer.empty())
        return managerServer;
    if (!storedServer.empty())
        return storedServer;
    return defaultServer;
}

std::string LoginViewController::withoutSpaces(const std::string& text)
{
    std::string result = text;
    result.erase(std::remove(result.begin(), result.end(), ' '), result.end());
    return result;
}

std::optional<LoginViewController::Refusal> LoginViewController::signInRefusal(const SignInInput& input)
{
    if (input.defaultServer.empty() && input.storedServer.empty() && input.managerServer.empty())
        return Refusal::NoServerAtAll;
    if (!input.networkUp)
        return Refusal::NoNetwork;
    if (loginServer(input.managerServer, input.storedServer, input.defaultServer).empty())
        return Refusal::NoServer;
    if (withoutSpaces(input.account).empty() || withoutSpaces(input.password).empty())
        return Refusal::NoAccountOrPassword;
    return std::nullopt;
}

const char* LoginViewController::refusalKey(Refusal refusal)
{
    switch (refusal) {
    case Refusal::NoServerAtAll:
        return "login.alter";
    case Refusal::NoNetwork:
        return "error.webDisconnected";
    case Refusal::NoServer:
        return "login.note.writeServerAddress";
    case Refusal::NoAccountOrPassword:
        return "login.note.writePassWord";
    }
    return "";
}

LoginViewController::Capabilities LoginViewController::readCapabilities(const nlohmann::json& answer)
{
    Capabilities result;
    auto kind = answer.find("appServerType");
    result.appServerType = kind != answer.end() && kind->is_string() && *kind == "KSV" ? "KSV" : "DRB";
    auto features = answer.find("featureControl");
    if (features == answer.end() || !features->is_object())
        return result;
    auto flag = [&](const char* key) {
        auto it = features->find(key);
        return it != features->end() && it->is_boolean() && it->get<bool>();
    };
    result.encryption = flag("passwordEncryptionWithAES");
    result.enableChangePassword = flag("enableChangePassword");
    result.enableConfCtrlInCall = flag("enableConfCtrlInCall");
    return result;
}
