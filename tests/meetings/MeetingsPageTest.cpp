/*
 * Exercises the meetings tab from both ends: page messages, navigations, panels and load failures
 * go in through the web view's content, and taps land on real views. Results are read from
 * recorded loads, dials, share requests, opened URLs and log lines. Those records grow while a
 * test runs, so cases in a loop compare with a count taken just before. Plain rules for addresses,
 * versions and log text are checked first, without a screen. Page tests use the shared screen
 * inside a tab container, while the version tests build a new screen for each case, because the
 * check runs when a view loads.
 */
#include "meetings/ServerPageFixture.h"

#include "support/LogCapture.h"

#include "app/HiddenOrShowTabBar.h"
#include "controls/GifView.h"
#include "controls/HLogingView.h"
#include "platform/services/AppStore.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

namespace {

using namespace fenwa::test;

// Keeps the containers around the screen, since the navigation bar, the tab bar and the presented
// panels are checked there and not on the screen itself. Both pointers are null until open() has
// run, so panel() must not be called before it.
class MeetingsPageTest : public ServerPageFixture {
protected:
    // The tab as the dashboard holds it: in a navigation controller inside a tab container.
    std::shared_ptr<SessionViewController> open()
    {
        auto screen = SessionViewController::sharedInstance();
        navigation = std::make_shared<ui::NavigationController>(screen);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({ navigation });
        // The screen has to be in a window and laid out before its appearance code runs. What a
        // test wants to be read at the first load, such as the token or the stored account, must
        // therefore be set before open().
        window->setRootViewController(tabs);
        window->layoutIfNeeded();
        uitest::pump();
        return screen;
    }
    // The token goes in as given, so callers pass its encoded form: for the token "tok 2&x" they
    // pass "tok%202%26x".
    std::string pageUrl(const std::string& token, const std::string& lang = "en") const
    {
        return "https://" + server->address() + "/mobile/#/conferences?token=" + token + "&lang=" + lang;
    }
    // The list of sent requests must not be empty, as back() has no check. After the return it is
    // that list, not the local pointer, that keeps the request alive, so take the message again
    // after each new share.
    static const WXMediaMessage& lastShared()
    {
        auto request = std::dynamic_pointer_cast<SendMessageToWXReq>(WXApi::sentRequests().back());
        return *request->message;
    }

