/*
 * Exercises the schedule form and its remarks editor, and checks the rules for times, fields,
 * invitees and requests. openForm takes a meeting or null and a flag: with the flag set the form
 * shows details and can't be edited, otherwise it creates or edits. Where default times matter,
 * the wall clock is set before opening, since a new form derives them from it. Tests then call the
 * form's handlers directly and read its labels, its last hint key or the request bodies the server
 * recorded. Answers arrive through the event loop, so checks on them wait with pumpUntil or drain
 * with settleAll.
 */
#include "MeetingsScreenFixture.h"

#include "components/MultiSelectItem.h"
#include "controls/CollectionItemViewLayout.h"
#include "meetings/UpdateScheduleParams.h"
#include "controls/WJTextView.h"
#include "controls/VRPickView.h"
#include "controls/KWAlertView.h"
#include "engine/GlobalManager.h"
#include "zrsdk/ZREngineObj.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

namespace {

using fenwa::test::MeetingsScreenFixture;
using json = nlohmann::json;

constexpr int64_t kMay6 = 1'714'953'600'000; // 00:00 UTC
constexpr int64_t kMinute = 60'000;

class MeetingFormTest : public MeetingsScreenFixture {
protected:
    static std::vector<std::string> barTitles(const ScheduleMeetingController& form)
    {
        std::vector<std::string> out;
        for (const auto& button : form.barButtons())
            out.push_back(button->currentTitle());
        return out;
    }
    // itemId is what the form sends in contactIds. userId tells whether an item is a person: an
    // item with 0 is dropped from the invitees.
    static std::shared_ptr<MultiSelectItem> item(int64_t itemId, int64_t userId)
    {
        auto made = std::make_shared<MultiSelectItem>();
        made->setItemId(itemId);
        made->setUserId(userId);
        made->setName("P" + std::to_string(itemId));
        return made;
    }
    // Selecting row 0 of section 1 opens the picker for the start, row 1 for the end. The offset
    // in the picked text doesn't shift it: 15:00 +0800 is expected as 15:00. A failed ASSERT_TRUE
    // leaves only this helper, not the calling test.
    void pick(ScheduleMeetingController& form, int row, const std::string& picked)
    {
        form.didSelectRowAtIndexPath(*form.tableView(), { 1, row });
        ASSERT_TRUE(form.pickview());
        form.toobarDonBtnHaveClick(*form.pickview(), picked + " +0800");
    }
    // Finds the newest recorded request with this method on a meetings path, leaving out the
    // control calls. last is a member and isn't reset, so a call without a match returns the body
    // found earlier, or null if there was none. Tests use that by waiting on this method and then
    // reading last.
    json lastMeetingBody(const std::string& method)
    {
        for (const auto& request : server->requests()) {
            if (request.method == method && request.path.find("/meetings") != std::string::npos
                && request.path.find("/control") == std::string::npos)
                last = json::parse(request.body, nullptr, false);
        }
        return last;
    }
    json last;
};

TEST_F(MeetingFormTest, DefaultTimesAreTheNextFiveMinuteMarkAndTwoHoursOn)
{
    setWallMillis(kMay6At1003);
    // Minutes of the day: now, and the expected start. The start is the next mark strictly after
    // the current minute: 603 / 5 = 120, so 121 * 5 = 605, or 10:05. At 10:05:00 the mark itself
    // is skipped for 10:10, and 23:57 rolls over to midnight of the next day.
    const std::vector<std::tuple<int64_t, int64_t>> cases = {
        { 10 * 60 + 3, 10 * 60 + 5 }, // 10:03:20
        { 10 * 60 + 4, 10 * 60 + 5 }, // 10:04:59
        { 10 * 60 + 5, 10 * 60 + 10 }, // 10:05:00
        { 10 * 60 + 5, 10 * 60 + 10 }, // 10:05:10
        { 23 * 60 + 57, 24 * 60 }, // 23:57
    };
    // Paired with cases by index, so both lists must be changed together.
    const int64_t seconds[] = { 20, 59, 0, 10, 0 };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto [now, start] = cases[i];
        const auto [gotStart, gotEnd] = ScheduleMeetingController::defaultTimes(kMay6 + now * kMinute + seconds[i] * 1000);
        EXPECT_EQ(gotStart, kMay6 + start * kMinute) << i;
        EXPECT_EQ(gotEnd, gotStart + 2 * 60 * kMinute) << i;
    }
    auto form = openForm(nullptr, false);
    EXPECT_EQ(form->startDate()->text(), "2024-05-06 10:05");
    EXPECT_EQ(form->endDate()->text(), "2024-05-06 12:05");
}

