#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ui {
class ProgressOverlay;
}
class Conference;
class KWAlertView;
class SendMessageToWXReq;

// The invitation to a meeting that every sharing screen sends: the link to the meeting's
// page on the signed-in server, the number to dial and the chat web-page message.
class MeetingInvitation {
public:
    // "https://<server>/<page>?id=<confId>", the English page only for "en-CN".
    static std::string shareLink(const std::string& serverAddress, const std::optional<std::string>& language, int64_t confId);
    // The personal room's page: "https://<server>/<page>?userId=<accountId>", same pages.
    static std::string roomLink(const std::string& serverAddress, const std::optional<std::string>& language, int64_t accountId);
    // The number, then "*" and the password when there is one.
    static std::string numberText(const Conference& conference);
    // Start and end are "yyyy-MM-dd HH:mm" texts; the message shows them from the month on.
    static std::string description(const Conference& conference, const std::string& start, const std::string& end);
    // The web-page message to the chat scene, for the signed-in server and language.
    static std::shared_ptr<SendMessageToWXReq> request(
        const Conference& conference, const std::string& start, const std::string& end);
    // A web-page message with the application's thumbnail to the chat scene.
    static std::shared_ptr<SendMessageToWXReq> webpageRequest(
        const std::string& title, const std::string& description, const std::string& link);

    // Sends what the builder makes, as the sharing screens do: without network the notice
    // on the screen's overlay for 3 s, without the chat application the one-button alert
    // (held in lastAlert); nothing is sent in either case. False when nothing was sent.
    static bool send(ui::ProgressOverlay& hud, std::shared_ptr<KWAlertView>& lastAlert,
        const std::function<std::shared_ptr<SendMessageToWXReq>()>& build);
    // The no-network notice: the "wrong_tip.png" picture and the text, hidden after 3 s.
    static void showNoNetworkNotice(ui::ProgressOverlay& hud);

    // The same message from its parts: the description of a number text with or without
    // its start and end.
    static std::string description(
        const std::string& numberText, const std::optional<std::pair<std::string, std::string>>& startAndEnd);
};