    // A tap once the pending layout is done, so that it lands where the view ends up.
    static bool tap(const ui::View& view)
    {
        ui::Application::shared().layoutIfNeeded();
        ui::Point at;
        // Without a point on screen no touch is made at all, and the caller sees false.
        if (!uitest::centreOnScreen(view, at))
            return false;
        uitest::Finger finger(at);
        const auto hit = finger.view();
        // The touch may hit a child of the view, such as a button's label, and that counts. If
        // something else covers the centre, the hit is no descendant and the tap is reported as
        // missed.
        const bool landed = hit && hit->isDescendantOf(&view);
        // The finger is lifted even after a miss, so that no touch stays down for the next tap.
        // The pump then lets the button's action run before the caller checks its effect.
        finger.lift();
        uitest::pump();
        return landed;
    }
    // The panel the page's script opened, presented by the tab container.
    std::shared_ptr<ui::AlertController> panel() const
    {
        // Null both when nothing is presented and when the presented controller is not an alert,
        // so tests assert the result before using it.
        auto* shown = tabs->presentedViewController();
        return shown ? std::dynamic_pointer_cast<ui::AlertController>(shown->sharedController()) : nullptr;
    }

    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST(ServerPageRules, AddressEncodesItsValuesAndStaysOnTheAccountsHost)
{
    struct Case {
        const char* server;
        const char* suffix;
        const char* token;
        // No value means that the address is refused as a whole, not repaired.
        std::optional<std::string> address;
    };
    // Server, suffix and page name are joined as they are and only the values are encoded. In the
    // second case "a&b#c d+/=" turns into "a%26b%23c%20d%2B%2F%3D"; left raw, its "&" would end
    // the token and its "#" would start a fragment. One "#" in the suffix is accepted, as in
    // "/mobile/#/", a second is not.
    const Case cases[] = {
        { "conf.example.com", "/mobile/#/", "abc", "https://conf.example.com/mobile/#/conferences?token=abc&lang=en" },
        { "127.0.0.1:8443", "/m/", "a&b#c d+/=", "https://127.0.0.1:8443/m/conferences?token=a%26b%23c%20d%2B%2F%3D&lang=en" },
        { "[::1]:443", "/mobile/", "t", "https://[::1]:443/mobile/conferences?token=t&lang=en" },
        // A suffix that is no path from the root could carry the token elsewhere.
        { "conf.example.com", "@evil.example/", "t", std::nullopt },
        { "conf.example.com", ".evil.example/", "t", std::nullopt },
        { "conf.example.com", "//evil.example/", "t", std::nullopt },
        { "conf.example.com", "/a\\evil.example/", "t", std::nullopt },
        { "conf.example.com", "/a?x=", "t", std::nullopt },
        { "conf.example.com", "/a/#/b#/", "t", std::nullopt },
        { "conf.example.com", "/a b/", "t", std::nullopt },
        { "conf.example.com", "", "t", std::nullopt },
        { "conf.example.com", "mobile/", "t", std::nullopt },
        // The server must be a host with an optional port.
        { "user@conf.example.com", "/mobile/", "t", std::nullopt },
        { "conf.example.com/x", "/mobile/", "t", std::nullopt },
        { "", "/mobile/", "t", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + c.suffix);
        EXPECT_EQ(ServerPage::pageAddress(c.server, c.suffix, "conferences", c.token, "en"), c.address);
    }
}

// The answer is 1, 0 or -1 for a first version that is higher, equal or lower, and a missing
// version is lower than a present one.
TEST(ServerPageRules, VersionComparison)
{
    struct Case {
        std::optional<std::string> a, b;
        int answer;
    };
    // Parts compare as numbers from the left, so "2.10" beats "2.9" because 10 is more than 9,
    // where a text comparison would say the opposite. When all shared parts are equal the longer
    // version wins: "2.9" is below "2.9.0", so a missing part is not taken as zero.
    const Case cases[] = {
        { "2.10", "2.9", 1 },
        { "2.9", "2.9.0", -1 },
        { "3", "2.99", 1 },
        { "2.9.1", "2.9.1", 0 },
        { "1.0.0", "1.0.1", -1 },
        { std::nullopt, std::nullopt, 0 },
        { "1.0", std::nullopt, 1 },
        { std::nullopt, "1.0", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.value_or("(none)") + " vs " + c.b.value_or("(none)"));
        EXPECT_EQ(SessionViewController::compareVersion(c.a, c.b), c.answer);
    }
}

TEST(ServerPageRules, LogLinesAreOneLineAndCapped)
{
    // Each control character becomes one space, so "\r\t" leaves two, and the three bytes of
    // U+2028 also leave just one. The literal is split after \x7f because the "d" is a hex digit
    // and would be read as part of the escape.
    EXPECT_EQ(ServerPage::loggable("a\nb\r\tc\x7f" "d\u2028e"), "a b  c d e");
    const std::string longText(ServerPage::kLogLineLimit + 50, 'x');
    // The dots come on top of the limit, so a cut line is three characters longer than the limit.
    EXPECT_EQ(ServerPage::loggable(longText), std::string(ServerPage::kLogLineLimit, 'x') + "...");
    // A cut never splits a character: 3-byte characters up to the limit and beyond.
    std::string wide;
    while (wide.size() < ServerPage::kLogLineLimit + 10)
        wide += "会";
    const auto cut = ServerPage::loggable(wide);
    // The integer division rounds the limit down to whole 3-byte characters, and the last 3 stands
    // for the dots. With a limit of 100, for instance, 99 bytes of text and 3 dots would make 102.
    EXPECT_EQ(cut.size(), ServerPage::kLogLineLimit / 3 * 3 + 3);
    // Six bytes from the end are one whole character and the three dots; a split character would
    // show up here.
    EXPECT_EQ(cut.substr(cut.size() - 6), "会...");
}

TEST_F(MeetingsPageTest, TheKsvFaceLoadsThePageWithTheCurrentTokenAtEveryAppearance)
{
    auto screen = open();
    ASSERT_TRUE(screen->wbWebView());
    EXPECT_FALSE(screen->ksvWebView()->isHidden());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->wbWebView()->superview(), screen->ksvWebView().get());
    // The web view fills its container exactly.
    EXPECT_EQ(screen->wbWebView()->frame(), screen->ksvWebView()->bounds());
    const auto& preferences = screen->wbWebView()->configuration().preferences;
    EXPECT_EQ(preferences.minimumFontSize, 10);
    EXPECT_TRUE(preferences.javaScriptEnabled);
    EXPECT_FALSE(preferences.javaScriptCanOpenWindowsAutomatically);
    auto& content = contentOf(*screen);
    // Opening the tab must load once, not once for the view and again for the appearance.
    ASSERT_EQ(content.loads().size(), 1u);
    EXPECT_EQ(content.loads()[0].request.url, pageUrl("tok-1"));

