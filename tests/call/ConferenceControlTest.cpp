/*
 * Tests a conference-control web page from outside: the address it loads, the messages and link
 * taps it obeys, and where its views are placed. Simulated web content stands behind the page's
 * web view, so a test can finish a load, post a message or tap a link and then read what the page
 * did. Tests of messages and links first commit a page with loadPage(). The last two tests take
 * server, token and meeting number from the shared CloudManager and GlobalManager instead of
 * passing them in, and TearDown clears both so nothing reaches the next test.
 */
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "call/BaseVideoVC.h"
#include "call/MeetingManagementVC.h"
#include "call/VideoFunsView.h"
#include "components/LoginInfo.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SimulatedWebContent.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"

#include <gtest/gtest.h>

namespace {

using fenwa::test::LogCapture;
using fenwa::test::SandboxFixture;

// The port is deliberately not 443, so a sender with another port can be told apart. kOrigin has
// the same host and port, which makes it the one origin whose messages the page accepts after
// loadPage().
constexpr const char* kServer = "conf.example.com:8443";
constexpr const char* kOrigin = "https://conf.example.com:8443/mobile/";

class ConferenceControlTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because what follows relies on it. The language is then
        // pinned so that addresses end in lang=en wherever the test runs.
        SandboxFixture::SetUp();
        uitest::resetInterface();
        foundation::Bundle::main().setPreferredLanguages({ "en-US" });
        page = std::make_shared<MeetingManagementVC>();
        // Called only for its effect: the view must exist before a test reaches for the web view
        // or the close button.
        page->view();
    }
    void TearDown() override
    {
        // The page goes first, while the shared objects are still as the test left them. Those
        // objects outlive a test, so login, meeting number and application records are cleared
        // next, and the base fixture is taken down last.
        page.reset();
        CloudManager::sharedInstance()->resetForTesting();
        GlobalManager::shareManager()->setConferenID("");
        ui::Application::shared().reset();
        uitest::resetInterface();
        SandboxFixture::TearDown();
    }
    // Dereferences without a check, so it may only be called once the page has its web view, which
    // SetUp sees to.
    ui::SimulatedWebContent& content() { return *ui::SimulatedWebContent::of(*page->webKit()); }
    // Brings the page to a committed state: ask for the address, pump so the request gets through,
    // then finish the load by hand. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void loadPage()
    {
        ASSERT_TRUE(page->loadMeetingUrl(kServer, "8001", "tok"));
        uitest::pump();
        content().finishLoading();
        ASSERT_TRUE(content().isCommitted());
    }
    // The defaults describe the one accepted sender: main frame, matching origin, the page's own
    // handler name. A test overrides a single argument to see that this alone gets the message
    // ignored. The pump lets the handler run before the caller checks anything.
    void message(const nlohmann::json& body, const ui::WebFrameInfo& frame = ui::WebFrameInfo::mainFrame(kOrigin),
        const std::string& name = MeetingManagementVC::kHandlerName)
    {
        content().postMessage(name, body, frame);
        uitest::pump();
    }
    // Supplies the account that openForCurrentCall() and the video screen's button read. Tests
    // that call loadMeetingUrl() directly do not need it.
    static void signIn(const std::string& server, const std::string& token)
    {
        auto account = std::make_shared<LoginInfo>();
        account->setServer(server);
        account->setToken(token);
        CloudManager::sharedInstance()->setCurrentLoginInfo(account);
    }

    std::shared_ptr<MeetingManagementVC> page;
};

