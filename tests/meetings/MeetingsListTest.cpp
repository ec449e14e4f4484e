/*
 * Checks the meeting list, from the order and look of its cards to cancelling, opening and sharing
 * a meeting. showList loads the screen from its storyboard into the window, so its appearance code
 * runs: it starts a refresh timer held by the server client and a full sync that clears the stored
 * meetings. Two tests that need their own records to last therefore settle that work and call
 * viewDidDisappear first. Sorting, version checks, cards and invitation texts are tested without
 * the screen.
 */
#include "MeetingsScreenFixture.h"

#include "app/settings/MineVC.h"
#include "meetings/ConfCell.h"
#include "meetings/MeetingInvitation.h"
#include "components/ConfUser.h"

#include "controls/CollectionItemViewLayout.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

using fenwa::test::MeetingsScreenFixture;

class MeetingsListTest : public MeetingsScreenFixture {
protected:
    // Becoming the window's root makes the screen appear; the layout and the pump carry that
    // through before the list is returned. The navigation controller is kept so that tests can
    // push onto it and count its screens.
    std::shared_ptr<SessionViewController> showList()
    {
        auto tab = ui::InterfaceFactory::shared().instantiateInitialViewController(SessionViewController::kStoryboard);
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tab);
        EXPECT_TRUE(navigation);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
        uitest::pump();
        listNavigation = navigation;
        return std::dynamic_pointer_cast<SessionViewController>(navigation->viewControllers().front());
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<Conference>>& list)
    {
        std::vector<std::string> out;
        for (const auto& item : list)
            out.push_back(item->name());
        return out;
    }
    std::shared_ptr<ui::NavigationController> listNavigation;
};

constexpr int64_t kHour = 3'600'000;
constexpr int64_t kDay = 1'714'953'600'000; // 2024-05-06 00:00 UTC

TEST_F(MeetingsListTest, CardsPutOngoingLatestFirstThenApprovedSoonestFirstThenTheRest)
{
    auto named = [](const char* name, const char* status, int64_t hour) {
        auto made = meeting(1, status, kDay + hour * kHour);
        made->setName(name);
        return made;
    };
    const std::vector<std::shared_ptr<Conference>> stored = { named("other12", "DELETED", 12), named("ongoing9", "ONGOING", 9),
        named("approved11", "APPROVED", 11), named("done", "FINISHED", 13), named("launching10", "LAUNCHING", 10),
        named("ongoing10", "ONGOING", 10), named("approved8", "APPROVED", 8) };
    // The finished meeting is dropped. Ongoing ones run from 10 down to 9, approved ones from 8 up
    // to 11, and the rest, LAUNCHING among them, again from the latest: 12, then 10.
    EXPECT_EQ(names(SessionViewController::shownConferences(stored)),
        (std::vector<std::string> { "ongoing10", "ongoing9", "approved8", "approved11", "other12", "launching10" }));
    // Equal status and start compare as 0 in both directions; the name doesn't break the tie.
    auto a = named("a", "APPROVED", 8), b = named("b", "APPROVED", 8);
    EXPECT_EQ(SessionViewController::compareConferences(*a, *b), 0);
    EXPECT_EQ(SessionViewController::compareConferences(*b, *a), 0);
}

TEST_F(MeetingsListTest, RoomShareFollowsTheServerVersion)
{
    // Support begins at 2.3. A missing version counts as unsupported, and so does 30, which has no
    // dot and isn't taken for a number above 2.3.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = { { "1.9", false }, { "2.2", false },
        { "0.9", false }, { "2.3", true }, { "3.0", true }, { std::nullopt, false }, { "30", false } };
    for (const auto& [version, supported] : cases)
        EXPECT_EQ(SessionViewController::supportWeChat(version), supported) << version.value_or("<none>");
}