    // The next appearance loads afresh in the same web view, with a renewed token.
    auto web = screen->wbWebView();
    // The token contains a space and an "&" so that this load also shows the encoding at work, as
    // %20 and %26.
    engineToken("tok 2&x");
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->wbWebView(), web);
    ASSERT_EQ(content.loads().size(), 2u);
    EXPECT_EQ(content.loads()[1].request.url, pageUrl("tok%202%26x"));

    // On another server the list comes back and the page is only hidden.
    storeAccount("DRB", "");
    // A changed account takes effect at the next appearance, which is why it is triggered by hand
    // here.
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->ksvWebView()->isHidden());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(content.loads().size(), 2u);
}

TEST_F(MeetingsPageTest, LanguageFollowsTheFirstPreferredLanguage)
{
    auto screen = open();
    // Whatever starts with "zh" gives "cn", traditional script included; the other languages here
    // give "en".
    const std::pair<const char*, const char*> cases[] = {
        { "zh-Hans", "cn" }, { "zh-Hant-TW", "cn" }, { "zh", "cn" }, { "en-GB", "en" }, { "ja-JP", "en" } };
    for (const auto& [language, lang] : cases) {
        SCOPED_TRACE(language);
        // Chinese stays second in the list, so a lookup that went past the first entry would give
        // "cn" for "en-GB" and fail.
        foundation::Bundle::main().setPreferredLanguages({ language, "zh-Hans" });
        // Called directly, this builds the address again and loads it without a new appearance.
        screen->setConferenceManagerUrl();
        EXPECT_EQ(contentOf(*screen).loads().back().request.url, pageUrl("tok-1", lang));
    }
}

TEST_F(MeetingsPageTest, AStoredSuffixThatIsNoPathLoadsNothing)
{
    // Stored before open(), since the address is built during the first appearance. The web view
    // is still created then; only the load is left out.
    storeAccount("KSV", "@evil.example/");
    auto screen = open();
    ASSERT_TRUE(screen->wbWebView());
    EXPECT_TRUE(contentOf(*screen).loads().empty());
}