TEST_F(MeetingFormTest, EachSituationHasItsTitleFieldsAndBar)
{
    const int64_t later = kMay6 + 14 * 60 * kMinute;
    struct Case {
        const char* name;
        std::shared_ptr<Conference> conference;
        bool isFuncConf;
        const char* title;
        bool editable;
        std::vector<std::string> bar;
    };
    // The last argument makes somebody else the owner; without it the meeting belongs to the
    // signed-in user, who is offered Start now on an approved meeting.
    auto otherOwner = meeting(5, "APPROVED", later, 9001, 2002);
    const Case cases[] = {
        { "new", nullptr, false, "conf.addConference", true, { text("conf.btn.tit.Confirm") } },
        { "edit", meeting(5, "APPROVED", later), false, "conf.title.editConf", true, { text("conf.btn.tit.Confirm") } },
        { "owner details", meeting(5, "APPROVED", later), true, "conf.title.editConf", false, { text("conf.btn.tit.StartNow") } },
        { "invitee details", otherOwner, true, "conf.title.detailConf", false, {} },
        { "ongoing", meeting(5, "ONGOING", later), true, "conf.title.detailConf", false,
            { text("conf.btn.tit.Video"), text("conf.btn.tit.Audio") } },
        { "finished", meeting(5, "FINISHED", later), true, "conf.title.detailConf", false, {} },
    };
    for (const auto& c : cases) {
        auto form = openForm(c.conference, c.isFuncConf);
        EXPECT_EQ(form->title(), text(c.title)) << c.name;
        EXPECT_EQ(form->isEditable(), c.editable) << c.name;
        EXPECT_EQ(form->confNameField()->isHidden(), !c.editable) << c.name;
        EXPECT_EQ(form->confNameLabelView()->isHidden(), c.editable) << c.name;
        EXPECT_EQ(barTitles(*form), c.bar) << c.name;
    }
}

TEST_F(MeetingFormTest, PickedDatesFollowTheStartEndAndOneDayRules)
{
    setWallMillis(kMay6At1003);
    auto form = openForm(nullptr, false);
    // Each pick starts from the dates the previous one left, so the order of these steps matters.
    pick(*form, 0, "2024-05-06 09:00");
    EXPECT_EQ(form->startDate()->text(), "2024-05-06 10:05") << "a start before now changes nothing";
    EXPECT_EQ(form->endDate()->text(), "2024-05-06 12:05");
    EXPECT_TRUE(uitest::findByText(text("conf.note.startTimeBeforeNow")));

    pick(*form, 0, "2024-05-06 15:00");
    EXPECT_EQ(form->startDate()->text(), "2024-05-06 15:00");
    EXPECT_EQ(form->endDate()->text(), "2024-05-06 17:00") << "a later start moves the end";

    pick(*form, 1, "2024-05-06 15:00");
    EXPECT_EQ(form->endDate()->text(), "2024-05-06 17:00") << "an end equal to the start is refused";
    EXPECT_EQ(form->lastHintKey(), "conf.note.endTimeMoreThanStartTime");

    pick(*form, 1, "2024-05-07 14:59");
    EXPECT_EQ(form->endDate()->text(), "2024-05-07 14:59") << "23 h 59 min is taken";

    // 24 hours reach the limit. The end isn't put back to the last accepted 14:59 but to two hours
    // after the start, 15:00 + 2 h = 17:00.
    pick(*form, 1, "2024-05-07 15:00");
    EXPECT_EQ(form->endDate()->text(), "2024-05-06 17:00") << "a whole day goes back to two hours";
    EXPECT_TRUE(uitest::findByText(text("conf.note.time.notMoreThan.oneDay")));
}

