/*
 * Drives the about, agreement, invitation and sign-in settings screens through the fixture's
 * navigation and checks what comes out: label texts, alerts, opened URLs, sent WeChat requests and
 * layer geometry. Most of the behaviour hangs on bundle overrides, so the tests set those first
 * and then build and show a fresh screen. The store tests also run a local emulator, whose answers
 * arrive through background work and the main loop, so they settle before asserting. The server
 * client, the WeChat API and the trust store are shared by the whole process, and the fixture
 * therefore resets them around the tests.
 */
#include "app/ShellScreenFixture.h"

#include "app/settings/AboutFenwaCell.h"
#include "app/settings/AboutFenwaVC.h"
#include "app/settings/InviteFriendVC.h"
#include "app/settings/ServiceWebVC.h"
#include "app/signin/LoginSettingCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/TrustStore.h"
#include "platform/services/AppStore.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "server/CloudManager.h"
#include "server/Emulator.h"

#include <cstdlib>
#include <ctime>

namespace {

class AboutScreensTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        CloudManager::sharedInstance()->resetForTesting();
        WXApi::resetForTesting();
    }
    // Waits until no background work is pending before stopping the emulator, so that no request
    // is left talking to a closed server. The CA file is a process-wide setting and is cleared
    // too, or later tests would go on using this emulator's certificate. The base tear-down comes
    // last because the steps above still need its environment.
    void TearDown() override
    {
        CloudManager::sharedInstance()->resetForTesting();
        WXApi::resetForTesting();
        if (server) {
            uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
            server->stop();
            foundation::TrustStore::setCAFile("");
        }
        ShellScreenFixture::TearDown();
    }
    // Optional: only the tests that look something up over the network call it. The trust store
    // gets the emulator's own CA file so that the https requests to its address pass certificate
    // checking.
    void startServer()
    {
        server = std::make_unique<emulator::Emulator>();
        server->start();
        foundation::TrustStore::setCAFile(server->caFile());
    }
    // A finished background task can post to the main loop, and the handler there can start
    // another task. Each round drains the first and then runs the second, so three rounds cover a
    // chain of up to three such hops; a longer chain would need a higher count.
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
            uitest::pump();
        }
    }
    // Reads the labels through the table itself, so the row count and the cells are both put to
    // the test. A missing cell or one of another class becomes "(none)", which shows up in the
    // comparison instead of crashing on a null pointer.
    static std::vector<std::string> rowTexts(AboutFenwaVC& about)
    {
        std::vector<std::string> texts;
        auto& table = *about.mainTableView();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<AboutFenwaCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
            texts.push_back(cell ? cell->nameLab()->text() : "(none)");
        }
        return texts;
    }
    // Visibility is checked as well as the title, so an alert that has been dismissed but can
    // still be found does not count.
    static bool visibleAlertWithTitle(const std::string& title)
    {
        for (const auto& alert : uitest::findAllByClass<ui::AlertView>())
            if (alert->isVisible() && alert->title() == title)
                return true;
        return false;
    }
    // Null unless startServer ran; TearDown relies on that to skip the network clean-up.
    std::unique_ptr<emulator::Emulator> server;
};