TEST_F(MeetingsPageTest, MessagesJoinShareAndHideTheBarByTheirExactName)
{
    auto screen = open();
    finish(*screen);
    struct Case {
        nlohmann::json body;
        std::optional<std::string> dialled; // the conference text, none: no join
        bool video;
        const char* logged; // a line that must be in the log ("" for none)
    };
    // The text after the first "$" is split at "&" into number, password and a flag.
    // "joinConf$123&&true" has an empty password, so no "*" is added, and its "true" turns video
    // off. In "joinConf$4410&9&1" the flag is "1", which is not "true", so video stays on and
    // "4410*9" is dialled. Without a number, or with a body that is no string, nothing is dialled.
    const Case cases[] = {
        { "joinConf$123&&true", "123", false, "KSV_joinConf:123" },
        { "joinConf$123&pw", "123*pw", true, "KSV_joinConf:123" },
        { "joinConf$4410&", "4410", true, "KSV_joinConf:4410" },
        { "joinConf$4410", "4410", true, "KSV_joinConf:4410" },
        { "joinConf$4410&9&1", "4410*9", true, "KSV_joinConf:4410" },
        // The name is matched exactly: a "webLog" in the payload is the password.
        { "joinConf$1&webLog", "1*webLog", true, "KSV_joinConf:1" },
        { "joinConf", std::nullopt, true, "" },
        { "joinConf$", std::nullopt, true, "" },
        { "joinConf$&pw", std::nullopt, true, "" },
        { "joinConfX$5", std::nullopt, true, "" },
        { "xjoinConf$5", std::nullopt, true, "" },
        { "webLog$joinConf$5&6", std::nullopt, true, "webLog$joinConf$5&6" },
        { nlohmann::json { { "joinConf", "5" } }, std::nullopt, true, "" },
        { 5, std::nullopt, true, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // A new capture for each case keeps an earlier case's line from satisfying this one's
        // check.
        LogCapture log;
        const size_t before = dials().size();
        post(*screen, c.body);
        // Pending work is finished before the dials are counted; otherwise a join that should not
        // happen could arrive after the check. The log is flushed for the same reason.
        settleAll();
        QNLogWrapper::flush();
        if (!c.dialled) {
            EXPECT_EQ(dials().size(), before);
        } else {
            // An assertion, because back() would otherwise return the dial of an earlier case.
            ASSERT_EQ(dials().size(), before + 1);
            EXPECT_EQ(dials().back().args["number"], *c.dialled);
            EXPECT_EQ(dials().back().args["video"], c.video);
        }
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.all();
        }
        // The password never reaches the log.
        EXPECT_FALSE(log.contains("pw")) << log.all();
        // The joined dial text holds the password too, so it must stay out of the log as well as
        // the bare password.
        EXPECT_FALSE(log.contains("4410*9")) << log.all();
    }

    // "isShowNav": "false" hides the tab bar, anything else shows it; without "$" nothing.
    const std::pair<const char*, bool> bars[] = {
        { "isShowNav$false", true }, { "isShowNav$true", false }, { "isShowNav$false", true }, { "isShowNav", true },
        { "isShowNav$", false }, { "isShowNav$FALSE", false } };
    for (const auto& [body, hidden] : bars) {
        SCOPED_TRACE(body);
        post(*screen, body);
        EXPECT_EQ(tabs->tabBar().isHidden(), hidden);
    }
}

TEST_F(MeetingsPageTest, OnlyTheMainFrameOfTheSignedInServersHttpsOriginIsHeard)
{
    auto screen = open();
    finish(*screen);
    // The substring keeps its colon. With the server's own port, the first two senders differ from
    // the real origin in the host alone.
    const std::string port = server->address().substr(server->address().find(':'));
    const std::pair<const char*, ui::WebFrameInfo> senders[] = {
        { "other host", ui::WebFrameInfo::mainFrame("https://evil.example" + port + "/") },
        { "localhost for 127.0.0.1", ui::WebFrameInfo::mainFrame("https://localhost" + port + "/") },
        { "other port", ui::WebFrameInfo::mainFrame("https://127.0.0.1:1/") },
        { "plain http", ui::WebFrameInfo::mainFrame("http://" + server->address() + "/") },
        { "subframe", ui::WebFrameInfo::subframe(origin()) },
    };
    const size_t before = dials().size();
    for (const auto& [what, frame] : senders) {
        SCOPED_TRACE(what);
        post(*screen, "joinConf$5", frame);
        // If this message were heard, the tab bar would be hidden, which the check after the loop
        // would notice.
        post(*screen, "isShowNav$false", frame);
    }
    settleAll();
    EXPECT_EQ(dials().size(), before);
    EXPECT_FALSE(tabs->tabBar().isHidden());
    // Here the sender is the right one and only the handler's name is wrong, so the name must
    // match as well.
    contentOf(*screen).postMessage("otherHandler", "joinConf$5", ui::WebFrameInfo::mainFrame(origin()));
    settleAll();
    EXPECT_EQ(dials().size(), before);
}

