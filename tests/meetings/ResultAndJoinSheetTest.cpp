/*
 * Exercises the result screen shown after a meeting is booked and the join sheet shown when one
 * starts at once. Result tests either push the screen straight into a navigation or let the
 * scheduling form push it, then read its labels, constraints and shared messages. The sheet test
 * runs the whole path from form to dashboard to dialled number, while the blur arithmetic is
 * checked alone on a single line of pixels. Bundle overrides, the simulated screen and the shared
 * controllers outlive a test, so each tear-down puts them back.
 */
#include "MeetingsScreenFixture.h"

#include "meetings/JoinMeetingActionViewController.h"
#include "meetings/SuccessMeetingController.h"

#include "app/DashBoardViewController.h"
#include "components/MultiSelectItem.h"
#include "controls/KWAlertView.h"
#include "engine/GlobalManager.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/Bundle.h"
#include "platform/services/SendMessageToWXReq.h"
#include "platform/services/WXApi.h"
#include "platform/services/WXMediaMessage.h"
#include "platform/services/WXWebpageObject.h"
#include "platform/testing/UiDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pixels.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <cmath>
#include <limits>

namespace {

using fenwa::test::MeetingsScreenFixture;
using json = nlohmann::json;

// 1'714'953'600 s is midnight of that day and the remaining 36'180 s are 10 h 3 min. The expected
// texts hold only because the base set-up fixes the time zone to UTC.
constexpr int64_t kStart = 1'714'989'780'000; // 2024-05-06 10:03 UTC

// Opens the result screen by itself and reads back what it shared. The share kit is registered for
// each test, so a share leaves a request that can be inspected.
class ResultScreenTest : public MeetingsScreenFixture {
protected:
    void SetUp() override
    {
        MeetingsScreenFixture::SetUp();
        registerShareKit();
    }
    void TearDown() override
    {
        // The bundle and the screen are process-wide, so a narrow width or a switched-off share
        // button would otherwise carry over into the next test.
        foundation::Bundle::main().setInfoOverrides(json::object());
        ui::Screen::main().reset();
        MeetingsScreenFixture::TearDown();
    }
    // Builds the screen from its storyboard, as the base set-up has registered the interface
    // files, and pushes it above an empty root. Each call starts a new navigation, so one test can
    // show several results in turn. Returns null, with the failure already recorded, when the
    // storyboard gives another type.
    std::shared_ptr<SuccessMeetingController> showResult(const std::shared_ptr<Conference>& conference)
    {
        auto result = std::dynamic_pointer_cast<SuccessMeetingController>(ui::InterfaceFactory::shared()
                .instantiateViewController(SuccessMeetingController::kStoryboard, SuccessMeetingController::kIdentifier));
        // ASSERT_TRUE returns without a value and cannot be used in a function that returns one,
        // hence the expectation followed by an explicit return.
        EXPECT_TRUE(result);
        if (!result)
            return nullptr;
        // The meeting goes in before the push, so it is already there when the view is laid out.
        result->setConference(conference);
        navigation = showInNavigation(std::make_shared<ui::ViewController>());
        navigation->pushViewController(result, false);
        window->layoutIfNeeded();
        uitest::pump();
        return result;
    }
    static std::string lastDescription()
    {
        const auto& sent = WXApi::sentRequests();
        auto request = sent.empty() ? nullptr : std::dynamic_pointer_cast<SendMessageToWXReq>(sent.back());
        return request && request->message ? request->message->description : std::string("<none>");
    }
    static std::shared_ptr<MultiSelectItem> invitee()
    {
        auto made = std::make_shared<MultiSelectItem>();
        made->setItemId(3);
        made->setUserId(13);
        made->setName("P3");
        return made;
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ResultScreenTest, TheFormPushesTheResultWithTheMeetingOfTheAnswer)
{
    std::shared_ptr<ui::NavigationController> nav;
    auto form = openForm(nullptr, false, &nav);
    form->confNameField()->setText("Design review");
    form->passwordField()->setText("123456");
    form->reloadCotrollerViewAddItems({ invitee() });
    form->doScheduleMeeting(); // a request of the form's own
    // The answer brings times, status and number but neither name nor password, so those two
    // labels can only come from what was typed into the form. The end is start plus duration:
    // 5'400'000 ms is 90 minutes, and 10:03 becomes 11:33.
    form->didScheduleConference({ { "errorInfo", "" }, { "startTime", kStart }, { "duration", 5'400'000 },
                                    { "status", "APPROVED" }, { "confId", 8 }, { "numericId", "9008" } },
        false);
    auto result = std::dynamic_pointer_cast<SuccessMeetingController>(nav->viewControllers().back());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->confNameLab()->text(), "Design review");
    EXPECT_EQ(result->confNumLab()->text(), "9008");
    EXPECT_EQ(result->confTimeLab()->text(), "2024-05-06 10:03");
    EXPECT_EQ(result->confEndTimeLab()->text(), "2024-05-06 11:33");
    EXPECT_EQ(result->confPassowrdLab()->text(), "123456");

