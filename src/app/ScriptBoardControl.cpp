/*
 * Tells a local test server to report a conference's board started or stopped. open checks the
 * server, the file and the secret in that order, stops at the first refusal with its reason, and
 * alone can build the object, as the constructor is private. setStarted then posts the request and
 * turns the status into text, empty for success.
 */
#include "app/ScriptBoardControl.h"

#include "server/CloudManager.h"
#include "server/HttpUtil.h"

#include <fstream>
#include <sys/stat.h>

namespace {

constexpr size_t kShortestSecret = 16;

bool onThisMachine(const std::string& server)
{
    // Cuts at the last colon because an IPv6 host has colons of its own: "[::1]:8443" gives
    // "[::1]". Text with no colon is kept whole.
    std::string host = server.substr(0, server.rfind(':'));
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

} // namespace

ScriptBoardControl::ScriptBoardControl(std::string server, std::string secret)
    : server_(std::move(server))
    , secret_(std::move(secret))
{
}

std::optional<ScriptBoardControl> ScriptBoardControl::open(
    const std::string& server, const std::filesystem::path& secretFile, std::string& why)
{
    if (server.empty() || !onThisMachine(server)) {
        why = "the control secret goes only to a server on this machine (--server 127.0.0.1:PORT)";
        return std::nullopt;
    }
    struct stat info {};
    if (::stat(secretFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "cannot read the control secret file " + secretFile.string();
        return std::nullopt;
    }
    // One permission bit for the group or others is enough to refuse: mode 0600 passes, 0640 does
    // not.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        why = "the control secret file " + secretFile.string() + " must be readable by its owner only";
        return std::nullopt;
    }
    std::ifstream in(secretFile);
    std::string secret;
    std::getline(in, secret);
    // getline drops the newline but not a carriage return before it, which would otherwise end up
    // in the Authorization header.
    while (!secret.empty() && (secret.back() == '\r' || secret.back() == ' ' || secret.back() == '\t'))
        secret.pop_back();
    // Measured after trimming; an empty file or a failed read leaves an empty secret and ends here
    // too.
    if (secret.size() < kShortestSecret) {
        why = "the control secret must hold at least 16 characters";
        return std::nullopt;
    }
    return ScriptBoardControl(server, std::move(secret));
}

std::string ScriptBoardControl::setStarted(const std::string& conference, bool started) const
{
    int32_t status = 0;
    HttpUtil::httpPost("https://" + server_ + "/control/whiteboard/" + CloudManager::percentEncoded(conference),
        { { { "Authorization", "Bearer " + secret_ } } }, { { "started", started } }, status);
    if (status >= 200 && status <= 299)
        return {};
    const std::string verb = started ? "start" : "stop";
    // The status started at 0, and 0 after the call is taken to mean that no answer came.
    if (status == 0)
        return "the server could not be reached to " + verb + " the board";
    if (status == 401)
        return "the server refused the control secret";
    return "the server did not " + verb + " the board (status " + std::to_string(status) + ")";
}
