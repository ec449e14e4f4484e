/*
 * Covers two screens reached from the meetings list: the personal room, with its number, call
 * tiles and share link, and the list of default meeting lengths. Both start from the real list,
 * put into the window by its storyboard, and follow the list's own navigation from there. The
 * room's texts come from the signed-in account, which the set-up fills with known values. The
 * chosen length is checked in the database, where it is kept as text in milliseconds.
 */
#include "MeetingsScreenFixture.h"

#include "meetings/DefaultConfDurationViewController.h"
#include "meetings/MeetingInvitation.h"
#include "meetings/RoomViewController.h"

#include "controls/KWAlertView.h"
#include "engine/GlobalManager.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

using fenwa::test::MeetingsScreenFixture;
using json = nlohmann::json;

// The SIP name ends up in the room number, the display name in the share title and the account id
// in the share link. Each has its own value, so a mix-up between them shows.
class RoomTest : public MeetingsScreenFixture {
protected:
    void SetUp() override
    {
        MeetingsScreenFixture::SetUp();
        registerShareKit();
        // Saved before a test sets its own list, because the bundle is shared by the whole process
        // and the tear-down needs the earlier value.
        languages = foundation::Bundle::main().preferredLanguages();
        auto account = cloud->currentLoginInfo();
        // A fatal failure in the set-up makes gtest skip the test body, so no test runs with an
        // account that is not there.
        ASSERT_TRUE(account);
        // The leading zeros matter: joined as text the room is 800 + 0042 = 8000042, while a
        // numeric reading would lose them.
        account->setSipUserName("0042");
        account->setDisplayName("Wang Fang");
        account->setAccountId(1001);
        cloud->setCurrentLoginInfo(account);
    }
    void TearDown() override
    {
        RoomViewController::resetForTesting();
        foundation::Bundle::main().setInfoOverrides(json::object());
        foundation::Bundle::main().setPreferredLanguages(languages);
        MeetingsScreenFixture::TearDown();
    }
    // The meetings list in the window, as the tab shows it.
    std::shared_ptr<SessionViewController> showList()
    {
        auto tab = ui::InterfaceFactory::shared().instantiateInitialViewController(SessionViewController::kStoryboard);
        listNavigation = std::dynamic_pointer_cast<ui::NavigationController>(tab);
        window->setRootViewController(listNavigation);
        window->layoutIfNeeded();
        uitest::pump();
        return std::dynamic_pointer_cast<SessionViewController>(listNavigation->viewControllers().front());
    }
    // The server version has to reach the list before joinRoom, because it decides which room
    // scene opens: 2.2 gives the one without a share view, 2.3 the one with it. Each call puts a
    // new list into the window.
    std::shared_ptr<RoomViewController> openRoom(const std::optional<std::string>& version)
    {
        auto list = showList();
        list->didGetDrbVersion(version);
        list->joinRoom();
        window->layoutIfNeeded();
        uitest::pump();
        auto room = std::dynamic_pointer_cast<RoomViewController>(listNavigation->viewControllers().back());
        // The room on top of the stack must also be the shared instance, so a leftover from an
        // earlier opening would be noticed.
        EXPECT_EQ(room, RoomViewController::getInstance());
        return room;
    }
    std::shared_ptr<ui::NavigationController> listNavigation;
    std::vector<std::string> languages;
};

TEST_F(RoomTest, TheRoomIsEightHundredAndTheSipNameAndBothTilesDialThatText)
{
    EXPECT_FALSE(RoomViewController::getInstance());
    auto room = openRoom(std::string("2.3"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->roomNumberLabel()->text(), "8000042") << "no separator, the name's zeros kept";
    struct Case {
        bool video;
    };
    for (const Case c : { Case { true }, Case { false } }) {
        // The engine keeps its earlier dials, so the second round waits for the count to grow
        // instead of for a first entry.
        const size_t before = dials().size();
        ASSERT_TRUE(uitest::tap(c.video ? *room->videoView() : *room->audioView()));
        ASSERT_TRUE(pumpUntil([&] { return dials().size() > before; }));
        EXPECT_EQ(dials().back().args["number"], "8000042");
        EXPECT_EQ(dials().back().args["video"], c.video);
        // Ends the call so that the other tile starts from an idle engine.
        GlobalManager::shareManager()->zrengiObj()->hangUp();
        settleAll();
    }
}

TEST_F(RoomTest, OldServersGetTheRoomWithoutItsShareAndSharingOffHidesIt)
{
    auto room = openRoom(std::string("2.2"));
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->shareView()) << "the scene for servers without the room share";
    EXPECT_EQ(room->roomNumberLabel()->text(), "8000042");

    // Set before the room is opened. The share view then exists but is hidden, unlike on an old
    // server, where there is none at all.
    foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", "NO" } });
    auto shareable = openRoom(std::string("3.0"));
    ASSERT_TRUE(shareable && shareable->shareView());
    EXPECT_TRUE(shareable->shareView()->isHidden());
}