TEST_F(AboutScreensTest, TheAboutScreenShowsNameVersionNoticeAndTheRowsTheConfigurationAllows)
{
    // The licence row shows only for "NO": a null setting gives the same rows as "YES". The update
    // row depends on the server address alone and goes when that is empty, so the last case has no
    // rows at all.
    const struct {
        nlohmann::json hide;
        std::string server;
        std::vector<std::string> rows;
    } cases[] = {
        { nullptr, "meet.example.org", { "Check for updates" } },
        { "YES", "meet.example.org", { "Check for updates" } },
        { "NO", "", { "Licence and service agreement" } },
        { "NO", "meet.example.org", { "Licence and service agreement", "Check for updates" } },
        { "YES", "", {} },
    };
    for (const auto& c : cases) {
        foundation::Bundle::main().setInfoOverrides({ { "HideUserLicense", c.hide }, { "FakeVersionNumber", "V 2.0 (7)" } });
        CloudManager::sharedInstance()->setServerAddress(c.server);
        auto about = std::make_shared<AboutFenwaVC>();
        show(about);
        EXPECT_EQ(rowTexts(*about), c.rows) << c.hide.dump() << " " << c.server;
    }
    // The loop's last screen is still on top. It is the one without rows, so the name, version and
    // notice are seen not to depend on the table.
    auto about = std::dynamic_pointer_cast<AboutFenwaVC>(navigation->topViewController()->sharedController());
    EXPECT_EQ(about->title(), "About");
    ASSERT_TRUE(about->appNameLb() && about->versionText());
    EXPECT_EQ(about->appNameLb()->text(), "Fenwa");
    EXPECT_EQ(about->versionText()->text(), "V 2.0 (7)");
    const auto& notice = *about->noticeLabel();
    EXPECT_EQ(notice.text(), "Copyright © 2026 Fenwa. All rights reserved.");
    const ui::Rect frame = notice.frame();
    const ui::Rect bounds = about->view()->bounds();
    // The notice keeps a fixed width of 290, is centred, and ends 15 above the bottom edge. On a
    // view 375 wide its left edge is at (375 - 290) / 2 = 42.5.
    EXPECT_DOUBLE_EQ(frame.size.width, 290);
    EXPECT_DOUBLE_EQ(frame.origin.x, (bounds.size.width - 290) / 2);
    EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, bounds.size.height - 15);

    // The server address is still empty from the last case, so "NO" leaves the licence row as the
    // only one and row 0 below is sure to be it.
    foundation::Bundle::main().setInfoOverrides({ { "FakeVersionNumber", nullptr }, { "HideUserLicense", "NO" } });
    auto plain = std::make_shared<AboutFenwaVC>();
    show(plain);
    EXPECT_EQ(plain->versionText()->text(), "");
    plain->didSelectRowAtIndexPath(*plain->mainTableView(), ui::IndexPath::forRow(0, 0));
    uitest::advance(1);
    auto* page = dynamic_cast<ServiceWebVC*>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
}

TEST_F(AboutScreensTest, TheStoreLookUpOpensTheStoreOnlyForANewerVersion)
{
    startServer();
    // The emulator is already running, so its data is changed under its lock.
    server->state().locked([](auto& data) { data.storeVersions["900123"] = "1.10.0"; });
    const std::string lookup = "https://" + server->address() + "/lookup";
    // Versions compare number by number: 1.9.5 is older than 1.10.0 because 9 is less than 10,
    // although plain text order would say the opposite. An equal version, a newer local one and an
    // unknown identifier all end in the notice.
    const struct {
        std::string local, appId;
        bool opens;
    } cases[] = {
        { "1.9.5", "900123", true },
        { "1.10.0", "900123", false },
        { "2.0", "900123", false },
        { "1.0", "555", false }, // the store knows no such application
    };
    for (const auto& c : cases) {
        // The lookup address is overridden as well, which sends the query to the emulator instead
        // of the real store.
        foundation::Bundle::main().setInfoOverrides({ { "CFBundleShortVersionString", c.local }, { "Apple_ID", c.appId },
            { services::AppStore::lookupKey, lookup } });
        // Without this the second case would still find the store page opened by the first, as
        // both use the same identifier.
        ui::Application::shared().reset();
        auto about = std::make_shared<AboutFenwaVC>();
        show(about);
        about->checkVersion();
        settle();
        const auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(!opened.empty() && opened.back() == services::AppStore::pageURL(c.appId), c.opens) << c.local;
        EXPECT_EQ(visibleAlertWithTitle("You have the latest version"), !c.opens) << c.local;
        // The notice takes itself down within this time. Waiting for that also keeps it from being
        // counted in the next case.
        uitest::advance(2.5);
        EXPECT_FALSE(visibleAlertWithTitle("You have the latest version"));
    }
    const auto asked = server->requests("/lookup");
    ASSERT_FALSE(asked.empty());
    // The identifier travels in the query string even though the method is POST.
    EXPECT_EQ(asked.front().method, "POST");
    EXPECT_EQ(asked.front().queryValue("id"), "900123");
}

