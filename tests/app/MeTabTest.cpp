/*
 * Exercises the "me" tab: its rows, its header, the password prompt, the guarded long press and
 * its handling of the tab bar. The tests write the settings first, then build the screen, and
 * mostly call its table, alert and server callbacks directly instead of waiting for real events.
 * Navigation is queued, so the interface is pumped before the top controller is examined. Bundle
 * overrides, user defaults, the current account and the screen size are shared by the process,
 * which is why their order relative to building the screen matters.
 */
#include "app/ShellScreenFixture.h"

#include "app/settings/AboutFenwaVC.h"
#include "app/settings/MineCell.h"
#include "app/settings/MineVC.h"
#include "app/settings/SIPSettingVC.h"
#include "app/settings/SettingVC.h"
#include "app/settings/UserVC.h"
#include "app/signin/UpdatePasswordViewController.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "server/CloudManager.h"

namespace {

// Adds to the shell fixture a MineVC and shortcuts for its table. The inherited navigation and
// window carry the screen, and some tests replace their contents.
class MeTabTest : public fenwa::test::ShellScreenFixture {
protected:
    void SetUp() override
    {
        ShellScreenFixture::SetUp();
        CloudManager::sharedInstance()->resetForTesting();
        MineVC::changeshowStatus();
    }
    void TearDown() override
    {
        // The screen is let go before the shared state it reads is reset and before the base
        // fixture takes its window down.
        screen.reset();
        MineVC::changeshowStatus();
        CloudManager::sharedInstance()->resetForTesting();
        // One test configures other screen sizes; without this reset, row heights in later tests
        // would depend on the order of the tests.
        ui::Screen::main().reset();
        ShellScreenFixture::TearDown();
    }
    // Settings are written before the screen is built because it does not follow later changes by
    // itself. A second call in the same test replaces the screen, so pointers taken from the old
    // one should not be kept.
    void open(bool wechat, bool changePassword)
    {
        foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", wechat ? "YES" : "NO" } });
        foundation::UserDefaults::standard().setBool("enableChangePassword", changePassword);
        screen = std::make_shared<MineVC>();
        show(screen);
    }
    // Asks the table delegate directly. The result is dereferenced unchecked, so the row must be
    // one for which the screen gives a height.
    double height(int row) { return *screen->heightForRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(row, 0)); }
    // Stands in for a tap by calling the delegate method, then pumps so that a pushed screen is in
    // place when the test looks for it.
    void select(int row)
    {
        screen->didSelectRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(row, 0));
        uitest::pump();
    }
    // The pictures serve as row identities, since unlike the titles they do not depend on the
    // language.
    std::vector<std::string> icons() const
    {
        std::vector<std::string> out;
        for (const auto& row : screen->dataArray())
            out.push_back(row.icon);
        return out;
    }
    std::shared_ptr<MineVC> screen;
};

TEST_F(MeTabTest, RowsFollowTheWeChatSwitch)
{
    open(true, true);
    EXPECT_EQ(icons(), (std::vector<std::string> { "icon_setting.png", "icon_pass.png", "icon_invite.png", "icon_version.png" }));
    EXPECT_EQ(screen->title(), PublicUtil::multiLanguageString("set.me"));

    open(false, true);
    EXPECT_EQ(icons(), (std::vector<std::string> { "icon_setting.png", "icon_pass.png", "icon_version.png" }));
    // With the invite row gone, the about row has moved up from index 3 to 2.
    select(2);
    EXPECT_NE(dynamic_cast<AboutFenwaVC*>(navigation->topViewController()), nullptr);
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
}

