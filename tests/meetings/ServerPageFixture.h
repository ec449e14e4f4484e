#pragma once

#include "meetings/MeetingsScreenFixture.h"

#include "engine/GlobalManager.h"
#include "meetings/ServerPage.h"
#include "zrsdk/ZREngineObj.h"
#include "zrsdk/ZREngineScript.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"

#include <string>
#include <vector>

namespace fenwa::test {

// Account 1001 stored as signed in to a "KSV" server (the emulator) with the mobile pages'
// suffix, the engine signed in with a token of the test's choice, English first, and no
// newer application version on offer.
class ServerPageFixture : public MeetingsScreenFixture {
protected:
    void SetUp() override
    {
        MeetingsScreenFixture::SetUp();
        foundation::Bundle::main().setPreferredLanguages({ "en-US" });
        server->script("GET", "/api/rest/v2.0/latestAppVersion", { 404, R"({"errorCode":4004})" });
        storeAccount("KSV", "/mobile/#/");
        engineToken("tok-1");
    }
    void TearDown() override
    {
        foundation::Bundle::main().resetPreferredLanguages();
        ui::Application::shared().reset();
        MeetingsScreenFixture::TearDown();
    }

    static void storeAccount(const std::string& kind, const std::string& suffix, const std::string& host = {})
    {
        auto db = DBManager::sharedInstance();
        auto row = db->loadTableFirstData<LoginInfo>();
        ASSERT_TRUE(row);
        row->setAppServerType(kind);
        row->setUrlSuffixForMobile(suffix);
        if (!host.empty())
            row->setServer(host);
        db->cleanTableData<LoginInfo>();
        db->saveData(*row);
    }
    // The engine's signed-in user with this token, without the call manager hearing of it.
    void engineToken(const std::string& token)
    {
        auto engine = GlobalManager::shareManager()->zrengiObj();
        engine->setAVDelegate({});
        auto user = std::make_shared<ZRUserInfo>();
        user->setUserId(1001);
        user->setToken(token);
        engine->script().onLoginSucceed(user);
        ASSERT_TRUE(pumpUntil([&] {
            auto now = engine->getUserInfo();
            return now && now->token() == token;
        }));
        engine->settle();
        engine->setAVDelegate(GlobalManager::shareManager());
    }

    std::string origin() const { return "https://" + server->address() + "/mobile/"; }
    static ui::SimulatedWebContent& contentOf(const ServerPage& page) { return *ui::SimulatedWebContent::of(*page.wbWebView()); }
    void post(const ServerPage& page, const nlohmann::json& body) { post(page, body, ui::WebFrameInfo::mainFrame(origin())); }
    static void post(const ServerPage& page, const nlohmann::json& body, const ui::WebFrameInfo& frame)
    {
        contentOf(page).postMessage(ServerPage::kHandlerName, body, frame);
        uitest::pump();
    }
    // The page's last load arrived.
    static void finish(const ServerPage& page)
    {
        contentOf(page).finishLoading();
        uitest::pump();
    }
};

} // namespace fenwa::test
