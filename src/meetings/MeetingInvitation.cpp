/*
 * Composes a meeting invitation, its text and web link, and sends it to WeChat as a web page
 * message. request gathers the title, description and link of a conference and passes them to
 * webpageRequest, which wraps them in the SDK's objects. send checks the network and the WeChat
 * app first and calls the given builder only when both are there. Nothing is stored here: the
 * progress overlay and the last alert belong to the caller.
 */
#include "meetings/MeetingInvitation.h"

#include "components/Conference.h"
#include "components/PublicUtil.h"
#include "controls/KWAlertView.h"
#include "server/CloudManager.h"

#include "platform/foundation/Utf16.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"

namespace {

std::string text(const char* key) { return PublicUtil::multiLanguageString(key); }

// Drops the first five UTF-16 units, the year and its separator: "2024-05-01 09:30" becomes "05-01
// 09:30". Counting units rather than bytes keeps a separator such as 年, three bytes in UTF-8, from
// being cut apart. Text of five units or fewer gives an empty string.
std::string fromMonth(const std::string& dateTime)
{
    const std::u16string wide = foundation::toUtf16(dateTime);
    return wide.size() <= 5 ? std::string() : foundation::fromUtf16(wide.substr(5));
}

std::string pageLink(const std::string& serverAddress, const std::optional<std::string>& language, const char* query)
{
    // Only the exact tag "en-CN" picks the first page. An absent language compares unequal, so it
    // gets the second.
    const char* page = language == std::optional<std::string>("en-CN") ? "entqmeeting.html" : "tqmeeting.html";
    return "https://" + serverAddress + "/" + page + "?" + query;
}

} // namespace

std::string MeetingInvitation::shareLink(
    const std::string& serverAddress, const std::optional<std::string>& language, int64_t confId)
{
    // The temporary query string lives until the end of this statement, and pageLink copies it
    // into its result, so passing c_str() is fine.
    return pageLink(serverAddress, language, ("id=" + std::to_string(confId)).c_str());
}

std::string MeetingInvitation::roomLink(
    const std::string& serverAddress, const std::optional<std::string>& language, int64_t accountId)
{
    // Differs from shareLink only in the query key: the link names an account instead of one
    // conference.
    return pageLink(serverAddress, language, ("userId=" + std::to_string(accountId)).c_str());
}

std::string MeetingInvitation::numberText(const Conference& conference)
{
    // Number 123456 with password 88 reads "123456*88"; with an empty password there is no star.
    std::string number = std::to_string(conference.numericId());
    if (!conference.confPassword().empty())
        number += "*" + conference.confPassword();
    return number;
}

std::string MeetingInvitation::description(const Conference& conference, const std::string& start, const std::string& end)
{
    // A start time of 0 means no times are shown, and the start and end arguments are ignored.
    if (conference.startTime() == 0)
        return description(numberText(conference), std::nullopt);
    return description(numberText(conference), std::make_pair(start, end));
}

// Gives one line with the number, or three lines joined by CRLF: start, end, number. The
// numberText parameter hides the method of the same name here.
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
    // The link carries confId, while the description shows numericId; the two are not
    // interchangeable.
    return webpageRequest(conference.name(), description(conference, start, end),
        shareLink(CloudManager::sharedInstance()->serverAddress(), PublicUtil::getPreferredLanguage(), conference.confId()));
}

std::shared_ptr<SendMessageToWXReq> MeetingInvitation::webpageRequest(
    const std::string& title, const std::string& description, const std::string& link)
{
    auto page = std::make_shared<WXWebpageObject>();
    page->webpageUrl = link;
    auto message = std::make_shared<WXMediaMessage>();
    message->title = title;
    message->description = description;
    message->setThumbImage(ui::Image::named("Icon-167.png"));
    message->mediaObject = page;
    auto request = std::make_shared<SendMessageToWXReq>();
    // False marks the request as a media message, so WeChat reads message and not a plain text.
    // WXSceneSession directs it to a chat.
    request->bText = false;
    request->message = message;
    request->scene = WXSceneSession;
    return request;
}

// The overlay stays in custom view mode afterwards, so a caller reusing it must set the mode it
// needs.
void MeetingInvitation::showNoNetworkNotice(ui::ProgressOverlay& hud)
{
    hud.setMode(ui::ProgressOverlayMode::CustomView);
    hud.setCustomView(std::make_shared<ui::ImageView>(ui::Image::named("wrong_tip.png")));
    hud.setDetailsLabelText(text("error.webDisconnected"));
    hud.show(true);
    hud.hide(true, 3);
}

// True only when a request was built and sendReq accepted it. Offline wins over a missing app:
// only the network notice shows then.
bool MeetingInvitation::send(ui::ProgressOverlay& hud, std::shared_ptr<KWAlertView>& lastAlert,
    const std::function<std::shared_ptr<SendMessageToWXReq>()>& build)
{
    if (PublicUtil::isNetNotLink()) {
        showNoNetworkNotice(hud);
        return false;
    }
    if (!WXApi::isWXAppInstalled()) {
        // The earlier alert is dismissed before its pointer is overwritten; otherwise it could
        // stay up with the caller no longer holding it.
        if (lastAlert)
            lastAlert->dismiss();
        lastAlert = KWAlertView::showAlertWithTitle(std::nullopt, text("conf.wechat.notInstalled"));
        return false;
    }
    auto request = build();
    // A builder may return null to call the send off, which gives false without any notice.
    return request && WXApi::sendReq(request);
}
