#include "app/settings/AboutFenwaVC.h"

#include "components/AppVersionInfo.h"
#include "components/GetConfig.h"
#include "components/Helper.h"
#include "components/PublicUtil.h"
#include "components/ZRUtils.h"
#include "controls/KWAlertView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/AppStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/DelegateRef.h"
#include "server/CloudManager.h"
#include "server/HttpUtil.h"

int AboutFenwaVC::compareVersion(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return static_cast<int>(ZRUtils::compareVersion(a, b));
}

std::vector<AboutFenwaVC::Row> AboutFenwaVC::rows(const std::string& hideUserLicense, const std::string& serverAddress)
{
    std::vector<Row> rows;
    if (hideUserLicense == "NO")
        rows.push_back(Row::Agreement);
    if (!serverAddress.empty())
        rows.push_back(Row::VersionCheck);
    return rows;
}

std::string AboutFenwaVC::updateMessage(const std::string& version, int64_t publishTimeMillis, const std::string& desc)
{
    const std::string day = Helper::formaterDateByConf2((publishTimeMillis / 1000) * 1000);
    return "【新版本号】 " + version + "\n\n" + "【发布日期】 " + day + "\n\n" + "【版本描述】 " + desc + "\n";
}

std::string AboutFenwaVC::getLocalAppVersion()
{
    return ZRUtils::getLocalAppVersion();
}

std::shared_ptr<ui::AlertView> AboutFenwaVC::showNotice(const std::string& title)
{
    auto alert = std::make_shared<ui::AlertView>(title, "");
    alert->show();
    foundation::dispatchMainAfter(2.0, [alert] { dissmissAlert(alert); });
    return alert;
}

void AboutFenwaVC::dissmissAlert(const std::shared_ptr<ui::AlertView>& alert)
{
    if (alert)
        alert->dismiss(0, true);
}

void AboutFenwaVC::checkKSVVersion()
{
    const std::string url = CloudManager::sharedInstance()->urlBaseV2() + "latestAppVersion?appType=iphone";
    ui::DelegateRef<AboutFenwaVC> self(this);
    // Off the main thread: the request may take the transport's whole wait.
    foundation::dispatchGlobal([url, self] {
        int32_t status = 0;
        nlohmann::json reply = HttpUtil::httpsGet(url, {}, nullptr, status);
        foundation::dispatchMain([self, reply = std::move(reply), status] {
            if (auto screen = self.lock())
                screen->handleVersionReply(reply, status);
        });
    });
}

void AboutFenwaVC::handleVersionReply(const nlohmann::json& reply, int32_t status)
{
    if (status < 200 || status > 299)
        return;
    const bool empty = reply.is_null() || (reply.is_object() && reply.empty());
    if (!empty) {
        if (!reply.is_object() || !reply.contains("version") || reply["version"].is_null())
            return;
        const auto& version = reply["version"];
        const std::string server = version.is_string() ? version.get<std::string>() : version.dump();
        if (compareVersion(server, getLocalAppVersion()) == 1) {
            auto info = std::make_shared<AppVersionInfo>();
            auto text = [&](const char* key) {
                return reply.contains(key) && reply[key].is_string() ? reply[key].get<std::string>() : std::string();
            };
            info->setPackageName(text("packageName"));
            info->setDownloadUrl(text("downloadUrl"));
            info->setDesc(text("description"));
            if (reply.contains("publishTime") && reply["publishTime"].is_number())
                info->setPublishTime(reply["publishTime"].get<int64_t>());
            updateVersion(info, server);
        } else {
            showNotice(kLatestTitle);
        }
        return;
    }
    // The App Store look-up is not made here: with no store identifier the notice stands.
    showNotice(kLatestTitle);
}

void AboutFenwaVC::updateVersion(const std::shared_ptr<AppVersionInfo>& info, const std::string& version)
{
    const std::string message = updateMessage(version, info->publishTime(), info->desc());
    KWAlertView::showAlertWithTitleUpdateStyle(PublicUtil::multiLanguageString("appversion.title"), message,
        PublicUtil::multiLanguageString("appversion.btn.stayInCurrentVersion"),
        PublicUtil::multiLanguageString("appversion.btn.experienceNow"), nullptr, [info](bool, int64_t index) {
            if (index != 1)
                return;
            const std::string appleId = GetConfig::getInfoPlistAddress("Apple_ID");
            if (!appleId.empty()) {
                ui::Application::shared().openURL(services::AppStore::pageURL(appleId));
                return;
            }
            // Only a secure download address is opened.
            if (info->downloadUrl().rfind("https://", 0) == 0)
                ui::Application::shared().openURL(info->downloadUrl());
        });
}
