#include "app/signin/LoginVisitorsVC.h"

#include "components/GetConfig.h"
#include "components/TextTools.h"

std::string LoginVisitorsVC::conferenceAddress(
    const std::string& number, const std::string& password, const std::string& server)
{
    std::string address = number;
    if (!password.empty())
        address += "*" + password;
    return address + "@" + server;
}

std::optional<std::string> LoginVisitorsVC::missingFieldMessage(
    const std::string& server, const std::string& number, const std::string& name)
{
    if (server.empty())
        return "login.note.writeServerAddress";
    if (number.empty())
        return "login.note.writeConfNum";
    if (name.empty())
        return "login.note.writeName";
    return std::nullopt;
}

bool LoginVisitorsVC::canJoin(const std::string& server, const std::string& number, const std::string& name)
{
    return !texttools::trimWhitespaceAndNewlines(server).empty() && !texttools::trimWhitespaceAndNewlines(number).empty()
        && !texttools::trimWhitespaceAndNewlines(name).empty();
}

std::string LoginVisitorsVC::defaultServer()
{
    return GetConfig::getInfoPlistAddress("Register_Server");
}