TEST_F(MeetingsListTest, AFinishedOnlyListShowsTheGuideAndAStoredListItsCards)
{
    // The card's day label says today only while the clock stands on 6 May, so the clock is fixed
    // before the list loads.
    setWallMillis(kMay6At1003);
    auto list = showList();
    ASSERT_TRUE(list);
    list->didFetchConferences(std::vector<std::shared_ptr<Conference>> { meeting(1, "FINISHED", kDay) });
    EXPECT_TRUE(list->dataSource().empty());
    EXPECT_FALSE(list->guideImageView()->isHidden());
    EXPECT_TRUE(list->loadingView()->isHidden());

    // The second answer replaces the first, and the guide has to go away again. The meeting lasts
    // an hour, so 11:00 ends at 12:00; the leading space belongs to the labels' text.
    list->didFetchConferences(std::vector<std::shared_ptr<Conference>> { meeting(2, "APPROVED", kDay + 11 * kHour) });
    EXPECT_TRUE(list->guideImageView()->isHidden());
    ASSERT_EQ(list->tableView().numberOfSections(), 1);
    auto card = std::dynamic_pointer_cast<ConfCell>(list->cellForRowAtIndexPath(list->tableView(), { 0, 0 }));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nameLabel()->text(), "M2");
    EXPECT_EQ(card->starTimeLabel()->text(), " 11:00");
    EXPECT_EQ(card->endTimeLabel()->text(), " 12:00");
    EXPECT_EQ(card->timeLabel()->text(), text("time.today"));
}

TEST_F(MeetingsListTest, TheSettingsEntryPushesANewMeScreen)
{
    auto list = showList();
    list->enterSetting();
    uitest::advance(1);
    EXPECT_NE(dynamic_cast<MineVC*>(listNavigation->topViewController()), nullptr);
}

TEST_F(MeetingsListTest, TwoAppearancesStartOneRefreshTimerAndLeavingStopsIt)
{
    auto list = showList();
    ASSERT_TRUE(list);
    // The timer belongs to the server client, not to the screen, so comparing the pointers shows
    // whether a second appearance started another.
    auto first = cloud->sendFetchConferencesTimer();
    ASSERT_TRUE(first);
    list->viewWillAppear(false);
    EXPECT_EQ(cloud->sendFetchConferencesTimer(), first) << "a second appearance keeps the running timer";
    // The fetch of the first appearance may still be on its way on a loaded machine.
    auto idle = [] { return foundation::globalPendingCount() == 0; };
    ASSERT_TRUE(pumpUntil(idle));
    const size_t fetchesBefore = server->requests("/api/rest/v2.0/meetings").size();
    advance(6.0);
    EXPECT_TRUE(pumpUntil([&] { return server->requests("/api/rest/v2.0/meetings").size() >= fetchesBefore + 1; }));
    // The wait above ends at the first new fetch. Waiting for idle again before the exact count
    // lets a second timer's fetch show up too.
    ASSERT_TRUE(pumpUntil(idle));
    EXPECT_EQ(server->requests("/api/rest/v2.0/meetings").size(), fetchesBefore + 1) << "one timer, one fetch";
    list->viewDidDisappear(false);
    EXPECT_FALSE(cloud->sendFetchConferencesTimer());
}

TEST_F(MeetingsListTest, CardsShowPinnedMeetingsWithoutTimesAndLiveOnesGreen)
{
    // One card takes three meetings in turn, so each call must also undo what the previous one
    // set. 8201234 begins with 820 and is pinned: a word stands in place of the start and the end
    // stays blank.
    ConfCell card;
    card.configureModel(meeting(1, "APPROVED", kDay + 9 * kHour, 8201234));
    EXPECT_EQ(card.starTimeLabel()->text(), text("conf.type.pinned"));
    EXPECT_EQ(card.endTimeLabel()->text(), "");
    EXPECT_FALSE(card.status_pinned_imagebg()->isHidden());
    EXPECT_TRUE(card.status_imagebg()->isHidden());

    card.configureModel(meeting(2, "LAUNCHING", kDay + 9 * kHour, 18201));
    EXPECT_EQ(card.starTimeLabel()->text(), " 09:00") << "a number holding 820 later on is scheduled";
    EXPECT_TRUE(card.status_pinned_imagebg()->isHidden());
    EXPECT_EQ(card.starTimeLabel()->textColor().hex(), "#2BBB6AFF");
    card.configureModel(meeting(3, "APPROVED", kDay + 9 * kHour));
    EXPECT_EQ(card.starTimeLabel()->textColor().hex(), "#FA8100FF");
}