// A disabled password row is not removed but gets height 0 and a hidden cell, so the indexes of
// the rows after it stay the same.
TEST_F(MeTabTest, PasswordRowHeightsByScreenAndSwitch)
{
    const struct {
        ui::Size screenSize;
        bool enabled;
        double rowHeight;
        double passwordHeight;
    } cases[] = {
        { ui::Screen::phoneSize, true, 45, 45 },
        { ui::Screen::phoneSize, false, 45, 0 },
        { ui::Screen::phonePlusSize, true, 50, 50 },
        { ui::Screen::phonePlusSize, false, 50, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenSize.height);
        // The size must be set before the screen opens: the larger phone has rows of 50, the
        // smaller one rows of 45.
        ui::Screen::main().configure(c.screenSize, 2);
        open(false, c.enabled);
        // Requested by hand so that the password cell exists; its pointer is checked before use
        // below.
        screen->cellForRowAtIndexPath(*screen->mainTableView(), ui::IndexPath::forRow(1, 0));
        EXPECT_EQ(height(0), c.rowHeight);
        EXPECT_EQ(height(1), c.passwordHeight);
        ASSERT_NE(screen->passwordCell(), nullptr);
        EXPECT_EQ(screen->passwordCell()->isHidden(), !c.enabled);
    }
    // Disabled: a tap opens nothing.
    select(1);
    // Relies on the last case of the table being a disabled one, as that screen is still open
    // here. A new case has to go before it.
    EXPECT_EQ(screen->passwordAlert(), nullptr);
}

TEST_F(MeTabTest, PasswordSwitchTakesEffectOnTheNextAppearance)
{
    open(false, false);
    EXPECT_EQ(height(1), 0);
    foundation::UserDefaults::standard().setBool("enableChangePassword", true);
    // The stored switch is already on, yet the height is still 0: the screen works with the value
    // it read when it last appeared.
    EXPECT_EQ(height(1), 0);
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->canChangePwd());
    EXPECT_EQ(height(1), 45);
}

TEST_F(MeTabTest, NameFallsBackToTheAccountAndAvatarToTheDefault)
{
    auto info = std::make_shared<LoginInfo>();
    info->setAccount("lena.berg");
    info->setDisplayName("");
    CloudManager::sharedInstance()->setCurrentLoginInfo(info);
    open(false, true);
    EXPECT_EQ(screen->nameLabel()->text(), "lena.berg");
    ASSERT_NE(screen->userImageView()->image(), nullptr);
    // Names are compared, since the screen and this lookup may hold different image objects.
    EXPECT_EQ(screen->userImageView()->image()->name(), ui::Image::named("img_default.png")->name());

    // The manager was given this same shared object, so changing the name here is enough; the
    // label follows at the next appearance.
    info->setDisplayName("Lena Berg");
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->nameLabel()->text(), "Lena Berg");
}

TEST_F(MeTabTest, TheHeadersButtonsGoBackAndOpenThePersonalInformation)
{
    open(false, true);
    // Both buttons are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(screen->backButton() && screen->editButton());
    // Every row picture and both header buttons' pictures are in the bundle.
    for (const auto& row : screen->dataArray())
        EXPECT_NE(ui::Image::named(row.icon), nullptr) << row.icon;
    EXPECT_NE(screen->backButton()->currentImage(), nullptr);
    EXPECT_NE(screen->editButton()->currentImage(), nullptr);

    ASSERT_TRUE(uitest::tap(*screen->editButton()));
    uitest::pump();
    ASSERT_NE(dynamic_cast<UserVC*>(navigation->topViewController()), nullptr);
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
    navigation->popViewController(false);
    uitest::pump();

    // Pushed over another screen, the back button returns to it.
    EXPECT_FALSE(screen->backButton()->isHidden());
    ASSERT_TRUE(uitest::tap(*screen->backButton()));
    uitest::pump();
    // One controller left means that the tab was popped and the screen beneath it remains.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // As a tab's own root there is nothing to go back to.
    auto root = std::make_shared<MineVC>();
    // Here the tab is the first controller of a new navigation, so a back button would lead
    // nowhere.
    navigation = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(navigation);
    uitest::pump();
    EXPECT_TRUE(root->backButton()->isHidden());
}