TEST_F(MeetingFormTest, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    auto form = openForm(nullptr, false);
    // All three faults are set up together: no network, no name, no invitee. The hint then shows
    // which check came first, and mending one at a time reveals the next.
    form->reloadCotrollerViewAddItems({});
    form->deletePhoto(0);
    ASSERT_TRUE(form->selectContactItems().empty());
    form->confNameField()->setText("");
    useNetwork(foundation::ReachabilityStatus::notReachable);
    ASSERT_TRUE(PublicUtil::isNetNotLink());
    EXPECT_FALSE(form->validateValue());
    EXPECT_EQ(form->lastHintKey(), "error.webDisconnected");
    useNetwork(foundation::ReachabilityStatus::reachableViaWiFi);
    ASSERT_FALSE(PublicUtil::isNetNotLink());
    EXPECT_FALSE(form->validateValue());
    EXPECT_EQ(form->lastHintKey(), "conf.session.note.writeName");
    form->confNameField()->setText("   ");
    EXPECT_FALSE(form->validateValue());
    EXPECT_EQ(form->lastHintKey(), "conf.note.choiceOneContact") << "a name of spaces passes";
    form->reloadCotrollerViewAddItems({ item(3, 13) });
    EXPECT_TRUE(form->validateValue());
}

TEST_F(MeetingFormTest, ConfirmSendsAPastStartAsZeroWithTheLabelsDurationAndTheInviteesInOrder)
{
    setWallMillis(kMay6At1003);
    auto form = openForm(nullptr, false);
    form->reloadCotrollerViewAddItems({ item(31, 13), item(7, 17), item(12, 19) });
    ASSERT_EQ(form->remarkLabel()->text(), text("conf.note.writeRemark"));
    // The clock passes the form's start while the form stays open. The past start goes out as 0,
    // yet the duration is still 12:05 less 10:05 from the labels, 7'200'000 ms, and not the time
    // left until the end.
    setWallMillis(kMay6At1003 + 10 * kMinute); // 10:13:20, past the 10:05 start
    form->doScheduleMeeting();
    // The button is off while the request is under way, so a second press can't send the meeting
    // twice; its return also tells the test that the answer is in.
    EXPECT_FALSE(form->confirmButton()->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return form->confirmButton()->isEnabled(); }));
    const json body = lastMeetingBody("POST");
    EXPECT_EQ(body.value("startTime", ""), "0");
    EXPECT_EQ(body.value("duration", ""), "7200000");
    // The label shows the placeholder text, which must not be sent as a remark. The ? default
    // tells a missing field from an empty one.
    EXPECT_EQ(body.value("remarks", "?"), "");
    EXPECT_EQ(body["contactIds"], json({ "31", "7", "12" }));
    EXPECT_EQ(body.value("confType", ""), "MERTA");
}

TEST_F(MeetingFormTest, StartNowFromTheDetailsSendsTheMeetingAtOnceUnderItsOwnName)
{
    auto conference = meeting(44, "APPROVED", kMay6 + 14 * 60 * kMinute);
    conference->setName("Quarterly plan");
    conference->setContacts(contactsOf(1));
    auto form = openForm(conference, true);
    ASSERT_FALSE(form->isEditable());
    form->doRightNowSchedule();
    // Either method counts as sent. The call that finds a body leaves it in last, which the checks
    // below read.
    ASSERT_TRUE(pumpUntil([&] { return !lastMeetingBody("PUT").is_null() || !lastMeetingBody("POST").is_null(); }))
        << form->lastHintKey();
    EXPECT_EQ(last.value("name", ""), "Quarterly plan");
    EXPECT_EQ(last.value("startTime", ""), "0");
}

TEST_F(MeetingFormTest, AnEditKeepsTheMeetingsTypeAndEndpoints)
{
    auto conference = meeting(44, "APPROVED", kMay6 + 14 * 60 * kMinute);
    // A new form sends MERTA, so a different type shows that an edit sends the meeting's own
    // value.
    conference->setConfType("SVC");
    conference->setEndpointIds(json { "e1", "e2" });
    conference->setContacts(contactsOf(1));
    auto form = openForm(conference, false);
    ASSERT_TRUE(form->isEditable());
    form->doScheduleMeeting();
    ASSERT_TRUE(pumpUntil([&] { return !lastMeetingBody("PUT").is_null(); }));
    EXPECT_EQ(last.value("confType", ""), "SVC");
    EXPECT_EQ(last["endpointIds"], json({ "e1", "e2" }));
}

