/*
 * Checks that the shell's screens can be left by their back button and that each has the expected
 * base class. One loop builds every listed screen, shows it over a plain first screen, examines
 * its left bar items and sends the button's action. The visitor screen is tested apart, since its
 * back button lies in its own view and not in the bar.
 */
#include "app/ShellScreenFixture.h"

#include "app/MineSuperVC.h"
#include "app/settings/AboutFenwaVC.h"
#include "app/settings/FeedBackVC.h"
#include "app/settings/InviteFriendVC.h"
#include "app/settings/QosSettingViewController.h"
#include "app/settings/ServiceWebVC.h"
#include "app/settings/SpeedSettingVC.h"
#include "app/settings/SpeedVC.h"
#include "app/settings/TarnellTimeSyncVC.h"
#include "app/settings/UserVC.h"
#include "app/signin/LoginVisitorsVC.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"

#include <functional>

namespace {

class ShellBaseScreensTest : public fenwa::test::ShellScreenFixture {};

TEST_F(ShellBaseScreensTest, TheShellScreensShareTheBackItemAndTheirBaseScreen)
{
    // Each screen comes with a factory, because one of them is made from a storyboard and not by a
    // constructor. The flag says whether it must derive from MineSuperVC, and false is checked as
    // strictly as true.
    const struct {
        const char* name;
        std::function<std::shared_ptr<ui::ViewController>()> make;
        bool mineBase;
    } screens[] = {
        { "SpeedSettingVC", [] { return std::make_shared<SpeedSettingVC>(); }, true },
        { "SpeedVC", [] { return std::make_shared<SpeedVC>(); }, true },
        { "AboutFenwaVC", [] { return std::make_shared<AboutFenwaVC>(); }, true },
        { "InviteFriendVC", [] { return std::make_shared<InviteFriendVC>(); }, true },
        { "TarnellTimeSyncVC", [] { return std::make_shared<TarnellTimeSyncVC>(); }, true },
        { "FeedBackVC", [] { return std::make_shared<FeedBackVC>(); }, false },
        { "UserVC", [] { return std::make_shared<UserVC>(); }, false },
        { "ServiceWebVC", [] { return std::make_shared<ServiceWebVC>(); }, false },
        { "QosSettingViewController", [] { return QosSettingViewController::fromStoryboard(); }, false },
    };
    for (const auto& s : screens) {
        auto screen = s.make();
        ASSERT_TRUE(screen) << s.name;
        EXPECT_EQ(dynamic_cast<MineSuperVC*>(screen.get()) != nullptr, s.mineBase) << s.name;
        show(screen);
        const auto& items = screen->navigationItem().leftBarButtonItems();
        // Fatal, because the items are indexed below. The name is added to each message, as the
        // loop would not otherwise show which screen failed.
        ASSERT_EQ(items.size(), 2u) << s.name;
        EXPECT_DOUBLE_EQ(items[0]->width(), -17) << s.name;
        ASSERT_TRUE(items[1]->customView()) << s.name;
        EXPECT_EQ(items[1]->customView()->bounds().size, (ui::Size { 42, 40 })) << s.name;
        auto button = uitest::findByClass<ui::Button>(items[1]->customView().get());
        ASSERT_TRUE(button) << s.name;
        button->sendActions(ui::ControlEvent::TouchUpInside);
        // Lets the pop finish before the top screen is compared.
        uitest::advance(1);
        EXPECT_FALSE(isOnTop(screen.get())) << s.name;
    }
    // The visitor screen hides the bar and keeps a back button of its own.
    auto visitor = std::make_shared<LoginVisitorsVC>();
    EXPECT_TRUE(dynamic_cast<MineSuperVC*>(visitor.get()));
    show(visitor);
    // Found by its accessibility label, and then tapped as a user would, where the loop sends the
    // action to the button directly.
    auto back = uitest::find([](const ui::View& v) { return v.accessibilityLabel() == "back"; }, visitor->view().get());
    ASSERT_TRUE(back);
    ASSERT_TRUE(uitest::tap(*back));
    uitest::advance(1);
    EXPECT_FALSE(isOnTop(visitor.get()));
}

} // namespace
