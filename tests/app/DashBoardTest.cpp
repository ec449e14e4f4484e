/*
 * Exercises the four-tab dashboard and its helpers: tab set-up, badges, update offers, connection
 * notices, renewed sign-ins, sign-out and delayed dialling. A typical test shows the dashboard
 * through the root navigation, calls one of its callbacks or taps a tab, lets queued work run, and
 * then reads the interface, the user defaults or the requests the emulator received. Two kinds of
 * waiting are used: advancing the clock for delays and animations, and pumping until a condition
 * holds for work done in the background. The alert stack, the shared dashboard and the remembered
 * tab are reached statically, so tests that count alerts or requests first let the work started by
 * showing or signing in finish.
 */
#include "app/DashBoardFixture.h"

#include "app/HiddenOrShowTabBar.h"
#include "app/UITabBarLittleRedDotBadge.h"
#include "app/signin/LoginViewController.h"
#include "components/AppVersionInfo.h"
#include "contacts/ContactViewController.h"
#include "contacts/WebContactViewController.h"
#include "controls/KWAlertView.h"
#include "controls/KWAlertViewStack.h"
#include "meetings/JoinMeetingActionViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

#include <algorithm>


namespace {

using fenwa::test::CountingDashboard;

// The helpers here read the interface as it stands at the moment of the call. A result taken
// before a pump doesn't follow later changes, so the tests call them again after each step.
class DashBoardTest : public fenwa::test::DashBoardFixture {
protected:
    // Returned by value: the shared pointers in the copy keep its alerts alive for as long as the
    // copy lasts, even once the stack has let them go.
    static std::vector<std::shared_ptr<KWAlertView>> alerts() { return KWAlertViewStack::sharedInstance().alertViews(); }
    // A dot is recognised by its tag alone, so the bar's other subviews must stay below the base.
    // The pointers don't own the views and are good only while the bar still holds them. The order
    // is that of the subviews, which lets a test take the last one as the latest added.
    static std::vector<ui::View*> dots(ui::TabBar& bar)
    {
        std::vector<ui::View*> found;
        for (const auto& view : bar.subviews())
            if (view->tag() >= UITabBarLittleRedDotBadge::kDotTagBase)
                found.push_back(view.get());
        return found;
    }
    static std::shared_ptr<AppVersionInfo> version(const std::string& packageName, bool urgent,
        const std::string& url = "https://downloads.example.com/fenwa.ipa")
    {
        auto info = std::make_shared<AppVersionInfo>();
        info->setPackageName(packageName);
        info->setUrgentUpgrade(urgent);
        info->setDesc("Faster sign-in");
        info->setDownloadUrl(url);
        return info;
    }
    // Tests may call this while the dashboard is already shown, but it has to come before the
    // version information is handed over or the check is started, since that is when the two
    // versions are compared.
    static void setLocalBuild(const std::string& build)
    {
        foundation::Bundle::main().setInfoOverrides({ { "CFBundleVersion", build } });
    }
    // Null unless the window's root is a navigation controller with the sign-in screen on top. A
    // sign-in screen covered by another one therefore counts as not shown. The navigation
    // controller keeps ownership.
    LoginViewController* shownSignIn() const
    {
        auto* navigation = dynamic_cast<ui::NavigationController*>(window->rootViewController().get());
        return navigation ? dynamic_cast<LoginViewController*>(navigation->topViewController()) : nullptr;
    }
};

TEST_F(DashBoardTest, FourTabsWithTheirTitlesAndPictures)
{
    auto dashboard = showDashboard();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(DashBoardViewController::getInstance(), dashboard);
    const auto& tabs = dashboard->viewControllers();
    // Fatal on purpose: the loop and the casts below index tabs 0 to 3 without another check.
    ASSERT_EQ(tabs.size(), 4u);
    const char* titles[] = { "Meetings", "Calls", "Contacts", "Me" };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(titles[i]);
        const auto& item = tabs[i]->tabBarItem();
        EXPECT_EQ(item.title(), titles[i]);
        ASSERT_NE(item.image(), nullptr);
        ASSERT_NE(item.selectedImage(), nullptr);
        // The normal picture keeps its own colours, while the selected one is a template and is
        // drawn in the bar's tint, which is checked below.
        EXPECT_EQ(item.image()->renderingMode(), ui::Image::RenderingMode::AlwaysOriginal);
        EXPECT_EQ(item.selectedImage()->renderingMode(), ui::Image::RenderingMode::AlwaysTemplate);
    }
    auto* contacts = dynamic_cast<ui::NavigationController*>(tabs[2].get());
    ASSERT_NE(contacts, nullptr);
    EXPECT_NE(dynamic_cast<ContactViewController*>(contacts->viewControllers().front().get()), nullptr);
    // The fourth tab is itself a root navigation. This matters after a sign-out, when that
    // container can be the shared root navigation through which the next dashboard is shown.
    EXPECT_NE(dynamic_cast<RootNavigationViewController*>(tabs[3].get()), nullptr);
    EXPECT_EQ(dashboard->tabBar().tintColor(), ui::Color::rgb255(240, 72, 72));
    EXPECT_EQ(dashboard->selectedIndex(), 0u);