TEST_F(MeetingsPageTest, ShareSendsThePagesMeetingToTheChat)
{
    WXApi::resetForTesting();
    WXApi::registerApp("wx5f3e8a1b2c4d6e70", "https://fenwa.org/app/");
    auto screen = open();
    finish(*screen);
    // 2024-05-06 10:03 UTC and one hour.
    post(*screen,
        R"(shareWechat${"name":"Q$3 review","numericId":8001,"confPassword":"77","startTime":1714989780000,)"
        R"("duration":3600000,"url":"https://127.0.0.1/tqmeeting.html?id=7"})");
    ASSERT_EQ(WXApi::sentRequests().size(), 1u);
    const auto* message = &lastShared();
    EXPECT_EQ(message->title, "Q$3 review");
    // Times are in milliseconds: 1714989780000 gives 05-06 10:03, and adding the duration of
    // 3600000 gives 11:03. The password follows the number after a "*", as in the dialled text.
    EXPECT_EQ(message->description, text("conf.wechat.shared.start") + " 05-06 10:03\r\n" + text("conf.wechat.shared.end")
            + " 05-06 11:03\r\n" + text("conf.wechat.shared.meetingId") + " 8001*77");
    EXPECT_EQ(std::dynamic_pointer_cast<WXWebpageObject>(message->mediaObject)->webpageUrl, "https://127.0.0.1/tqmeeting.html?id=7");
    EXPECT_EQ(std::dynamic_pointer_cast<SendMessageToWXReq>(WXApi::sentRequests().back())->scene, WXSceneSession);

    // A null or non-number start is no start; an empty password adds nothing.
    for (const char* start : { "null", "\"1714989780000\"" }) {
        SCOPED_TRACE(start);
        post(*screen, std::string(R"(shareWechat${"name":"Room","numericId":"8002","confPassword":"","startTime":)") + start
                + R"(,"url":"u"})");
        message = &lastShared();
        EXPECT_EQ(message->description, text("conf.wechat.shared.meetingId") + " 8002");
    }
    const size_t sent = WXApi::sentRequests().size();
    // No payload, text that is not JSON, an array and an empty payload are each dropped without a
    // request.
    for (const char* body : { "shareWechat", "shareWechat$not json", "shareWechat$[1,2]", "shareWechat$" }) {
        SCOPED_TRACE(body);
        post(*screen, body);
    }
    EXPECT_EQ(WXApi::sentRequests().size(), sent);

    // Sharing switched off in the configuration: the banner instead.
    foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", "NO" } });
    // The body is a valid one, so only the switch can be what stops the share.
    post(*screen, R"(shareWechat${"name":"Room","numericId":8003})");
    EXPECT_EQ(WXApi::sentRequests().size(), sent);
    EXPECT_FALSE(screen->alertView()->isHidden());
    EXPECT_EQ(screen->alertLabel()->text(), text("alert.wx"));
}

TEST_F(MeetingsPageTest, TappedLinksStayOnlyForTheSearchDomain)
{
    auto screen = open();
    finish(*screen);
    auto& content = contentOf(*screen);
    // The table below is written for this domain and would mean nothing with another.
    ASSERT_EQ(ServerPage::searchDomain(), "search.fenwa.org");
    struct Case {
        const char* link;
        bool stays;
        bool opensOutside;
    };
    // The host must equal the domain or end with a dot and the domain, in either case.
    // "evilsearch.fenwa.org" ends with the same letters but has no dot before them, and in the
    // "user@" link the host is what follows the "@". Other http and https links go outside; other
    // schemes are neither followed nor opened.
    const Case cases[] = {
        { "https://search.fenwa.org/q?x=1", true, false },
        { "https://News.Search.Fenwa.org/a", true, false },
        { "http://search.fenwa.org/", true, false },
        { "https://search.fenwa.org.evil.example/", false, true },
        { "https://evilsearch.fenwa.org/", false, true },
        { "https://fenwa.org/", false, true },
        { "https://user@evil.example/search.fenwa.org", false, true },
        { "javascript:location='https://search.fenwa.org/'", false, false },
        { "fenwa://joinmeeting/8001", false, false },
        { "file:///etc/passwd", false, false },
    };
    auto& app = ui::Application::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const size_t opened = app.openedURLs().size();
        const size_t loads = content.loads().size();
        content.navigate(c.link);
        uitest::pump();
        EXPECT_EQ(content.currentNavigation().has_value(), c.stays);
        EXPECT_EQ(app.openedURLs().size(), opened + (c.opensOutside ? 1 : 0));
        if (c.opensOutside) {
            EXPECT_EQ(app.openedURLs().back(), c.link);
        }
        // Ends the allowed navigation, so that the next case does not find it still current.
        if (c.stays)
            content.finishLoading();
        // An allowed link goes on as the page's own navigation; the screen must not answer it with
        // a load of its own.
        EXPECT_EQ(content.loads().size(), loads);
    }
    // The server's certificate is checked as for every connection.
    content.challenge({ "127.0.0.1", 443, "NSURLAuthenticationMethodServerTrust" });
    ASSERT_EQ(content.challengeAnswers().size(), 1u);
    EXPECT_EQ(content.challengeAnswers()[0], ui::WebAuthChallengeDisposition::PerformDefaultHandling);
    // The page's own navigations go ahead.
    content.navigate("https://elsewhere.example/", ui::WebNavigationType::Other);
    uitest::pump();
    EXPECT_TRUE(content.currentNavigation());
}