TEST_F(RoomTest, SharingSendsTheRoomPageByAccountAndRefusesWithoutNetworkOrChat)
{
    auto room = openRoom(std::string("2.3"));
    ASSERT_TRUE(room && room->shareView());
    struct Case {
        std::string language;
        const char* page;
    };
    // Language and region count together: English in China gets the page of its own, while English
    // in the United States gets the same page as Chinese.
    const Case cases[] = { { "en-CN", "entqmeeting.html" }, { "en-US", "tqmeeting.html" }, { "zh-Hans-CN", "tqmeeting.html" } };
    for (const auto& c : cases) {
        // The room was opened once, before the loop, so the page has to be picked at the time of
        // sharing.
        foundation::Bundle::main().setPreferredLanguages({ c.language });
        room->sendLinkContent();
        ASSERT_FALSE(WXApi::sentRequests().empty());
        auto request = std::dynamic_pointer_cast<SendMessageToWXReq>(WXApi::sentRequests().back());
        ASSERT_TRUE(request && request->message && request->message->mediaObject);
        EXPECT_EQ(request->message->mediaObject->webpageUrl,
            "https://" + cloud->serverAddress() + "/" + c.page + "?userId=1001") << c.language;
        // The display name and the word for room are joined without a space.
        EXPECT_EQ(request->message->title, "Wang Fang" + text("conf.room.room"));
        EXPECT_EQ(request->message->description, text("conf.room.roomId") + " 8000042");
        EXPECT_EQ(request->scene, 0);
    }
    // Comes last, as it leaves the simulated network unreachable.
    expectRefusedShares(*room);
}

using DurationTest = RoomTest;

// DurationTest is another name for RoomTest, so these checks run with the same set-up but are
// listed as a suite of their own.
TEST_F(DurationTest, EightHalfHourRowsStoreTheirMillisecondsAndNoRowIsMarked)
{
    auto list = showList();
    list->performSegue(DefaultConfDurationViewController::kSegue);
    window->layoutIfNeeded();
    uitest::pump();
    auto durations = std::dynamic_pointer_cast<DefaultConfDurationViewController>(listNavigation->viewControllers().back());
    ASSERT_TRUE(durations);
    auto& table = *durations->tableView();
    ASSERT_EQ(table.numberOfRowsInSection(0), 8);
    // Row n stands for (n + 1) * 30 minutes, with the minutes always in two digits: row 2 is 90
    // minutes, hence one hour and 30.
    const char* texts[] = { "0小时30分钟", "1小时00分钟", "1小时30分钟", "2小时00分钟", "2小时30分钟", "3小时00分钟",
        "3小时30分钟", "4小时00分钟" };
    for (int row = 0; row < 8; ++row) {
        // Cells are asked of the controller directly, so rows outside the visible part are checked
        // too.
        auto cell = durations->cellForRowAtIndexPath(table, { 0, row });
        EXPECT_EQ(cell->textLabel()->text(), texts[row]);
        EXPECT_EQ(cell->layer().shadowOpacity() > 0, row < 7) << "a line under every row but the last";
        EXPECT_EQ(cell->clipsToBounds(), row == 7);
    }
    // Read before a row is chosen: one hour is there without the user's doing.
    EXPECT_EQ(DBManager::sharedInstance()->getInformationItem("DEFAULT_CONF_DURATION"), "3600000") << "the default";

    durations->didSelectRowAtIndexPath(table, { 0, 0 });
    // Row 0 is 1 * 1'800'000 ms; row 7 at the end is 8 * 1'800'000 = 14'400'000.
    EXPECT_EQ(DBManager::sharedInstance()->getInformationItem("DEFAULT_CONF_DURATION"), "1800000");
    EXPECT_TRUE(pumpUntil([&] { return listNavigation->viewControllers().size() == 1; })) << "popped";

    list->performSegue(DefaultConfDurationViewController::kSegue);
    window->layoutIfNeeded();
    uitest::pump();
    auto again = std::dynamic_pointer_cast<DefaultConfDurationViewController>(listNavigation->viewControllers().back());
    ASSERT_TRUE(again);
    // Half an hour is stored by now, yet the reopened list neither ticks nor selects its row.
    for (int row = 0; row < 8; ++row) {
        auto cell = again->cellForRowAtIndexPath(*again->tableView(), { 0, row });
        EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None) << row;
    }
    EXPECT_FALSE(again->tableView()->indexPathForSelectedRow());
    again->didSelectRowAtIndexPath(*again->tableView(), { 0, 7 });
    EXPECT_EQ(DBManager::sharedInstance()->getInformationItem("DEFAULT_CONF_DURATION"), "14400000");
}

} // namespace