    // A later dashboard does not take the first one's place.
    auto second = std::make_shared<DashBoardViewController>();
    // Asking for the view loads it, so the check covers loading as well as construction.
    second->view();
    EXPECT_EQ(DashBoardViewController::getInstance(), dashboard);
}

TEST_F(DashBoardTest, RedDotSitsOverTheTabOnceHoweverOftenShown)
{
    ui::TabBar bar;
    // Four tabs share the width of 375. The bar's own offset of 618 plays no part, because a dot's
    // frame is relative to the bar.
    bar.setFrame(ui::Rect(0, 618, 375, 49));
    UITabBarLittleRedDotBadge::showBadgeOnItemIndex(bar, 1);
    // The repeated call must not stack a second dot over the first, since hiding would then have
    // two to remove.
    UITabBarLittleRedDotBadge::showBadgeOnItemIndex(bar, 1);
    auto found = dots(bar);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->tag(), 889);
    // The left edge is 375 x 1.6 x 0.25 = 150: the tab's index plus 0.6, times a quarter of the
    // width. The corner radius of 5 is half the side of 10, which makes the square a circle.
    EXPECT_EQ(found[0]->frame(), ui::Rect(150, 5, 10, 10));
    EXPECT_EQ(found[0]->layer().cornerRadius(), 5);
    EXPECT_EQ(found[0]->backgroundColor(), ui::Color::rgb255(240, 72, 72));

    UITabBarLittleRedDotBadge::showBadgeOnItemIndex(bar, 3);
    EXPECT_EQ(dots(bar).back()->frame().x(), 338); // ceil(375 x 3.6 x 0.25) = ceil(337.5)
    UITabBarLittleRedDotBadge::hideBadgeOnItemIndex(bar, 1);
    ASSERT_EQ(dots(bar).size(), 1u);
    // Tags are 888 plus the tab index, so 891 is the dot of tab 3. Hiding tab 1 has to leave it
    // alone.
    EXPECT_EQ(dots(bar)[0]->tag(), 891);
}

TEST_F(DashBoardTest, MissedCallsDotTheHistoryTabWhenTheDashboardIsShown)
{
    // Two releases with nothing counted must stop at zero. If the count went down to -2, the one
    // missed call retained below would bring it to -1 instead of 1.
    DashBoardViewController::releaseMissingCallFlag();
    DashBoardViewController::releaseMissingCallFlag();
    EXPECT_EQ(foundation::UserDefaults::standard().integer(DashBoardViewController::kMissedCallsKey), 0);
    auto dashboard = showDashboard();
    EXPECT_TRUE(dots(dashboard->tabBar()).empty());

    DashBoardViewController::retainMissingCallFlag();
    EXPECT_EQ(foundation::UserDefaults::standard().integer(DashBoardViewController::kMissedCallsKey), 1);
    EXPECT_TRUE(dots(dashboard->tabBar()).empty()); // not before the next showing
    // Leaving for the sign-in screen and coming back counts as a new showing. The same dashboard
    // object is expected back, because the dots are read from the bar of the one held here.
    root->gotoLogin();
    root->gotoDashboard();
    uitest::pump();
    auto found = dots(dashboard->tabBar());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->tag(), 888 + DashBoardViewController::kHistoryTab);
}