TEST_F(MeetingsPageTest, PlaceholderIsABlankCoverThenAFailureWithReloadThatReadsTheTokenAgain)
{
    auto screen = open();
    auto placeholder = screen->logingView();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->superview(), screen->ksvWebView().get());
    // Loading: a blank cover.
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_TRUE(placeholder->promptLabel()->isHidden());
    EXPECT_TRUE(placeholder->gifView()->isHidden());
    EXPECT_TRUE(placeholder->reloadBtn()->isHidden());
    EXPECT_TRUE(placeholder->noNetworkImage()->isHidden());

    auto& content = contentOf(*screen);
    // A provisional failure comes before any content has arrived, so there is no page to show and
    // the placeholder turns into the failure view.
    content.failProvisionalLoad("The request timed out.");
    uitest::pump();
    EXPECT_FALSE(placeholder->isHidden());
    EXPECT_FALSE(placeholder->promptLabel()->isHidden());
    EXPECT_EQ(placeholder->promptLabel()->text(), ServerPage::infoText("Other.HLogingView.titleLoadFailed"));
    EXPECT_TRUE(placeholder->gifView()->isHidden());
    EXPECT_FALSE(placeholder->reloadBtn()->isHidden());
    EXPECT_FALSE(placeholder->noNetworkImage()->isHidden());
    EXPECT_EQ(content.loads().size(), 1u) << "nothing retries by itself";

    // Changed before the tap to show that reloading builds a new address instead of repeating the
    // failed request.
    engineToken("tok-2");
    ASSERT_TRUE(tap(*placeholder->reloadBtn()));
    ASSERT_EQ(content.loads().size(), 2u);
    EXPECT_EQ(content.loads()[1].request.url, pageUrl("tok-2"));
    // Reloading returns the placeholder to its blank state, so an old failure is not shown during
    // the new load.
    EXPECT_TRUE(placeholder->reloadBtn()->isHidden());
    EXPECT_TRUE(placeholder->promptLabel()->isHidden());

    // Arrived: the cover goes, the page is fixed to its width and does not scroll.
    finish(*screen);
    EXPECT_TRUE(placeholder->isHidden());
    EXPECT_FALSE(screen->wbWebView()->scrollView().isScrollEnabled());
    EXPECT_FALSE(screen->wbWebView()->allowsBackForwardNavigationGestures());
    const auto& scripts = content.evaluatedScripts();
    ASSERT_FALSE(scripts.empty());
    EXPECT_NE(scripts.back().find("width=device-width, user-scalable=no"), std::string::npos);
    // A failure after a page arrived leaves the placeholder as the load left it.
    content.navigate("https://search.fenwa.org/");
    uitest::pump();
    // The response commits the navigation, which makes the next failure one of a page already
    // under way, unlike the provisional failure above.
    content.respond();
    content.failLoad("gone");
    uitest::pump();
    EXPECT_TRUE(placeholder->reloadBtn()->isHidden());
    EXPECT_TRUE(placeholder->promptLabel()->isHidden());
}