TEST_F(MeetingFormTest, ScheduleAnswersAreShownOnlyWhenTheyAreErrorsOtherThanTheTokenOne)
{
    auto form = openForm(nullptr, false);
    struct Case {
        json reply;
        bool alert;
        bool result;
    };
    // The code 1010 and a reply without fields both stay silent, while the other error text raises
    // an alert. json::object() is written out because an empty brace would make a JSON null.
    const Case cases[] = {
        { { { "errorInfo", "1010" } }, false, false },
        { { { "errorInfo", "会议室已满" } }, true, false },
        { json::object(), false, false },
        { { { "errorInfo", "" }, { "startTime", 1 }, { "duration", 2 }, { "status", "APPROVED" }, { "confId", 8 },
              { "numericId", "9008" } },
            false, true },
    };
    for (const auto& c : cases) {
        form->reloadCotrollerViewAddItems({ item(3, 13) });
        form->doScheduleMeeting(); // marks a request of the form's own
        form->didScheduleConference(c.reply, false);
        EXPECT_TRUE(form->confirmButton()->isEnabled()) << c.reply.dump();
        EXPECT_EQ(bool(form->lastAlert()), c.alert) << c.reply.dump();
        if (c.result) {
            ASSERT_TRUE(form->scheduledConference());
            EXPECT_EQ(form->scheduledConference()->numericId(), 9008);
            EXPECT_EQ(form->scheduledConference()->confId(), 8);
        }
        // doScheduleMeeting has also sent a real request; its answer is let in here so that it
        // can't reach the form during the next case.
        settleAll();
    }
}

TEST_F(MeetingFormTest, RowsOfPinnedMeetingsAndMissingFieldsFold)
{
    // A number beginning with 820 marks a pinned meeting, which shows no times, so both time rows
    // fold to zero. 18209001 holds the same digits further on and keeps its rows.
    auto pinned = meeting(5, "APPROVED", kMay6, 8209001);
    auto form = openForm(pinned, true);
    auto& table = *form->tableView();
    EXPECT_EQ(form->heightForRowAtIndexPath(table, { 1, 0 }), 0.0);
    EXPECT_EQ(form->heightForRowAtIndexPath(table, { 1, 1 }), 0.0);
    EXPECT_EQ(form->heightForHeaderInSection(table, 3), 0.0) << "no endpoint names";
    auto scheduled = openForm(meeting(6, "APPROVED", kMay6, 18209001), true);
    EXPECT_EQ(scheduled->heightForRowAtIndexPath(*scheduled->tableView(), { 1, 0 }), 45.0);
    auto fresh = openForm(nullptr, false);
    EXPECT_EQ(fresh->heightForRowAtIndexPath(*fresh->tableView(), { 2, 0 }), 0.0) << "a new meeting has no number";
}

TEST_F(MeetingFormTest, TheRemarksEditorTakesTwoHundredUnitsAndRefusesMore)
{
    auto conference = std::make_shared<Conference>();
    UpdateScheduleParams editor(conference, UpdateScheduleParams::kRemarksParam);
    auto shared = std::make_shared<UpdateScheduleParams>(conference, UpdateScheduleParams::kRemarksParam);
    auto navigation = showInNavigation(std::make_shared<ui::ViewController>());
    navigation->pushViewController(shared, false);
    uitest::pump();
    ASSERT_TRUE(shared->textView());
    shared->textView()->setText(std::string(200, 'a'));
    shared->saveData();
    EXPECT_EQ(conference->remarks(), std::string(200, 'a'));
    EXPECT_EQ(foundation::UserDefaults::standard().string(ScheduleMeetingController::kRemarksKey), std::string(200, 'a'));

    navigation->pushViewController(shared, false);
    uitest::pump();
    // 201 UTF-16 units: 199 letters and one character outside the basic plane.
    shared->textView()->setText(std::string(199, 'b') + "\xF0\x9F\x98\x80");
    // Counted as characters the text has 200 and would pass; its last character takes two UTF-16
    // units, which makes 201.
    shared->saveData();
    EXPECT_EQ(conference->remarks(), std::string(200, 'a')) << "refused";
    EXPECT_TRUE(uitest::findByText(text("conf.error.confRemarkFormat")));
}