TEST_F(AboutScreensTest, AnEmptyServerAnswerTurnsToTheStoreWhenAnIdentifierIsSet)
{
    startServer();
    server->state().locked([](auto& data) { data.storeVersions["900123"] = "9.0"; });
    foundation::Bundle::main().setInfoOverrides({ { "CFBundleShortVersionString", "1.0" }, { "Apple_ID", "900123" },
        { services::AppStore::lookupKey, "https://" + server->address() + "/lookup" } });
    ui::Application::shared().reset();
    auto about = std::make_shared<AboutFenwaVC>();
    show(about);
    // The reply is handed over directly, without asking the server. An empty object names no
    // version to compare, so the store is asked instead and its 9.0 beats the local 1.0.
    about->handleVersionReply(nlohmann::json::object(), 200);
    settle();
    ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), services::AppStore::pageURL("900123"));

    // Without an identifier the up-to-date notice stands.
    foundation::Bundle::main().setInfoOverrides({ { "Apple_ID", "" } });
    // The same screen is used again, which shows that the identifier is read when a reply is
    // handled and not when the screen is built.
    about->handleVersionReply(nlohmann::json::object(), 200);
    settle();
    EXPECT_TRUE(visibleAlertWithTitle(AboutFenwaVC::kLatestTitle));
}

TEST_F(AboutScreensTest, TheOffersUpdateButtonOpensTheStoreOrASecureDownload)
{
    // A store identifier wins over the download address. Without one the address is opened if it
    // is https, while plain http opens nothing, shown here as an empty string.
    const struct {
        std::string appId, download, opened;
    } cases[] = {
        { "900123", "https://example.org/fenwa.ipa", services::AppStore::pageURL("900123") },
        { "", "https://example.org/fenwa.ipa", "https://example.org/fenwa.ipa" },
        { "", "http://example.org/fenwa.ipa", "" },
    };
    for (const auto& c : cases) {
        foundation::Bundle::main().setInfoOverrides({ { "CFBundleVersion", "2.1.9" }, { "Apple_ID", c.appId } });
        ui::Application::shared().reset();
        auto about = std::make_shared<AboutFenwaVC>();
        show(about);
        // 2.1.10 is newer than the local 2.1.9 by number, though not by text order, so the offer
        // with its button appears.
        about->handleVersionReply({ { "version", "2.1.10" }, { "downloadUrl", c.download }, { "publishTime", 0 } }, 200);
        uitest::pump();
        auto update = uitest::findByText("Update now");
        ASSERT_TRUE(update) << c.download;
        ASSERT_TRUE(uitest::tap(*update));
        uitest::advance(1);
        const auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(opened.empty() ? std::string() : opened.back(), c.opened) << c.download;
    }
}

TEST_F(AboutScreensTest, TheOfferNamesThePublishDayOfTheDevicesTimeZone)
{
    // The zone is read once per process, so one zone here: 2023-11-14 22:13:20 UTC is
    // already the 15th in Shanghai.
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    // The publish time is in milliseconds. Shanghai is eight hours ahead of UTC, which turns
    // 22:13:20 into 06:13:20 on the next day.
    EXPECT_EQ(AboutFenwaVC::updateMessage("2.1.10", 1'700'000'000'000, "Faster joins"),
        "【新版本号】 2.1.10\n\n【发布日期】 2023-11-15\n\n【版本描述】 Faster joins\n");
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

TEST_F(AboutScreensTest, TheAgreementPageLoadsTheShippedFileAndItsBarFadesAfterTheLoad)
{
    auto page = std::make_shared<ServiceWebVC>();
    show(page);
    EXPECT_EQ(page->title(), "Licence and service agreement");
    auto* content = ui::SimulatedWebContent::of(*page->serviceWebView());
    ASSERT_TRUE(content);
    ASSERT_EQ(content->loads().size(), 1u);
    const std::string url = content->loads().front().request.url;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(url.rfind("file://", 0), 0u);
    EXPECT_NE(url.find("licenseServer.html"), std::string::npos);

    auto bar = page->progresslayer();
    ASSERT_TRUE(bar);
    // The width follows the progress: 0.5 of 375 is 187.5. At 1 the bar first fades at full width,
    // reaching opacity 0 within 0.25 seconds, and shrinks to zero only afterwards, when it can no
    // longer be seen.
    page->progressChanged(0.5);
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 187.5);
    EXPECT_DOUBLE_EQ(bar->opacity(), 1);
    page->progressChanged(1);
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 375);
    uitest::advance(0.25);
    EXPECT_DOUBLE_EQ(bar->opacity(), 0);
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 375);
    uitest::advance(0.6);
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 0);
}

