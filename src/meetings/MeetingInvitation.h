#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Conference;
class SendMessageToWXReq;

// The invitation to a meeting that every sharing screen sends: the link to the meeting's
// page on the signed-in server, the number to dial and the chat web-page message.
class MeetingInvitation {
public:
    // "https://<server>/<page>?id=<confId>", the English page only for "en-CN".
    static std::string shareLink(const std::string& serverAddress, const std::optional<std::string>& language, int64_t confId);
    // The number, then "*" and the password when there is one.
    static std::string numberText(const Conference& conference);
    // Start and end are "yyyy-MM-dd HH:mm" texts; the message shows them from the month on.
    static std::string description(const Conference& conference, const std::string& start, const std::string& end);
    // The web-page message to the chat scene, for the signed-in server and language.
    static std::shared_ptr<SendMessageToWXReq> request(
        const Conference& conference, const std::string& start, const std::string& end);
};