TEST_F(MeetingsPageTest, TokenExpiredReloadsAndTheLogNeverHoldsTheToken)
{
    engineToken("s3cr3t-tok");
    // Capturing starts before open(), so the lines of the first load are searched for the token
    // too.
    LogCapture log;
    auto screen = open();
    finish(*screen);
    auto& content = contentOf(*screen);
    // Line breaks, the current token and a long tail in one message test joining, masking and
    // capping together.
    post(*screen, "webLog$page says\nhello with s3cr3t-tok\r\n" + std::string(2000, 'y'));
    // The new token must be in place before the message, because the reload reads it at that
    // moment.
    engineToken("fresh");
    post(*screen, "tokenExpired");
    ASSERT_EQ(content.loads().size(), 2u);
    EXPECT_EQ(content.loads()[1].request.url, pageUrl("fresh"));
    // The error text quotes the full address, token included, and the log has to show "<address>"
    // in its place.
    content.failProvisionalLoad("could not reach " + pageUrl("fresh") + " (timed out)");
    uitest::pump();
    QNLogWrapper::flush();
    EXPECT_FALSE(log.contains("s3cr3t-tok")) << log.all();
    EXPECT_FALSE(log.contains("fresh")) << log.all();
    EXPECT_FALSE(log.contains("/mobile/#/conferences")) << log.all();
    EXPECT_TRUE(log.contains("failed to load: could not reach <address> (timed out)")) << log.all();
    // Without this flag the loop would pass even if the page's message had never been logged.
    bool found = false;
    for (const auto& line : log.lines()) {
        if (line.find("webLog$page says hello with ***") == std::string::npos)
            continue;
        found = true;
        // The margin of 40 leaves room for what surrounds the capped text in a log line.
        EXPECT_LT(line.size(), ServerPage::kLogLineLimit + 40);
    }
    EXPECT_TRUE(found) << log.all();
}

TEST_F(MeetingsPageTest, ConfirmAndPromptShowThePagesTextAndHost)
{
    auto screen = open();
    finish(*screen);
    auto& content = contentOf(*screen);
    const std::string host = server->address();

    content.runAlert("page alert");
    auto alert = panel();
    ASSERT_TRUE(alert);
    // An alert shows fixed strings and not the page's text, whereas confirm and prompt show the
    // host, a line break and the page's text.
    EXPECT_EQ(alert->alertTitle(), "警告");
    EXPECT_EQ(alert->message(), "调用alert提示框");
    ASSERT_TRUE(tap(*alert->buttonTitled("OK")));
    uitest::pump();

    // Both buttons are tried, since each must give the page its own answer: true for the first,
    // false for the second.
    for (const auto& [button, answer] : { std::pair { "确定", true }, std::pair { "取消", false } }) {
        content.runConfirm("Delete the meeting?");
        alert = panel();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), "确认框");
        EXPECT_EQ(alert->message(), host + "\nDelete the meeting?");
        ASSERT_TRUE(tap(*alert->buttonTitled(button)));
        // The pump lets the panel close and its answer arrive before the next one is presented.
        uitest::pump();
        EXPECT_EQ(content.panelResults().back(), answer);
    }

    content.runPrompt("Your name?", "default");
    alert = panel();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), host + "\nYour name?");
    ASSERT_EQ(alert->textFields().size(), 1u);
    // The page's default text is not filled in; the field starts empty.
    EXPECT_EQ(alert->textFields()[0]->text(), "");
    alert->textFields()[0]->setText("Li");
    ASSERT_TRUE(tap(*alert->buttonTitled("确定")));
    uitest::pump();
    EXPECT_EQ(content.panelResults().back(), "Li");
    // One alert, two confirms and one prompt make four results. A web view expects its panel
    // handler to be called exactly once, so a missing or doubled answer would show here.
    EXPECT_EQ(content.panelResults().size(), 4u);
}