TEST_F(MeetingsListTest, TheAvatarRowShowsAtMostSevenSlotsTheLastCountingTheRest)
{
    struct Case {
        const char* type;
        int users, contacts;
        int avatars;
        std::string more;
    };
    // Up to seven people get an avatar each. With more, six avatars remain and the seventh slot
    // counts the others: 8 - 6 = 2. A TRADITIONAL meeting counts its users and not its contacts,
    // so 10 - 6 = 4 although two contacts are set as well.
    const Case cases[] = { { "MERTA", 0, 7, 7, "" }, { "MERTA", 0, 8, 6, "+2" }, { "TRADITIONAL", 10, 2, 6, "+4" },
        { "MERTA", 0, 0, 0, "" } };
    for (const auto& c : cases) {
        auto conference = meeting(1, "APPROVED", kDay);
        conference->setConfType(c.type);
        std::vector<std::shared_ptr<ConfUser>> users;
        for (int i = 0; i < c.users; ++i)
            users.push_back(std::make_shared<ConfUser>());
        conference->setUsers(ModelList::of(users));
        conference->setContacts(contactsOf(c.contacts));
        ConfCell card;
        card.configureModel(conference);
        ui::View* row = card.groupImagesVIew()->viewWithTag(ConfCell::kAvatarRowTag);
        if (c.avatars == 0 && c.more.empty()) {
            EXPECT_EQ(row, nullptr) << "no slots, no row";
            continue;
        }
        ASSERT_TRUE(row);
        int avatars = 0;
        std::string more;
        for (const auto& slot : row->subviews()) {
            if (auto button = std::dynamic_pointer_cast<ui::Button>(slot))
                more = button->currentTitle();
            else if (std::dynamic_pointer_cast<ui::ImageView>(slot))
                ++avatars;
        }
        EXPECT_EQ(avatars, c.avatars) << c.type << " " << c.users << "/" << c.contacts;
        EXPECT_EQ(more, c.more) << c.type << " " << c.users << "/" << c.contacts;
    }
}

TEST_F(MeetingsListTest, AFailedCancelKeepsTheMeetingAndTheFormASuccessfulOneClosesOnlyItsForm)
{
    auto list = showList();
    ASSERT_TRUE(list);
    auto shown = meeting(77, "APPROVED", kDay + 12 * kHour);
    settleAll(); // the appearance's full sync clears the stored meetings first
    // With the timer stopped, no later periodic fetch can sync the table again and wipe the row
    // saved below.
    list->viewDidDisappear(false);
    auto db = DBManager::sharedInstance();
    ConferenceModel row;
    row.setConfId(77);
    row.setName("M77");
    db->saveData(row);
    auto form = std::make_shared<ScheduleMeetingController>();
    form->setConference(shown);
    form->setIsFuncConf(true);
    listNavigation->pushViewController(form, false);
    uitest::pump();

    // A text means failure: the stored row and the form stay, and the text is shown. nullopt means
    // the meeting was cancelled.
    list->didCancelConference(std::string("会议不存在"), 77, 404);
    EXPECT_TRUE(db->loadTableFirstData<ConferenceModel>(int64_t(77)));
    EXPECT_EQ(listNavigation->viewControllers().size(), 2u);
    ASSERT_TRUE(list->lastAlert());
    EXPECT_TRUE(uitest::findByText("会议不存在"));

    list->didCancelConference(std::nullopt, 78, 200);
    EXPECT_EQ(listNavigation->viewControllers().size(), 2u) << "another meeting's cancel leaves this form";

    // Id 77 matches the form on top, so the row is deleted and the form closed; the pop may take a
    // moment, hence the wait.
    list->didCancelConference(std::nullopt, 77, 200);
    EXPECT_FALSE(db->loadTableFirstData<ConferenceModel>(int64_t(77)));
    EXPECT_TRUE(pumpUntil([&] { return listNavigation->viewControllers().size() == 1; }));
}