TEST_F(MeetingFormTest, TheInviteeHeaderHasFivePeoplePerRow)
{
    const double side = CollectionItemViewLayout().height();
    // The height is rows * (side + 5), with the cells divided by five and rounded up: 5 cells give
    // one row, 6 and 7 give two, 0 gives none. The argument counts cells, so an editable form adds
    // its two action cells.
    EXPECT_EQ(ScheduleMeetingController::inviteeHeaderHeight(5), side + 5) << "3 invitees and the two action cells";
    EXPECT_EQ(ScheduleMeetingController::inviteeHeaderHeight(6), 2 * side + 10) << "4 invitees and the two action cells";
    EXPECT_EQ(ScheduleMeetingController::inviteeHeaderHeight(7), 2 * side + 10) << "7 read-only invitees";
    EXPECT_EQ(ScheduleMeetingController::inviteeHeaderHeight(0), 0.0);

    auto readOnly = meeting(5, "APPROVED", kMay6, 9001, 2002);
    auto form = openForm(readOnly, true);
    EXPECT_EQ(form->heightForRowAtIndexPath(*form->tableView(), { 5, 0 }), 0.0) << "no invitees, no section";
    readOnly = meeting(6, "APPROVED", kMay6, 9001, 2002);
    readOnly->setContacts(contactsOf(7));
    form = openForm(readOnly, true);
    EXPECT_EQ(form->numberOfItemsInSection(*form->contactCotrollectionView(), 0), 7);
    EXPECT_EQ(form->heightForRowAtIndexPath(*form->tableView(), { 5, 0 }), 2 * side + 10);
}

TEST_F(MeetingFormTest, ThePickerResultReplacesTheInviteesWithPeopleOnceEach)
{
    auto form = openForm(nullptr, false);
    // Items 1 and 4 have no user id and fall out, and the second item 2 is a repeat. Two invitees
    // remain, plus the add and delete cells, which makes four.
    form->reloadCotrollerViewAddItems({ item(1, 0), item(2, 12), item(3, 13), item(2, 12), item(4, 0) });
    std::vector<int64_t> ids;
    for (const auto& invitee : form->selectContactItems())
        ids.push_back(invitee->itemId());
    EXPECT_EQ(ids, (std::vector<int64_t> { 2, 3 }));
    EXPECT_EQ(form->numberOfItemsInSection(*form->contactCotrollectionView(), 0), 4);

    form->tapProfileImage(3); // the delete cell
    EXPECT_TRUE(form->isSelectedContact());
    form->deletePhoto(0);
    ASSERT_EQ(form->selectContactItems().size(), 1u);
    EXPECT_TRUE(form->isSelectedContact()) << "delete mode stays on";
    form->tapProfileImage(0);
    EXPECT_FALSE(form->cardContact()) << "an avatar opens nothing in delete mode";
}

} // namespace

namespace {

// Takes over the helpers of MeetingFormTest under a suite name of its own; the parent's tests
// aren't run again.
class MeetingJoinTest : public MeetingFormTest { };

TEST_F(MeetingJoinTest, AnOngoingMeetingJoinsWithItsNumberAndPasswordAndAsksFirstOnMobileData)
{
    auto conference = meeting(5, "ONGOING", kMay6, 9001);
    conference->setConfPassword("123456");
    auto form = openForm(conference, true);
    useNetwork(foundation::ReachabilityStatus::reachableViaWWAN);
    ASSERT_EQ(NetworkStatusMonitor::getInstance()->getNetworkStatus(), 1u);
    form->joinConfByVideo();
    settleAll();
    EXPECT_TRUE(dials().empty()) << "mobile data asks first";
    ASSERT_TRUE(form->lastAlert());
    // Button 1 agrees to go on over mobile data, and only then is the meeting dialled. The
    // password is appended to the number after an asterisk.
    form->lastAlert()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(pumpUntil([&] { return !dials().empty(); }));
    EXPECT_EQ(dials()[0].args["number"], "9001*123456");
    EXPECT_EQ(dials()[0].args["video"], true);
}

} // namespace