// The check runs while the view loads, so answer() and the local version must be set before view()
// is called.
class MeetingsVersionCheckTest : public MeetingsPageTest {
protected:
    void answer(const nlohmann::json& body, int status = 200)
    {
        server->script("GET", "/api/rest/v2.0/latestAppVersion", { status, body.dump() });
    }
    void local(const std::string& version) { foundation::Bundle::main().setInfoOverrides({ { "CFBundleVersion", version } }); }
};

TEST_F(MeetingsVersionCheckTest, ANewerServerVersionIsOfferedOnceTheViewLoads)
{
    struct Case {
        nlohmann::json body;
        int status;
        const char* local;
        bool offered;
    };
    const nlohmann::json full = { { "packageName", "p" }, { "downloadUrl", "https://dl.example/app" },
        { "publishTime", 1714989780000 }, { "description", "Faster joins" } };
    // Works on a copy, so "full" itself stays without a version and can serve as the case where
    // the server sends none.
    auto with = [&](nlohmann::json version) {
        auto body = full;
        body["version"] = std::move(version);
        return body;
    };
    // Only a higher server version is offered. "2.9" against a local "2.9.0" is lower by the part
    // rule and gives no offer. A null or absent version gives none either, and a reply with status
    // 500 is ignored although its body names 9.0.
    const Case cases[] = {
        { with("2.10"), 200, "2.9", true },
        { with("2.9"), 200, "2.9.0", false },
        { with("3"), 200, "2.99", true },
        { with("2.9"), 200, "2.9", false },
        { with(nullptr), 200, "1", false },
        { full, 200, "1", false },
        { with("9.0"), 500, "1", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump() + " " + c.local);
        answer(c.body, c.status);
        local(c.local);
        // A new screen for each case, because a view that is already loaded would not run the
        // check again.
        auto screen = std::make_shared<SessionViewController>();
        screen->view();
        EXPECT_EQ(bool(screen->lastAlert()), c.offered);
        if (screen->lastAlert()) {
            // The publish time in milliseconds is shown as a date only: 1714989780000 becomes
            // 2024-05-06.
            EXPECT_EQ(screen->lastAlert()->messageLabel()->text(),
                "【新版本号】 " + c.body["version"].get<std::string>() + "\n\n【发布日期】 2024-05-06\n\n【版本描述】 Faster joins\n");
            screen->lastAlert()->dismiss();
        }
    }
    // The version request must not carry the account's token.
    EXPECT_EQ(server->requests("/api/rest/v2.0/latestAppVersion").back().query.count("token"), 0u);
}

TEST_F(MeetingsVersionCheckTest, TheOfferOpensTheStoreOrASecureDownloadOnly)
{
    struct Case {
        const char* appleId;
        const char* download;
        std::optional<std::string> opened;
    };
    // With an Apple ID the store page is opened and the download address is left aside. Without
    // one the download address is used, but only over https; the http address opens nothing.
    const Case cases[] = {
        { "", "https://dl.example/app", "https://dl.example/app" },
        { "", "http://dl.example/app", std::nullopt },
        { "123456", "https://dl.example/app", services::AppStore::pageURL("123456") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.download);
        answer({ { "version", "9.0" }, { "downloadUrl", c.download } });
        foundation::Bundle::main().setInfoOverrides({ { "CFBundleVersion", "1" }, { "Apple_ID", c.appleId } });
        // Clears the recorded URLs, or the second case, which expects none, would find the one
        // opened by the first.
        ui::Application::shared().reset();
        auto screen = std::make_shared<SessionViewController>();
        screen->view();
        ASSERT_TRUE(screen->lastAlert());
        // Index 1 is the button that accepts the offer.
        screen->lastAlert()->dismissWithClickedButtonIndex(1, false);
        uitest::pump();
        const auto& opened = ui::Application::shared().openedURLs();
        EXPECT_EQ(opened.empty() ? std::nullopt : std::optional(opened.back()), c.opened);
    }
}

} // namespace