TEST_F(ConferenceControlTest, AddressEncodesEachQueryValueInsideTheFragment)
{
    struct Case {
        const char* server;
        const char* number;
        const char* token;
        const char* url;
    };
    // The server is copied as it stands, including a port or IPv6 brackets, while number and token
    // are percent-encoded. The number "12 34&x=1" becomes 12%2034%26x%3D1, so its "&" cannot start
    // a parameter of its own, and a "#" in a token becomes %23.
    const Case cases[] = {
        { "conf.example.com", "8001", "abc123", "https://conf.example.com/mobile/#/confControl?numericId=8001&token=abc123&lang=en" },
        { "127.0.0.1:8443", "8001", "a&b#c d", "https://127.0.0.1:8443/mobile/#/confControl?numericId=8001&token=a%26b%23c%20d&lang=en" },
        { "[::1]:443", "12 34&x=1", "t", "https://[::1]:443/mobile/#/confControl?numericId=12%2034%26x%3D1&token=t&lang=en" },
        { "host", "8001", "+/=?", "https://host/mobile/#/confControl?numericId=8001&token=%2B%2F%3D%3F&lang=en" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(MeetingManagementVC::meetingUrl(c.server, c.number, c.token, "en"), std::optional<std::string>(c.url));
    }
    // Each opening loads afresh with the protocol's cache policy and a 60 s limit.
    ASSERT_TRUE(page->loadMeetingUrl("127.0.0.1:8443", "8001", "a&b#c d"));
    ASSERT_TRUE(page->loadMeetingUrl("127.0.0.1:8443", "8001", "a&b#c d"));
    // Two equal openings must give two requests; the page may not skip a load because it already
    // has that address.
    ASSERT_EQ(content().loads().size(), 2u);
    const auto& request = content().loads().back().request;
    // Row 1 was built with an explicit "en". Here the language comes from the preferred "en-US",
    // so equality covers that step too.
    EXPECT_EQ(request.url, cases[1].url);
    EXPECT_EQ(request.cachePolicy, foundation::URLRequest::CachePolicy::UseProtocolCachePolicy);
    EXPECT_EQ(request.timeoutInterval, 60);
}

TEST_F(ConferenceControlTest, AServerThatIsNotAHostAndPortLoadsNothing)
{
    // Each text breaks the host-and-port form in its own way: empty, a path, a user part, a query,
    // a fragment, a space, and a port above the limit of 65535.
    for (const char* server : { "", "evil.example/path", "user@host", "host?x=1", "host#frag", "a b", "host:99999" }) {
        SCOPED_TRACE(server);
        EXPECT_FALSE(page->loadMeetingUrl(server, "8001", "tok"));
    }
    // The refusal has to come before the web view is asked for anything, so not even a failed load
    // is recorded.
    EXPECT_TRUE(content().loads().empty());
}

TEST_F(ConferenceControlTest, LanguageFollowsTheFirstPreferredLanguage)
{
    // Both Chinese scripts map to "cn". German has no entry of its own and falls back to "en".
    const std::pair<const char*, const char*> cases[] = {
        { "zh-Hans-CN", "cn" }, { "zh-Hant", "cn" }, { "en-US", "en" }, { "de-DE", "en" } };
    for (const auto& [language, lang] : cases) {
        SCOPED_TRACE(language);
        // Only the first language counts.
        foundation::Bundle::main().setPreferredLanguages({ language, lang == std::string("cn") ? "en" : "zh-Hans" });
        ASSERT_TRUE(page->loadMeetingUrl(kServer, "8001", "tok"));
        const auto& url = content().loads().back().request.url;
        // lang is the last parameter, so cutting at the last "&" leaves just "&lang=cn" or
        // "&lang=en". The second preferred language would give the opposite result, so a wrong
        // pick shows.
        EXPECT_EQ(url.substr(url.rfind('&')), std::string("&lang=") + lang);
    }
}

TEST_F(ConferenceControlTest, CloseButtonFollowsThePageMessage)
{
    loadPage();
    struct Case {
        nlohmann::json body;
        bool hiddenAfter;
    };
    // Each case starts with the button shown.
    const Case cases[] = {
        { "isShowCloseIcon$true", false },
        { "isShowCloseIcon$false", true },
        { "isShowCloseIcon$TRUE", true },
        { "x$isShowCloseIcon$true", true },
        { "isShowCloseIcon", false }, // no "$": nothing changes
        { "somethingElse$false", false }, // not the close-button message
        { 42, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        // Starting from shown, a row that does nothing stays at false and only a real hide gives
        // true.
        page->backBtn()->setHidden(false);
        message(c.body);
        EXPECT_EQ(page->backBtn()->isHidden(), c.hiddenAfter);
    }
    // The loop cannot tell "shown again" from "left alone", so showing is checked once from the
    // hidden state.
    page->backBtn()->setHidden(true);
    message("isShowCloseIcon$true");
    EXPECT_FALSE(page->backBtn()->isHidden());
}

TEST_F(ConferenceControlTest, MessagesFromAnyOtherSenderAreIgnored)
{
    // Before any page was loaded nothing is heard.
    message("isShowCloseIcon$false");
    // A button still visible is the sign of an ignored message here and below, since an accepted
    // "$false" would hide it.
    EXPECT_FALSE(page->backBtn()->isHidden());

    loadPage();
    // Each sender differs from the accepted one in a single respect: host, port, scheme or frame.
    // A check that left out one of them would let that row through.
    const std::pair<const char*, ui::WebFrameInfo> senders[] = {
        { "other host", ui::WebFrameInfo::mainFrame("https://evil.example.com:8443/") },
        { "other port", ui::WebFrameInfo::mainFrame("https://conf.example.com:9443/") },
        { "plain http", ui::WebFrameInfo::mainFrame("http://conf.example.com:8443/") },
        { "subframe", ui::WebFrameInfo::subframe(kOrigin) },
    };
    for (const auto& [what, frame] : senders) {
        SCOPED_TRACE(what);
        message("isShowCloseIcon$false", frame);
        EXPECT_FALSE(page->backBtn()->isHidden());
    }
    // Origin and frame are right this time; only the handler name differs.
    message("isShowCloseIcon$false", ui::WebFrameInfo::mainFrame(kOrigin), "otherHandler");
    EXPECT_FALSE(page->backBtn()->isHidden());

    // The default port is the same origin, whichever way it is written.
    ASSERT_TRUE(page->loadMeetingUrl("conf.example.com", "8001", "tok"));
    // The address was loaded without a port and the sender writes :443, which is the https
    // default, so the two must compare equal. No finishLoading() comes between, so the accepted
    // origin follows the address last asked for.
    message("isShowCloseIcon$false", ui::WebFrameInfo::mainFrame("https://conf.example.com:443/"));
    EXPECT_TRUE(page->backBtn()->isHidden());
}

TEST_F(ConferenceControlTest, TappedLinksLeaveOnlyForWebAddresses)
{
    loadPage();
    const auto committed = content().committedURL();
    // The scheme alone decides, whatever its letter case: "HTTP:" leaves for the system, while the
    // app's own links, scripts, files and phone numbers go nowhere.
    const std::pair<const char*, bool> links[] = {
        { "https://help.example.com/guide", true },
        { "HTTP://help.example.com/", true },
        { "fenwa://joinmeeting/8001/0/NO", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "tel:123", false },
    };
    auto& app = ui::Application::shared();
    for (const auto& [link, leaves] : links) {
        SCOPED_TRACE(link);
        const size_t opened = app.openedURLs().size();
        content().navigate(link);
        uitest::pump();
        EXPECT_EQ(app.openedURLs().size(), opened + (leaves ? 1 : 0));
        // Whether or not the link was opened outside, the web view itself must stay put: same
        // committed address and no navigation left under way.
        EXPECT_EQ(content().committedURL(), committed);
        EXPECT_FALSE(content().currentNavigation());
    }
    // The other links are dropped by the page, not handed to the application to be turned down
    // there.
    EXPECT_TRUE(app.refusedURLs().empty());
    EXPECT_EQ(content().loads().size(), 1u);
}

TEST_F(ConferenceControlTest, CloseHidesTheOverlayAndKeepsThePage)
{
    loadPage();
    auto window = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->view()->addSubview(page->view());
    // No placement method has run in this test, so the button needs a frame before a tap can hit
    // it.
    page->backBtn()->setFrame(ui::Rect(300, 0, 40, 40));
    uitest::pump();
    EXPECT_TRUE(uitest::tap(*page->backBtn()));
    EXPECT_TRUE(page->view()->isHidden());
    // Closing only hides. The page stays committed and no second load is made, so the content is
    // still there behind the hidden view.
    EXPECT_EQ(content().loads().size(), 1u);
    EXPECT_TRUE(content().isCommitted());
    window->setRootViewController(nullptr);
}

TEST_F(ConferenceControlTest, AudioScreenPlacementSitsBelowTheStatusBarHidden)
{
    ui::View screenView(ui::Screen::main().bounds());
    page->placeOnAudioScreen(screenView);
    EXPECT_EQ(page->view()->superview(), &screenView);
    // Placement leaves the page hidden; showing it is a separate step.
    EXPECT_TRUE(page->view()->isHidden());
    // On a 375 x 667 screen the top 20 points stay free, which leaves 667 - 20 = 647 in height.
    // The close button keeps 10 points to the right edge: 375 - 40 - 10 = 325.
    EXPECT_EQ(page->view()->frame(), ui::Rect(0, 20, 375, 647));
    EXPECT_EQ(page->webKit()->frame(), ui::Rect(0, 0, 375, 647));
    EXPECT_EQ(page->backBtn()->frame(), ui::Rect(325, 0, 40, 40));
}

// ---- The video call screen's conference-control button ----

TEST_F(ConferenceControlTest, VideoScreenButtonPlacesOncePassesTheMeetingNumberAndReloads)
{
    struct Case {
        ui::Size portrait;
        bool landscape;
        ui::Rect view, web, close;
    };
    // In landscape the close button starts 50 points before the right edge: 667 - 50 = 617 and 812
    // - 50 = 762. In the portrait row the overlay still gets the landscape size, the web view
    // loses 40 points on either side (812 - 80 = 732), and the button sits at 285, which is 375 -
    // 50 - 40.
    const Case cases[] = {
        { ui::Screen::phoneSize, true, ui::Rect(0, 0, 667, 375), ui::Rect(0, 0, 667, 375), ui::Rect(617, 0, 40, 40) },
        { ui::Screen::phoneXSize, true, ui::Rect(0, 0, 812, 375), ui::Rect(0, 0, 812, 375), ui::Rect(762, 0, 40, 40) },
        // Bounds exactly 812 points high: the web view clears the sensor housing.
        { ui::Screen::phoneXSize, false, ui::Rect(0, 0, 812, 375), ui::Rect(40, 0, 732, 375), ui::Rect(285, 0, 40, 40) },
    };
    signIn("127.0.0.1:8443", "s3cr3t&tok");
    // The conference text is the meeting number, "*" and a password. Only the part before the "*"
    // may reach the address, so numericId=8001 is expected below.
    GlobalManager::shareManager()->setConferenID("8001*9876");
    for (const auto& c : cases) {
        // Adding 1 for portrait keeps the two 812-point rows apart in a failure message: 812 and
        // 813.
        SCOPED_TRACE(c.view.size.width + (c.landscape ? 0 : 1));
        // The screen must have its size and orientation before the video screen is made and the
        // button pressed, because the frames follow from them.
        ui::Screen::main().configure(c.portrait, 2);
        ui::Screen::main().setOrientation(
            c.landscape ? ui::InterfaceOrientation::LandscapeRight : ui::InterfaceOrientation::Portrait);
        auto screen = std::make_shared<BaseVideoVC>();
        screen->view();
        // A call end before any press makes the page to hide it; the press still places it.
        screen->meetingManagementVC()->view()->setHidden(true);
        // Set up before the first press, so the token check at the end covers both loads.
        LogCapture log;
        screen->videoFunsView()->meetingBtn()->sendActions(ui::ControlEvent::TouchUpInside);
        auto overlay = screen->meetingManagementVC();
        EXPECT_EQ(overlay->view()->superview(), screen->view().get());
        EXPECT_FALSE(overlay->view()->isHidden());
        // The last subview is drawn in front, so this says the overlay covers the call controls.
        EXPECT_EQ(screen->view()->subviews().back(), overlay->view());
        EXPECT_EQ(overlay->view()->frame(), c.view);
        EXPECT_EQ(overlay->webKit()->frame(), c.web);
        EXPECT_EQ(overlay->backBtn()->frame(), c.close);
        EXPECT_EQ(overlay->view()->backgroundColor(), ui::Color::black());
        auto& web = *ui::SimulatedWebContent::of(*overlay->webKit());
        ASSERT_EQ(web.loads().size(), 1u);
        EXPECT_EQ(web.loads()[0].request.url,
            "https://127.0.0.1:8443/mobile/#/confControl?numericId=8001&token=s3cr3t%26tok&lang=en");

        // Closed, then pressed again: the same page, loaded again, shown in front.
        overlay->backAction();
        // Puts another view in front, so the second press has to raise the overlay again and not
        // merely unhide it.
        screen->view()->bringSubviewToFront(screen->videoFunsView().get());
        screen->clickMeetingBtn();
        EXPECT_EQ(screen->meetingManagementVC(), overlay);
        EXPECT_FALSE(overlay->view()->isHidden());
        EXPECT_EQ(screen->view()->subviews().back(), overlay->view());
        // The count grows on the same web content, which shows that the overlay was reused and its
        // address loaded anew.
        EXPECT_EQ(web.loads().size(), 2u);
        EXPECT_FALSE(log.contains("s3cr3t"));
    }
}

TEST_F(ConferenceControlTest, AConferenceTextWithoutPasswordIsPassedWhole)
{
    signIn(kServer, "tok");
    GlobalManager::shareManager()->setConferenID("8001");
    page->openForCurrentCall();
    ASSERT_EQ(content().loads().size(), 1u);
    // The "&" in the searched text marks the end of the number, so a longer one would not match.
    EXPECT_NE(content().loads()[0].request.url.find("numericId=8001&"), std::string::npos);
}

} // namespace
