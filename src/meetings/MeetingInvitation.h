#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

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

    // The same message from its parts: the description of a number text with or without
    // its start and end, and the web-page message with its title and page address.
    static std::string description(
        const std::string& numberText, const std::optional<std::pair<std::string, std::string>>& startAndEnd);
    static std::shared_ptr<SendMessageToWXReq> webpageRequest(
        const std::string& title, const std::string& description, const std::string& pageUrl);
};