TEST_F(DashBoardTest, NumericBadgesShowAndGo)
{
    auto dashboard = showDashboard();
    auto& item = dashboard->viewControllers()[2]->tabBarItem();
    dashboard->didTabBadgeUpdate("3", 2);
    EXPECT_EQ(item.badgeValue(), "3");
    for (const char* cleared : { "0", "" }) {
        // The badge is set again in each round. Otherwise the first clearing text would leave
        // nothing for the second to remove, and the empty text would pass without doing anything.
        dashboard->didTabBadgeUpdate("3", 2);
        dashboard->didTabBadgeUpdate(cleared, 2);
        EXPECT_EQ(item.badgeValue(), std::nullopt) << '"' << cleared << '"';
    }
    // There are only four tabs, so index 9 is out of range. Nothing is asserted; the call just has
    // to return without touching a tab.
    dashboard->didTabBadgeUpdate("5", 9); // no such tab
}

TEST_F(DashBoardTest, OnlyTheFourthVersionPartDecidesAnUpdate)
{
    // Both texts must have exactly four parts, and the server's last one must be greater: 25
    // against 24 is an offer, 24 against 24 is not. With three parts, five, one or none on either
    // side there is no offer, however new the other numbers look.
    struct Case {
        const char* server;
        const char* local;
        bool offered;
    } cases[] = {
        { "3.1.0.25", "1.0.0.24", true },
        { "4.0.0.24", "3.9.9.24", false }, // the first three parts do not count
        { "3.1.0.9", "3.1.0.10", false }, // compared as numbers, not texts
        { "3.1.0.10", "3.1.0.9", true },
        { "3.1.0.25", "1.0.24", false }, // a three-part local build
        { "3.1.25", "1.0.0.24", false },
        { "3.1.0.25.1", "1.0.0.24", false },
        { "3.1.0.25", "24", false },
        { "", "1.0.0.24", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DashBoardViewController::offersUpdate(c.server, c.local), c.offered) << c.server << " vs " << c.local;

    struct Address {
        const char* url;
        bool offered;
    } addresses[] = {
        { "https://downloads.example.com/fenwa.ipa", true },
        { "HTTPS://downloads.example.com/", true },
        { "http://downloads.example.com/fenwa.ipa", false },
        { "itms-services://?action=download-manifest", false },
        { "https://", false },
        { "https:///path", false },
        { "", false },
    };
    for (const auto& a : addresses)
        EXPECT_EQ(DashBoardViewController::isOfferableDownloadUrl(a.url), a.offered) << a.url;
}

TEST_F(DashBoardTest, UrgentUpdateHasOneButtonAndTheOptionalOneTwo)
{
    setLocalBuild("1.0.0.24");
    auto dashboard = showDashboard();
    // Showing the dashboard starts background work that may end in alerts of its own. It is let
    // out first, so that the alerts counted below come from the version information alone.
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    uitest::pump();
    ASSERT_TRUE(alerts().empty());

    dashboard->didGetAppVersionInfo(version("3.1.0.25", true));
    uitest::pump();
    ASSERT_EQ(alerts().size(), 1u);
    auto urgent = alerts().back();
    EXPECT_EQ(urgent, dashboard->updateAlert());
    EXPECT_EQ(urgent->buttons().size(), 1u);
    // With a single button the user has no way to decline; the tap leads to the download address.
    ASSERT_TRUE(uitest::tap(*urgent->buttons()[0]));
    uitest::advance(1);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string> { "https://downloads.example.com/fenwa.ipa" });

    dashboard->didGetAppVersionInfo(version("3.1.0.26", false));
    uitest::pump();
    ASSERT_EQ(alerts().size(), 1u); // the earlier one was dismissed
    auto optional = alerts().back();
    EXPECT_EQ(optional, dashboard->updateAlert());
    ASSERT_EQ(optional->buttons().size(), 2u);
    EXPECT_EQ(optional->buttons()[0]->title(ui::ControlState::Normal), "Not now");
    EXPECT_EQ(optional->buttons()[1]->title(ui::ControlState::Normal), "Update now");
    // This point lies outside the alert's box. The tap itself must land, hence the assertion, but
    // the alert has to stay until a button is chosen.
    ASSERT_TRUE(uitest::tapAt({ 10, 30 }));
    uitest::advance(1);
    EXPECT_TRUE(optional->isVisible()); // a tap outside does not close it
    ASSERT_TRUE(uitest::tap(*optional->buttons()[1]));
    uitest::advance(1);
    // The opened addresses add up over the test: one from the urgent alert and one from this
    // button. The tap outside added none.
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 2u);
}