// Each appearance hides the tab bar and shows it again a moment later; a screen opened
// within that moment, which asks for the bar hidden, keeps it hidden.
TEST_F(MeTabTest, AScreenOpenedRightAfterTheTabAppearsKeepsTheTabBarHidden)
{
    // The hierarchy is built by hand instead of through open(), because the screen has to sit
    // inside a tab bar controller.
    foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", "NO" } });
    screen = std::make_shared<MineVC>();
    navigation = std::make_shared<ui::NavigationController>(screen);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({ navigation });
    window->setRootViewController(tabs);
    uitest::pump();

    // With the invite row off, index 2 is the about screen. Each pass selects right after an
    // appearance, without advancing time, so the pushed screen falls into the moment before the
    // bar comes back.
    for (int row : { 0, 2 }) { // settings at the first appearance, about after coming back
        select(row);
        ASSERT_NE(navigation->topViewController(), screen.get()) << row;
        // Long enough for the delayed return of the bar to come due; it must not override the
        // opened screen.
        uitest::advance(0.02);
        EXPECT_TRUE(tabs->tabBar().isHidden()) << row;
        navigation->popToRootViewController(false);
        uitest::pump();
    }
    // The counterpart: nothing is opened after the last return, and the same 0.02 seconds bring
    // the bar back. This also proves that the wait in the loop was long enough.
    uitest::advance(0.02);
    EXPECT_FALSE(tabs->tabBar().isHidden());
}

TEST_F(MeTabTest, LongPressOpensTheSipScreenOnceWithinNineSeconds)
{
    open(false, true);
    // One press reports began, changed and ended: only the first goes through.
    screen->showSipInfo();
    screen->showSipInfo();
    screen->showSipInfo();
    uitest::pump();
    ASSERT_NE(dynamic_cast<SIPSettingVC*>(navigation->topViewController()), nullptr);
    // The screen beneath, the tab and one SIP screen. If all three calls had gone through there
    // would be five.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    navigation->popViewController(false);
    uitest::advance(8.5);
    // Still inside the nine seconds, so this press is dropped. It does not restart the time
    // either: one second later, at 9.5 seconds after the first press, the guard is gone.
    screen->showSipInfo();
    uitest::pump();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    uitest::advance(1);
    EXPECT_FALSE(MineVC::longPressGuarded());
    screen->showSipInfo();
    uitest::pump();
    EXPECT_NE(dynamic_cast<SIPSettingVC*>(navigation->topViewController()), nullptr);
}

TEST_F(MeTabTest, PasswordPromptConfirmNeedsTextAndTheAnswerDecides)
{
    open(false, true);
    select(1);
    auto alert = screen->passwordAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->textFieldAtIndex(0)->isSecureTextEntry());
    // An empty password keeps the confirm button disabled; any text enables it two lines below.
    EXPECT_FALSE(screen->shouldEnableFirstOtherButton(*alert));
    alert->textFieldAtIndex(0)->setText("old#Pass1");
    EXPECT_TRUE(screen->shouldEnableFirstOtherButton(*alert));

    // No answer and an empty one both mean that the password was right and open the change screen.
    // "1003" shows the wrong-password message, while "1010" does neither.
    const struct {
        std::optional<std::string> answer;
        bool pushesChange;
        bool showsError;
    } cases[] = {
        { std::nullopt, true, false },
        { std::string(), true, false },
        { std::string("1010"), false, false },
        { std::string("1003"), false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("nil"));
        // An earlier case may have pushed the change screen or shown the message. Both are undone
        // first, so each case is judged by its own answer.
        navigation->popToViewController(screen.get(), false);
        screen->alertmsg()->setHidden(true);
        screen->didValidatePassword(c.answer, 0);
        uitest::pump();
        auto* change = dynamic_cast<UpdatePasswordViewController*>(navigation->topViewController());
        EXPECT_EQ(change != nullptr, c.pushesChange);
        if (change) {
            EXPECT_FALSE(change->hidesBottomBarWhenPushed());
        }
        // The message counts as shown only if it is not hidden and is attached to a window; either
        // one alone would not put it in front of the user.
        EXPECT_EQ(!screen->alertmsg()->isHidden() && screen->alertmsg()->window() != nullptr, c.showsError);
        if (c.showsError) {
            EXPECT_EQ(screen->alertmsg()->message(), PublicUtil::multiLanguageString("message.error.password"));
        }
    }
}

} // namespace