    // No pumping happens before the count, so the pop has to be immediate; an animated one would
    // still be under way here.
    result->backToConfList();
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back to the list at once";
    settleAll();
}

TEST_F(ResultScreenTest, NarrowScreensShortenTheTextsAndAMissingPasswordKeepsTheSceneText)
{
    struct Case {
        double width;
        const char* password;
        double rows, notice;
        std::string shown;
    };
    // An empty password at width 320 expects rows of 30 and the scene's own text, while 375
    // expects the full constants and the password itself.
    const Case cases[] = {
        { 320, "", 30, 30, text("conf.success.noPassword") },
        { 375, "4321", SuccessMeetingController::kTextHeight, SuccessMeetingController::kNoticeHeight, "4321" },
    };
    for (const auto& c : cases) {
        ui::Screen::main().configure({ c.width, 568 }, 2);
        auto conference = meeting(5, "APPROVED", kStart);
        conference->setConfPassword(c.password);
        auto result = showResult(conference);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->layout_Txt_h()->constant(), c.rows) << c.width;
        EXPECT_EQ(result->layout_Txt_h2()->constant(), c.notice) << c.width;
        // Checking the constraint alone would not show that the label obeys it, so the laid-out
        // frame is compared as well.
        EXPECT_EQ(result->confNameLab()->frame().height(), c.rows) << "the rows follow the height";
        EXPECT_EQ(result->confPassowrdLab()->text(), c.shown);
        EXPECT_EQ(result->confNumLab()->text(), "9001");
    }
}

TEST_F(ResultScreenTest, TheShareButtonIsThereOnlyWithSharingOnAndSendsTheMeetingsOwnTimes)
{
    // The override is in place before the screen is built and removed before the second one, which
    // must show the button again.
    foundation::Bundle::main().setInfoOverrides({ { "WX_intigration", "NO" } });
    EXPECT_TRUE(showResult(meeting(5, "APPROVED", kStart))->btn_share()->isHidden());
    foundation::Bundle::main().setInfoOverrides(json::object());

    auto conference = meeting(5, "APPROVED", kStart, 9001);
    // Two hours instead of the helper's one, so the shared end of 12:03 proves that the meeting's
    // own duration is used.
    conference->setDuration(7'200'000);
    conference->setConfPassword("123456");
    auto result = showResult(conference);
    ASSERT_FALSE(result->btn_share()->isHidden());
    ASSERT_TRUE(uitest::tap(*result->btn_share()));
    ASSERT_EQ(WXApi::sentRequests().size(), 1u);
    EXPECT_EQ(lastDescription(), text("conf.wechat.shared.start") + " 05-06 10:03\r\n" + text("conf.wechat.shared.end")
            + " 05-06 12:03\r\n" + text("conf.wechat.shared.meetingId") + " 9001*123456");
    auto request = std::dynamic_pointer_cast<SendMessageToWXReq>(WXApi::sentRequests().back());
    EXPECT_EQ(request->message->mediaObject->webpageUrl, "https://" + cloud->serverAddress() + "/tqmeeting.html?id=5");

    // The screen was given this same object, so the change reaches the next share. A start of 0
    // means no start time, and both time lines go, not just the first.
    conference->setStartTime(0);
    result->sendLinkContent();
    EXPECT_EQ(lastDescription(), text("conf.wechat.shared.meetingId") + " 9001*123456") << "no start, the number only";

    // Leaves the network unreachable and the notice showing, which the lines below rely on. The
    // base tear-down brings the network back.
    expectRefusedShares(*result);
    uitest::advance(3.5);
    EXPECT_TRUE(result->HUD()->isHidden()) << "the notice goes after 3 s";
}