TEST_F(AboutScreensTest, TheInvitationSendsThePlainDownloadLinkToTheChosenScene)
{
    WXApi::registerApp("wx0001", "https://fenwa.example.com/wx/");
    // The address is configured with backslash-escaped slashes, as JSON text allows. The link that
    // is sent must have them removed.
    foundation::Bundle::main().setInfoOverrides(
        { { "WX_intigration", "YES" }, { "APP_download", "https:\\/\\/fenwa.example.com\\/get" } });
    auto invite = std::make_shared<InviteFriendVC>();
    show(invite);
    ASSERT_TRUE(invite->wxBtn() && invite->wxFriendBtn());
    EXPECT_FALSE(invite->wxShareLbl()->isHidden());
    ASSERT_TRUE(uitest::tap(*invite->wxFriendBtn()));
    ASSERT_TRUE(uitest::tap(*invite->wxBtn()));
    const auto& sent = WXApi::sentRequests();
    ASSERT_EQ(sent.size(), 2u);
    // The order matches the taps above: the friend button posts to the timeline, the other one to
    // a chat session.
    const int scenes[] = { WXSceneTimeline, WXSceneSession };
    for (size_t i = 0; i < 2; ++i) {
        auto request = std::dynamic_pointer_cast<SendMessageToWXReq>(sent[i]);
        ASSERT_TRUE(request && request->message && request->message->mediaObject);
        // False marks a media message, whose content is the web page object, rather than a plain
        // text one.
        EXPECT_FALSE(request->bText);
        EXPECT_EQ(request->scene, scenes[i]);
        EXPECT_EQ(request->message->title, "Fenwa");
        EXPECT_EQ(request->message->description, "https://fenwa.example.com/get");
        EXPECT_EQ(request->message->mediaObject->webpageUrl, "https://fenwa.example.com/get");
        EXPECT_FALSE(request->message->thumbData.empty());
    }

    WXApi::setWXAppInstalled(false);
    invite->shareToFriend();
    uitest::pump();
    EXPECT_TRUE(uitest::findByText("WeChat is not installed on this device."));
    // Still the two from before: the missing application is noticed before anything is sent.
    EXPECT_EQ(WXApi::sentRequests().size(), 2u);

    foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", "NO" } });
    auto hidden = std::make_shared<InviteFriendVC>();
    show(hidden);
    // The casts give the list a single element type, which the loop over a braced list needs.
    for (const auto& view : { std::static_pointer_cast<ui::View>(hidden->wxShareLbl()),
             std::static_pointer_cast<ui::View>(hidden->wxBtn()), std::static_pointer_cast<ui::View>(hidden->wxLbl()),
             std::static_pointer_cast<ui::View>(hidden->wxFriendBtn()), std::static_pointer_cast<ui::View>(hidden->wxFriendLbl()) })
        EXPECT_TRUE(view->isHidden());
}

TEST_F(AboutScreensTest, TheSignInSettingsRowIsAlwaysAsWideAsTheScreen)
{
    auto cell = LoginSettingCell::fromNib();
    ASSERT_TRUE(cell && cell->titleLbl() && cell->goImg());
    // Only the width is replaced: the 120 asked for becomes the screen's 375, while the origin and
    // the height stay as given.
    cell->setFrame({ { 5, 90 }, { 120, 45 } });
    EXPECT_EQ(cell->frame(), (ui::Rect { { 5, 90 }, { 375, 45 } }));
}

} // namespace