TEST_F(DashBoardTest, NoOfferWithoutFourPartsOrAnHttpsAddress)
{
    auto dashboard = showDashboard();
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    uitest::pump();
    // Four deliveries follow, and each breaks a different condition: a three-part local build, a
    // plain http address, no information at all and an empty version. One look at the end is
    // enough, since an offer from any of them would leave an alert.
    setLocalBuild("1.0.24");
    dashboard->didGetAppVersionInfo(version("3.1.0.25", true));
    // A valid four-part build from here on, so the refusals below can't be put down to the local
    // version.
    setLocalBuild("1.0.0.24");
    dashboard->didGetAppVersionInfo(version("3.1.0.25", true, "http://downloads.example.com/fenwa.ipa"));
    dashboard->didGetAppVersionInfo(nullptr);
    dashboard->didGetAppVersionInfo(version("", true));
    uitest::pump();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(dashboard->updateAlert(), nullptr);
}

TEST_F(DashBoardTest, DirectVersionCheckOffersANewerReleaseOrTellsItIsTheLatest)
{
    ASSERT_NE(signIn(), nullptr);
    auto dashboard = showDashboard();
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    uitest::pump();
    uitest::advance(1); // the meetings tab's own offer, dismissed as its list appears, goes
    // Gone for good before the check: it reads as the offer looked for.
    ASSERT_TRUE(uitest::pumpUntil([] { return alerts().empty(); }));
    auto& defaults = foundation::UserDefaults::standard();

    // Both versions have three parts, which the four-part rule of offersUpdate would refuse. This
    // check therefore decides by a comparison of its own.
    setLocalBuild("1.0.0"); // the emulator offers 1.0.1
    dashboard->checkVersionAction();
    ASSERT_TRUE(uitest::pumpUntil([] { return !alerts().empty(); }));
    // The outcome is also kept in the user defaults, the flag together with the address to open.
    EXPECT_TRUE(defaults.boolean(DashBoardViewController::kNeedUpdateKey));
    EXPECT_EQ(defaults.string(DashBoardViewController::kUpdateUrlKey), "https://apps.fenwa.example/ios/fenwa");
    const std::string message = alerts().back()->messageLabel()->text();
    // A search from position 0 that must succeed there is a test for the beginning of the text. It
    // stops before the release date, whose value is left open.
    EXPECT_EQ(message.rfind("【新版本号】 1.0.1\n\n【发布日期】 ", 0), 0u) << message;
    EXPECT_NE(message.find("【版本描述】 Better video in large meetings.\n"), std::string::npos) << message;
    // Closed now, so that the empty list at the end speaks for the second check only.
    alerts().back()->dismiss();
    uitest::advance(1);

    setLocalBuild("1.0.1");
    // When nothing newer exists there is no alert to wait for. The check clears this flag when its
    // answer is in, so setting it beforehand gives the wait below a definite end.
    defaults.setBool(DashBoardViewController::kShowAlertKey, true);
    dashboard->checkVersionAction();
    ASSERT_TRUE(uitest::pumpUntil([&] { return !defaults.boolean(DashBoardViewController::kShowAlertKey); }));
    EXPECT_FALSE(defaults.boolean(DashBoardViewController::kNeedUpdateKey));
    EXPECT_TRUE(alerts().empty()); // only the short notice, no offer
}

TEST_F(DashBoardTest, TerminalSettingsAreFetchedOnceFiveSecondsAfterShowing)
{
    ASSERT_NE(signIn(), nullptr);
    auto fetches = [this] { return server->requests("/api/rest/v2.0/terminalProfile").size(); };
    // What the sign-in fetches by itself is done before the dashboard shows.
    uitest::advance(1);
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    // The sign-in may have fetched the settings already, so the test counts from here and not from
    // zero.
    const size_t before = fetches();
    showDashboard();
    // The clock stops at 4.9 seconds and pending work is finished, so a request sent too early
    // would already have reached the emulator. The next 0.2 goes to 5.1 and past the five-second
    // mark.
    uitest::advance(4.9);
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    EXPECT_EQ(fetches(), before);
    uitest::advance(0.2);
    ASSERT_TRUE(uitest::pumpUntil([&] { return fetches() == before + 1; }));
    // Twelve steps of five seconds make a minute, in which a repeating timer would fetch again.
    for (int i = 0; i < 12; ++i)
        uitest::advance(5);
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    EXPECT_EQ(fetches(), before + 1);
}