TEST_F(MeetingsListTest, AnOpenedMeetingsFormEditsACopyOfTheListsRecord)
{
    auto list = showList();
    ASSERT_TRUE(list);
    settleAll();
    list->viewDidDisappear(false);
    auto shown = meeting(77, "APPROVED", kDay + 12 * kHour);
    shown->setRemarks("stored");
    shown->setConfType("TRADITIONAL");
    auto invitee = std::make_shared<ConfUser>();
    invitee->setUserId(5);
    invitee->setImageURL("/photos/5.png");
    shown->setUsers(ModelList::of(std::vector { invitee }));
    list->didFetchConferences(std::vector<std::shared_ptr<Conference>> { shown });
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath::forRow(0, 0));
    uitest::pump();
    ASSERT_EQ(listNavigation->viewControllers().size(), 2u);
    auto form = std::dynamic_pointer_cast<ScheduleMeetingController>(listNavigation->viewControllers().back());
    ASSERT_TRUE(form && form->conference());
    // A different object with the same id: the form can change its meeting without altering the
    // list's record.
    EXPECT_NE(form->conference(), shown);
    EXPECT_EQ(form->conference()->confId(), 77);

    // Remarks typed and not saved stay with the form.
    foundation::UserDefaults::standard().setString(ScheduleMeetingController::kRemarksKey, "draft");
    // Appearing again reads the kept remarks from UserDefaults into the form's meeting.
    form->viewWillAppear(false);
    EXPECT_EQ(form->conference()->remarks(), "draft");
    EXPECT_EQ(shown->remarks(), "stored");
    // The form completes its invitees' picture addresses in records of its own.
    const auto invited = form->conference()->users().models<ConfUser>();
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_NE(invited[0], invitee);
    EXPECT_NE(invited[0]->imageURL(), "/photos/5.png");
    EXPECT_EQ(invitee->imageURL(), "/photos/5.png");
}

TEST_F(MeetingsListTest, TheInvitationNamesTheMeetingItsTimesAndItsNumber)
{
    // The start is 34'200'000 ms, nine and a half hours, past midnight of 6 May, which gives
    // 09:30.
    auto conference = meeting(42, "APPROVED", 1'714'987'800'000, 9001);
    conference->setName("Weekly");
    conference->setConfPassword("123456");
    const std::string link = MeetingInvitation::shareLink("meet.example.com:8443", std::string("zh-Hans-CN"), 42);
    EXPECT_EQ(link, "https://meet.example.com:8443/tqmeeting.html?id=42");
    // Of the three languages tried, only en-CN leads to the page with the en prefix; en-US gets
    // the same page as Chinese.
    EXPECT_EQ(MeetingInvitation::shareLink("h", std::string("en-CN"), 42), "https://h/entqmeeting.html?id=42");
    EXPECT_EQ(MeetingInvitation::shareLink("h", std::string("en-US"), 42), "https://h/tqmeeting.html?id=42");
    // The year is cut from the given times, and the password follows the number after an asterisk.
    EXPECT_EQ(MeetingInvitation::description(*conference, "2024-05-06 09:30", "2024-05-06 11:30"),
        text("conf.wechat.shared.start") + " 05-06 09:30\r\n" + text("conf.wechat.shared.end") + " 05-06 11:30\r\n"
            + text("conf.wechat.shared.meetingId") + " 9001*123456");
    conference->setStartTime(0);
    conference->setConfPassword("");
    // With no start the two time lines go, and with no password the asterisk goes too.
    EXPECT_EQ(MeetingInvitation::description(*conference, "", ""), text("conf.wechat.shared.meetingId") + " 9001");

    conference->setStartTime(1'714'987'800'000);
    auto request = MeetingInvitation::request(*conference, "2024-05-06 09:30", "2024-05-06 11:30");
    ASSERT_TRUE(request && request->message && request->message->mediaObject);
    EXPECT_EQ(request->message->title, "Weekly");
    EXPECT_FALSE(request->bText);
    EXPECT_EQ(request->scene, 0);
    EXPECT_EQ(request->message->mediaObject->webpageUrl, "https://" + cloud->serverAddress() + "/tqmeeting.html?id=42");
}

} // namespace