TEST(JoinSheetBlur, TheBoxIsOddAtLeastOneAndTheSameForLevelsHalfAndTwo)
{
    // The expected boxes fit the level times 100, lowered to the next smaller odd number and held
    // at 1 or more: 0.5 gives 50 and then 49, 0.04 gives 4 and then 3, 0.03 gives 3 and then 1.
    // Levels outside 0 to 1, and NaN, count as 0.5.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, int> cases[] = { { 2, 49 }, { 0.5, 49 }, { -1, 49 }, { nan, 49 }, { 1, 99 }, { 0.04, 3 },
        { 0.03, 1 }, { 0.01, 1 }, { 0, 1 } };
    for (const auto& [level, box] : cases)
        EXPECT_EQ(JoinMeetingActionViewController::blurBoxSize(level), box) << level;

    // One white pixel at x 50 on black: a 49-pixel box spreads it over x 26 to 74.
    auto line = std::make_shared<ui::Image>(100, 1);
    // Four bytes per pixel in a single row, so 4 * x is the whole offset. The black is opaque,
    // which the alpha check below depends on.
    for (int x = 0; x < 100; ++x)
        ui::pixels::store(line->data() + 4 * x, x == 50 ? 0xFFFFFFFFu : 0xFF000000u);
    auto red = [](const ui::Image& image, int x) { return int(std::lround(image.pixelAt(x, 0).r * 255)); };
    for (double level : { 2.0, 0.5 }) {
        auto blurred = JoinMeetingActionViewController::blurryImage(line, level);
        ASSERT_TRUE(blurred);
        EXPECT_EQ(blurred->pixelWidth(), 100);
        // The box reaches 24 pixels to either side, 50 - 24 = 26 and 50 + 24 = 74. Each pixel in
        // that span has the white one among its 49, and 255 / 49 = 5.2 rounds to 5; pixels 25 and
        // 75 just miss it.
        EXPECT_EQ(red(*blurred, 50), 5) << level; // 255 / 49
        EXPECT_EQ(red(*blurred, 26), 5);
        EXPECT_EQ(red(*blurred, 74), 5);
        EXPECT_EQ(red(*blurred, 25), 0);
        EXPECT_EQ(red(*blurred, 75), 0);
        EXPECT_DOUBLE_EQ(blurred->pixelAt(25, 0).a, 1.0);
    }
    auto unchanged = JoinMeetingActionViewController::blurryImage(line, 0);
    ASSERT_TRUE(unchanged) << "a box of 1, not a failed convolution";
    EXPECT_EQ(red(*unchanged, 50), 255);
    EXPECT_EQ(red(*unchanged, 49), 0);
}

class JoinSheetTest : public MeetingsScreenFixture {
protected:
    void TearDown() override
    {
        // The dashboard is a shared instance that holds the sheet, so it goes before the base
        // fixture takes down the rest.
        DashBoardViewController::resetForTesting();
        MeetingsScreenFixture::TearDown();
    }
};

TEST_F(JoinSheetTest, AStartNowAnsweredOngoingShowsTheSheetOnceWhichJoinsTheFormsMeeting)
{
    auto dashboard = std::make_shared<DashBoardViewController>();
    window->setRootViewController(dashboard);
    window->layoutIfNeeded();
    settleAll();
    ASSERT_EQ(DashBoardViewController::getInstance(), dashboard);
    auto tab = std::dynamic_pointer_cast<ui::NavigationController>(dashboard->viewControllers().at(0));
    ASSERT_TRUE(tab);
    auto conference = meeting(5, "APPROVED", foundation::nowMillis() + 3'600'000, 9001);
    conference->setConfPassword("123456");
    conference->setContacts(contactsOf(1));
    auto form = std::make_shared<ScheduleMeetingController>();
    form->setConference(conference);
    form->setIsFuncConf(true);
    tab->pushViewController(form, false);
    window->layoutIfNeeded();
    settleAll();
    // The steps below need this form to be the shared instance and to sit in the dashboard's first
    // tab, so both are settled before the meeting is started.
    ASSERT_EQ(ScheduleMeetingController::sharedInstance(), form);
    ASSERT_EQ(form->navigationController(), tab.get());
    form->confNameField()->setText(conference->name());

    form->doRightNowSchedule();
    // This answer has no number and no password. What the sheet dials further down must therefore
    // come from the meeting the form was opened with.
    form->didScheduleConference({ { "errorInfo", "" }, { "startTime", 0 }, { "status", "ONGOING" } }, true);
    auto sheet = dashboard->joinMeeting();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->view()->superview(), dashboard->view().get());
    auto picture = sheet->backgroundImg()->image();
    ASSERT_TRUE(picture) << "the form, blurred";
    // The picture has one pixel for each point of the tab's view.
    EXPECT_EQ(picture->pixelWidth(), int(tab->view()->bounds().width()));
    EXPECT_EQ(picture->pixelHeight(), int(tab->view()->bounds().height()));

    sheet->closeView();
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    EXPECT_EQ(tab->viewControllers().size(), 1u) << "the form's stack back to its root";
    // The same form is pushed again so that a second showing has something to take a picture of;
    // sheet and picture must still be the first ones.
    tab->pushViewController(form, false);
    window->layoutIfNeeded();
    dashboard->showJoinMeetingView();
    EXPECT_EQ(dashboard->joinMeeting(), sheet);
    EXPECT_EQ(sheet->backgroundImg()->image(), picture) << "the first picture stays";

    auto video = uitest::findByIdentifier("joinByVideo", sheet->view().get());
    ASSERT_TRUE(video);
    ASSERT_TRUE(uitest::tap(*video));
    ASSERT_TRUE(pumpUntil([&] { return !dials().empty(); }));
    // Number and password are joined by an asterisk into one dial text.
    EXPECT_EQ(dials()[0].args["number"], "9001*123456");
    EXPECT_EQ(dials()[0].args["video"], true);
    EXPECT_EQ(sheet->view()->superview(), nullptr);
    // The sheet is gone as soon as the dial is seen, but the form's stack may take longer to
    // return to its root, so this waits.
    EXPECT_TRUE(pumpUntil([&] { return tab->viewControllers().size() == 1; }));
    settleAll();
}

} // namespace
