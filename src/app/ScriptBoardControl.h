#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The far end's whiteboard, for a walk against a test server on this machine: the server's
// control route reports a conference's board started or stopped, as the whiteboard server
// does when a peer starts or ends its board. The route admits only the holder of a secret
// that the run command writes to a file for both processes; the secret goes only to a
// loopback address over HTTPS and is never logged.
class ScriptBoardControl {
public:
    // The control of the server at "HOST:PORT" with the secret in the file; none, with the
    // reason in why, when the server is not on this machine or the file cannot serve
    // (unreadable, open to others than its owner, or fewer than 16 characters).
    static std::optional<ScriptBoardControl> open(
        const std::string& server, const std::filesystem::path& secretFile, std::string& why);

    // Empty when the server now reports the conference's board as asked, else why not.
    std::string setStarted(const std::string& conference, bool started) const;

private:
    ScriptBoardControl(std::string server, std::string secret);

    std::string server_;
    std::string secret_;
};
