#include "meetings/MeetingInvitation.h"

#include "components/Conference.h"
#include "components/PublicUtil.h"
#include "server/CloudManager.h"

#include "platform/foundation/Utf16.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/ui/Image.h"

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

std::string fromMonth(const std::string& dateTime)
{
    const std::u16string wide = foundation::toUtf16(dateTime);
    return wide.size() <= 5 ? std::string() : foundation::fromUtf16(wide.substr(5));
}

} // namespace

std::string MeetingInvitation::shareLink(
    const std::string& serverAddress, const std::optional<std::string>& language, int64_t confId)
{
    const char* page = language == std::optional<std::string>("en-CN") ? "entqmeeting.html" : "tqmeeting.html";
    return "https://" + serverAddress + "/" + page + "?id=" + std::to_string(confId);
}

std::string MeetingInvitation::numberText(const Conference& conference)
{
    std::string number = std::to_string(conference.numericId());
    if (!conference.confPassword().empty())
        number += "*" + conference.confPassword();
    return number;
}

std::string MeetingInvitation::description(const Conference& conference, const std::string& start, const std::string& end)
{
    if (conference.startTime() == 0)
        return description(numberText(conference), std::nullopt);
    return description(numberText(conference), std::make_pair(start, end));
}

std::string MeetingInvitation::description(
    const std::string& numberText, const std::optional<std::pair<std::string, std::string>>& startAndEnd)
{
    const std::string meetingId = text("conf.wechat.shared.meetingId") + " " + numberText;
    if (!startAndEnd)
        return meetingId;
    return text("conf.wechat.shared.start") + " " + fromMonth(startAndEnd->first) + "\r\n" + text("conf.wechat.shared.end")
        + " " + fromMonth(startAndEnd->second) + "\r\n" + meetingId;
}

std::shared_ptr<SendMessageToWXReq> MeetingInvitation::request(
    const Conference& conference, const std::string& start, const std::string& end)
{
    return webpageRequest(conference.name(), description(conference, start, end),
        shareLink(CloudManager::sharedInstance()->serverAddress(), PublicUtil::getPreferredLanguage(), conference.confId()));
}

std::shared_ptr<SendMessageToWXReq> MeetingInvitation::webpageRequest(
    const std::string& title, const std::string& description, const std::string& pageUrl)
{
    auto page = std::make_shared<WXWebpageObject>();
    page->webpageUrl = pageUrl;
    auto message = std::make_shared<WXMediaMessage>();
    message->title = title;
    message->description = description;
    message->setThumbImage(ui::Image::named("Icon-167.png"));
    message->mediaObject = page;
    auto request = std::make_shared<SendMessageToWXReq>();
    request->bText = false;
    request->message = message;
    request->scene = WXSceneSession;
    return request;
}
