#pragma once

#include <optional>
#include <string>

// The visitor join: a server, a meeting number, a display name and an optional password,
// turned into an anonymous registration and a visitor call.
class LoginVisitorsVC {
public:
    // The number, "*" and the password when one was typed, then "@" and the server
    // (already completed with the default domain suffix).
    static std::string conferenceAddress(const std::string& number, const std::string& password, const std::string& server);
    // The localisation key of the first missing field (server, number, name, in that
    // order), each already trimmed; none when all are there.
    static std::optional<std::string> missingFieldMessage(
        const std::string& server, const std::string& number, const std::string& name);
    // The join button is enabled only when the server, number and name are all present.
    static bool canJoin(const std::string& server, const std::string& number, const std::string& name);
    // "Register_Server" with every "\/" read as "/"; empty when not configured.
    static std::string defaultServer();
};