TEST_F(DashBoardTest, UnreachableServerNoticesFollowTheNetwork)
{
    auto dashboard = showDashboard();
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    uitest::pump();
    struct Case {
        int32_t code;
        bool online;
        const char* message;
    } cases[] = {
        { 0, false, "Cannot connect to the server." },
        { 302, true, "The network is disconnected." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        setNetwork(c.online ? foundation::ReachabilityStatus::reachableViaWiFi
                            : foundation::ReachabilityStatus::notReachable);
        // Set after the network change, because that runs the status monitor, which could
        // overwrite it. Starting from 2 makes both outcomes visible: the failure while offline
        // must turn it to 0, the one while online must leave it.
        cloud()->setNetworkType(2);
        dashboard->httpFailed(c.code);
        EXPECT_EQ(cloud()->networkType(), c.online ? 2 : 0);
        ASSERT_NE(dashboard->HUD(), nullptr);
        EXPECT_EQ(dashboard->HUD()->superview(), dashboard->view().get());
        EXPECT_EQ(dashboard->HUD()->mode(), ui::ProgressOverlayMode::CustomView);
        EXPECT_EQ(dashboard->HUD()->detailsLabel().text(), c.message);
        EXPECT_TRUE(dashboard->HUD()->isShowing());
        // The notice stays for three seconds: still there at 2.9, gone at 3.1.
        uitest::advance(2.9);
        EXPECT_TRUE(dashboard->HUD()->isShowing());
        uitest::advance(0.2);
        EXPECT_FALSE(dashboard->HUD()->isShowing());
    }
    auto notice = dashboard->HUD();
    dashboard->httpFailed(500); // other codes: nothing
    EXPECT_FALSE(notice->isShowing());
    // The same object as before shows that code 500 did not even create a new notice that closed
    // at once.
    EXPECT_EQ(dashboard->HUD(), notice);
}

TEST_F(DashBoardTest, ExpiredSessionSignsInAgainOnceUnderSimultaneousFailures)
{
    auto dashboard = showDashboard();
    // Without a signed-in account there is nobody to sign in again, so the failure must not lead
    // to a request.
    dashboard->httpFailed(1010); // not signed in: nothing
    uitest::pumpUntil([] { return foundation::globalPendingCount() == 0; });
    EXPECT_EQ(signInRequests(), 0u);

    ASSERT_NE(signIn(), nullptr);
    const std::string firstToken = cloud()->token();
    ASSERT_EQ(signInRequests(), 1u);
    // The three failures arrive together, while the first sign-in again is still on its way.
    for (int i = 0; i < 3; ++i)
        dashboard->httpFailed(1010);
    // The first failure raises this shared flag and the other two find it raised. It has to be up
    // as soon as httpFailed returns, before any answer can arrive.
    EXPECT_TRUE(DashBoardViewController::isSigningInAgain());
    ASSERT_TRUE(uitest::pumpUntil([] { return !DashBoardViewController::isSigningInAgain(); }));
    // The first sign-in and one renewal make 2. If every failure had started its own renewal, the
    // count would be 4.
    EXPECT_EQ(signInRequests(), 2u);
    const auto renewal = server->requests("/api/rest/v2.0/login").back();
    EXPECT_NE(renewal.body.find("wangfang"), std::string::npos);
    // A different token shows that the session was really renewed and the old one not just kept.
    EXPECT_NE(cloud()->token(), firstToken);
    ASSERT_NE(cloud()->currentLoginInfo(), nullptr);
    EXPECT_TRUE(cloud()->currentLoginInfo()->isLogined());

    // A later expiry is met by a new sign-in.
    dashboard->httpFailed(1010);
    ASSERT_TRUE(uitest::pumpUntil([] { return !DashBoardViewController::isSigningInAgain(); }));
    // The flag must have come down after the first renewal, or this expiry would be ignored. The
    // wait above would also end at once if nothing had started, so the count of 3 is the real
    // proof.
    EXPECT_EQ(signInRequests(), 3u);
}

TEST_F(DashBoardTest, SignOutReturnsToSignInAndTheNextSignInOpensOnTheFirstTab)
{
    // Must come before the dashboard is first shown: the root navigation then gets the counting
    // kind, and the cast below succeeds.
    ui::InterfaceFactory::shared().registerController(RootNavigationViewController::kDashboardStoryboard,
        RootNavigationViewController::kDashboardIdentifier, [] { return std::make_shared<CountingDashboard>(); });
    auto dashboard = std::dynamic_pointer_cast<CountingDashboard>(showDashboard());
    ASSERT_NE(dashboard, nullptr);
    // A tab other than the first is chosen, so that the reset to 0 after signing out can be told
    // from a value that never changed.
    dashboard->tabTapped(DashBoardViewController::kMeTab);
    EXPECT_EQ(DashBoardViewController::rememberedTab(), DashBoardViewController::kMeTab);
    dashboard->didLogoffWithSuccess();
    uitest::pump();
    EXPECT_NE(shownSignIn(), nullptr);
    EXPECT_EQ(DashBoardViewController::rememberedTab(), 0);
    // A status change is reported to the listeners when the queue runs, hence the pump before the
    // count is read.
    cloud()->setServerStatus(0);
    uitest::pump();
    EXPECT_EQ(dashboard->reports, 0); // signed out: no longer a listener

    // Called twice on purpose. The dashboard must be a listener only once, or the single status
    // change below would be counted as two reports.
    root->gotoDashboard();
    root->gotoDashboard();
    uitest::pump();
    EXPECT_EQ(window->rootViewController(), dashboard);
    EXPECT_EQ(dashboard->selectedIndex(), 0u);
    cloud()->setServerStatus(0);
    uitest::pump();
    EXPECT_EQ(dashboard->reports, 1);
}

TEST_F(DashBoardTest, ASignedOutDashboardGoesAndTheNextSignInsIsTheOneReached)
{
    // Weak pointers, so that this list doesn't itself keep alive the dashboards whose end it
    // watches.
    std::vector<std::weak_ptr<DashBoardViewController>> signedOut;
    // Three rounds are needed: the first goes through the launch's root navigation, the second
    // through the first dashboard's container, and the third shows that the handover works
    // repeatedly.
    for (int signIn = 0; signIn < 3; ++signIn) {
        SCOPED_TRACE(signIn);
        // As the application signs in: through the shared root navigation, which from the
        // second time on is the last dashboard's "me" container.
        RootNavigationViewController::sharedInstance()->gotoDashboard();
        uitest::pump();
        auto shown = std::dynamic_pointer_cast<DashBoardViewController>(window->rootViewController());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(DashBoardViewController::getInstance(), shown);
        // The dashboards of earlier rounds are checked only now, because the local pointer to the
        // last one was released at the end of its round and the new showing has had its chance to
        // replace what else held it.
        for (const auto& gone : signedOut)
            EXPECT_TRUE(gone.expired());
        // The join-now sheet goes over the dashboard on the screen.
        DashBoardViewController::getInstance()->showJoinMeetingView();
        EXPECT_EQ(shown->joinMeeting()->view()->superview(), shown->view().get());

        shown->didLogoffWithSuccess();
        uitest::pump();
        ASSERT_NE(shownSignIn(), nullptr);
        // The local pointer still holds the dashboard here, so the shared instance must be given
        // up by the sign-out and not merely by the object's destruction.
        EXPECT_EQ(DashBoardViewController::getInstance(), nullptr);
        signedOut.push_back(shown);
        // Nothing keeps the launch's root navigation once a "me" container is the shared one.
        root.reset();
    }
}

TEST_F(DashBoardTest, ContactsTabOpensTheWebDirectoryOnlyOnAWebServer)
{
    auto dashboard = showDashboard();
    auto* contacts = dynamic_cast<ui::NavigationController*>(dashboard->viewControllers()[2].get());
    ASSERT_NE(contacts, nullptr);
    auto account = std::make_shared<LoginInfo>();
    account->setAccountId(1001);
    account->setIsLogined(true);
    account->setAppServerType("KSV");
    // The server kind is taken from the account stored in the database; no sign-in is made in this
    // test. Saving the same account id again further down changes the kind.
    DBManager::sharedInstance()->saveData(*account);

    dashboard->tabTapped(DashBoardViewController::kContactsTab);
    uitest::pump();
    EXPECT_EQ(DashBoardViewController::rememberedTab(), DashBoardViewController::kContactsTab);
    EXPECT_NE(dynamic_cast<WebContactViewController*>(contacts->topViewController()), nullptr);

    account->setAppServerType("DRB");
    DBManager::sharedInstance()->saveData(*account);
    // Another tab has to be chosen first, because a tap on the tab already selected is refused and
    // would not look at the server kind again.
    dashboard->tabTapped(DashBoardViewController::kMeetingsTab);
    dashboard->tabTapped(DashBoardViewController::kContactsTab);
    uitest::pump();
    // A single screen means that the web directory was taken off the stack and not just covered by
    // the ordinary contacts.
    EXPECT_EQ(contacts->viewControllers().size(), 1u);
    EXPECT_NE(dynamic_cast<ContactViewController*>(contacts->topViewController()), nullptr);
}

TEST_F(DashBoardTest, TabsKeepTheirPushedScreensExceptTheMeTab)
{
    auto dashboard = showDashboard();
    auto* meetings = dynamic_cast<ui::NavigationController*>(dashboard->viewControllers()[0].get());
    auto* me = dynamic_cast<ui::NavigationController*>(dashboard->viewControllers()[3].get());
    ASSERT_TRUE(meetings && me);
    // Pushed without animation, so the stack can be counted right away.
    meetings->pushViewController(std::make_shared<ui::ViewController>(), false);
    dashboard->tabTapped(DashBoardViewController::kMeetingsTab); // the selected tab: refused
    EXPECT_EQ(meetings->viewControllers().size(), 2u);

    // The screen is pushed while another tab is selected. Choosing this tab then has to take its
    // stack back to the first screen, where the other tabs keep theirs.
    me->pushViewController(std::make_shared<ui::ViewController>(), false);
    dashboard->tabTapped(DashBoardViewController::kMeTab);
    uitest::pump();
    EXPECT_EQ(me->viewControllers().size(), 1u);
    EXPECT_EQ(dashboard->selectedIndex(), 3u);
}

TEST_F(DashBoardTest, MeetingsPageHidesAndShowsTheTabBar)
{
    auto dashboard = showDashboard();
    auto* meetings = dashboard->viewControllers()[0].get();
    auto& content = *dashboard->view()->subviews().front();
    const double height = content.frame().height();
    // The call is given the page inside the tab, yet the bar and the content area it changes
    // belong to the dashboard around it. The height noted above lets the second half check that
    // showing the bar restores exactly what hiding it changed.
    HiddenOrShowTabBar::hiddenTabBar(*meetings);
    EXPECT_TRUE(dashboard->tabBar().isHidden());
    EXPECT_EQ(content.frame().height(), height - 49);
    HiddenOrShowTabBar::showTabBar(*meetings);
    EXPECT_FALSE(dashboard->tabBar().isHidden());
    EXPECT_EQ(content.frame().height(), height);
}

TEST_F(DashBoardTest, APushOntoATabUsesTheSettingsBarLook)
{
    auto dashboard = showDashboard();
    auto screen = std::make_shared<ui::ViewController>();
    dashboard->pushViewController(screen, DashBoardViewController::kHistoryTab);
    // Lets the push animation end before the top screen is read.
    uitest::advance(1);
    EXPECT_EQ(dashboard->selectedIndex(), 1u);
    auto* history = dynamic_cast<ui::NavigationController*>(dashboard->viewControllers()[1].get());
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->topViewController(), screen.get());
    // The look is read from the bar of the tab that received the screen, after the push has also
    // selected that tab.
    const auto look = history->navigationBar().titleTextAttributes();
    EXPECT_EQ(look.font, ui::Font::named("Helvetica-Bold", 17));
    EXPECT_EQ(look.color, ui::Color::whiteColor());
}

TEST_F(DashBoardTest, APendingCalleeIsDialledHalfASecondAfterShowing)
{
    holdSignedInRecord();
    // Set before the dashboard is shown, since the showing is what starts the half-second delay.
    app->setPendingDialoutCallee("8001");
    showDashboard();
    uitest::advance(0.4);
    auto calls = engineCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "joinConference"), 0);
    // The clock goes from 0.4 to 0.6 seconds and so passes the half second.
    uitest::advance(0.2);
    calls = engineCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "joinConference"), 1);
    // The callee is used up by the call; left in place, it would be dialled again at the next
    // showing.
    EXPECT_EQ(app->pendingDialoutCallee(), "");

    // None pending (the usual case): nothing is dialled, not even an empty text.
    engine()->clearOperations();
    root->gotoLogin();
    root->gotoDashboard();
    uitest::advance(1);
    calls = engineCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "joinConference"), 0);
    // Both operations are looked for, so an empty callee can't slip through by the other way of
    // dialling. The second waited for is twice the delay.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dialOut"), 0);
}

} // namespace
