/*
 * Each test changes meetings in the emulator or hands them straight to the client, lets the
 * calendar work finish, and then compares three things: the events in the test store, the link
 * rows in the database and the captured log. A link row ties a meeting id to an event id, so a
 * lookup starts from the meeting and reaches the event through its link. Refusals and failures are
 * switched on in the event store, and most checks of failed work rely on the log. A sync asks from
 * the stored cursor onwards, so tests that need the same meetings again set the cursor back to 0
 * first.
 */
#include "MeetingsFixture.h"

#include "support/LogCapture.h"

#include "components/ClientState.h"
#include "components/PublicUtil.h"
#include "platform/foundation/UserDefaults.h"

using services::EventStore;

namespace {

// Wangfang's meetings that get an event: hers, neither finished nor numbered 820....
const std::set<std::string> kEvented = { "周例会", "Design review", "Board meeting", "All hands", "Budget 2025",
    "预算评审" };

class MeetingsCalendar : public fenwa::test::MeetingsFixture {
protected:
    // A set hides duplicates: two events with the same title count once. Where a double event
    // matters, the tests also compare the number of links or of events.
    std::set<std::string> titles() const
    {
        std::set<std::string> out;
        for (const auto& event : EventStore::eventsForTesting())
            out.insert(event.title);
        return out;
    }
    // Gives nothing in two cases: the meeting has no link, or its link names an event that is no
    // longer in the store. A test that must tell them apart also asks getConfByConfId.
    std::optional<EventStore::Event> eventOf(int64_t confId) const
    {
        auto link = cloud->getConfByConfId(confId);
        if (!link)
            return std::nullopt;
        for (const auto& event : EventStore::eventsForTesting())
            if (event.eventIdentifier == link->calendarId())
                return event;
        return std::nullopt;
    }
    std::string logged()
    {
        // Flushing first brings buffered lines into the capture; without it, a check that a text
        // is absent could pass too early.
        QNLogWrapper::flush();
        return log.all();
    }

    // As a member it is constructed before SetUp runs, so it is in place for everything a test
    // logs.
    fenwa::test::LogCapture log;
};

TEST_F(MeetingsCalendar, EventsFollowTheMeetingsWhileTheItemIsOn)
{
    // The item was never written: on.
    sync();
    EXPECT_EQ(titles(), kEvented);
    EXPECT_EQ(links().size(), kEvented.size());
    EXPECT_FALSE(cloud->getConfByConfId(7007)) << "numbers beginning with 820 get no event";
    EXPECT_FALSE(cloud->getConfByConfId(7003)) << "finished";
    EXPECT_FALSE(cloud->getConfByConfId(7006)) << "not hers";

    auto review = eventOf(7002);
    ASSERT_TRUE(review);
    auto m = *server->state().meeting(7002);
    // Meetings count in milliseconds and events in whole seconds. The division is done on
    // integers, before the conversion to double.
    EXPECT_EQ(review->startDate, double(m.startTime / 1000));
    EXPECT_EQ(review->endDate, double((m.startTime + m.duration) / 1000));
    EXPECT_EQ(review->alarms, (std::vector<double> { -1800, -300 }));
    EXPECT_FALSE(review->allDay);
    EXPECT_EQ(review->calendarIdentifier, EventStore().defaultCalendarForNewEvents().calendarIdentifier);
    EXPECT_EQ(review->notes,
        PublicUtil::multiLanguageString("note.enterConfAddress") + "。\nBring the prototypes.:http://" + server->address()
            + "/tqmeeting.html?id=7002");
    EXPECT_NE(logged().find("会议日历保存成功"), std::string::npos);

    // The next changes: one renamed, one finished, one cancelled, one no longer hers.
    auto& state = server->state();
    state.updateMeeting(7002, [](emulator::Meeting& m) {
        m.name = "Design review, moved";
        m.startTime += 3600000;
    });
    state.finishMeeting(7001);
    state.deleteMeeting(7008);
    state.updateMeeting(7004, [](emulator::Meeting& m) { m.userIds = { 1003 }; });
    // The cursor is left where the first sync put it, so this run has to learn of the changes by
    // their modification time.
    sync();
    auto moved = eventOf(7002);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->eventIdentifier, review->eventIdentifier) << "updated, not made again";
    EXPECT_EQ(moved->title, "Design review, moved");
    // The start moved by 3600000 ms, which is 3600 s in the event.
    EXPECT_EQ(moved->startDate, review->startDate + 3600);
    // The alarms are offsets from the start, so moving the meeting leaves their values alone.
    EXPECT_EQ(moved->alarms, review->alarms);
    // Six events less the three whose meetings went leaves three, one of them under its new title.
    EXPECT_EQ(titles(), (std::set<std::string> { "Design review, moved", "Budget 2025", "预算评审" }));
    for (int64_t gone : { 7001, 7008, 7004 })
        EXPECT_FALSE(cloud->getConfByConfId(gone)) << gone;
    EXPECT_EQ(links().size(), 3u);
    EXPECT_NE(logged().find("删除日历会议是否成功。1"), std::string::npos);
}

TEST_F(MeetingsCalendar, AFullSyncRewritesOnlyTheEventsThatChange)
{
    sync();
    ASSERT_EQ(titles(), kEvented);
    // A refused save shows which events a sync still writes.
    EventStore::setSaveFailsForTesting(true);
    // Back to 0 makes the next sync fetch every meeting again, the unchanged ones included.
    ClientState::setLastModifiedTime(0);
    sync();
    EXPECT_EQ(logged().find("was not updated"), std::string::npos) << "nothing changed, nothing written";

    server->state().updateMeeting(7002, [](emulator::Meeting& m) { m.name = "Design review, moved"; });
    ClientState::setLastModifiedTime(0);
    sync();
    const std::string text = logged();
    const std::string refused = "The meeting's calendar event was not updated";
    const size_t first = text.find(refused);
    EXPECT_NE(first, std::string::npos);
    // The search goes on one character after the first hit, so finding nothing proves there was
    // exactly one refusal. Had there been no hit, npos + 1 would wrap to 0, but the check above
    // has failed by then.
    EXPECT_EQ(text.find(refused, first + 1), std::string::npos) << "only the renamed meeting's";
    EventStore::setSaveFailsForTesting(false);
}

TEST_F(MeetingsCalendar, AMeetingWaitsInTheCalendarQueueOnceWithItsLatestChange)
{
    Conference first;
    first.setConfId(42);
    first.setNumericId(8120345);
    first.setName("v1");
    first.setStartTime(1'900'000'000'000);
    first.setDuration(3'600'000);
    Conference other = first;
    other.setConfId(43);
    other.setName("other");
    // The first save begins at once; the rest wait behind it.
    cloud->asyncSaveConfCalendar(first);
    cloud->asyncSaveConfCalendar(other);
    // With v1 already begun, v2 has to wait, and v3 then takes the place of v2. Four calls
    // therefore leave three operations: v1, the save of 43 and v3.
    for (const char* name : { "v2", "v3" }) {
        Conference again = first;
        again.setName(name);
        cloud->asyncSaveConfCalendar(again);
    }
    EXPECT_EQ(cloud->pendingCalendarOperations(), 3u) << "one begun, one for each meeting waiting";
    settle();
    ASSERT_TRUE(eventOf(42));
    EXPECT_EQ(eventOf(42)->title, "v3");
    ASSERT_TRUE(eventOf(43));

    // A removal takes the place of a waiting save.
    cloud->asyncSaveConfCalendar(other);
    // The save of 43 keeps the queue busy, so this one is still waiting when the removal arrives.
    // The count is then 2 and not 3.
    cloud->asyncSaveConfCalendar(first);
    cloud->asyncDelConfCalendar(42);
    EXPECT_EQ(cloud->pendingCalendarOperations(), 2u);
    settle();
    // The event made in the first half must be gone; a save of 42 that survived the removal could
    // leave it behind.
    EXPECT_FALSE(eventOf(42));
    EXPECT_TRUE(eventOf(43));
}

TEST_F(MeetingsCalendar, RemovalsAreNeverSkippedAndAnEventTheUserDeletedComesBack)
{
    sync();
    // An event that a meeting numbered 820... got before (say from an earlier version).
    EventStore store;
    EventStore::Event old;
    old.title = "临时讨论";
    old.calendarIdentifier = store.defaultCalendarForNewEvents().calendarIdentifier;
    // The link below takes its event id from this object after the save, so the save has to come
    // first.
    ASSERT_TRUE(store.saveEvent(old));
    ConfCalendar link;
    link.setConfId(7007);
    link.setCalendarId(old.eventIdentifier);
    ASSERT_TRUE(db()->saveData(link));
    // The number rule stops saves only. A removal must go through for 820... as well, or the old
    // event would stay for good.
    server->state().deleteMeeting(7007);

    // The user deletes the event of 7009 in the calendar.
    auto budget = eventOf(7009);
    ASSERT_TRUE(budget);
    ASSERT_TRUE(store.removeEvent(*budget));
    // Changing the remarks brings the meeting into the next sync, where its link points to an
    // event that no longer exists.
    server->state().updateMeeting(7009, [](emulator::Meeting& m) { m.remarks = "Bring numbers"; });

    sync();
    EXPECT_FALSE(store.eventWithIdentifier(old.eventIdentifier));
    EXPECT_FALSE(cloud->getConfByConfId(7007));
    auto again = eventOf(7009);
    ASSERT_TRUE(again);
    EXPECT_NE(again->eventIdentifier, budget->eventIdentifier);
    EXPECT_EQ(again->alarms, (std::vector<double> { -1800, -300 }));
    // Rows are counted because a lookup by meeting would not reveal a stale link beside the new
    // one.
    EXPECT_EQ(db()->loadTableData<ConfCalendar>("where confId=?", { 7009 })->size(), 1u) << "one link remains";
}

TEST_F(MeetingsCalendar, NothingIsWrittenWhileTheItemIsOffOrAccessIsRefused)
{
    db()->saveInformationItem("AUTO_JOIN_CALENDAR", "NO");
    sync();
    EXPECT_TRUE(EventStore::eventsForTesting().empty());
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EventStore::EntityType::Event),
        EventStore::AuthorizationStatus::NotDetermined)
        << "no calendar request at all";

    db()->saveInformationItem("AUTO_JOIN_CALENDAR", "YES");
    EventStore::setAccessAnswerForTesting(EventStore::AccessAnswer::Refused);
    // The sync with the item off has already passed these meetings; from 0 they come again and
    // reach the access check.
    ClientState::setLastModifiedTime(0);
    sync();
    EXPECT_TRUE(EventStore::eventsForTesting().empty());
    EXPECT_TRUE(links().empty());
    EXPECT_NE(logged().find("被用户拒绝，不允许访问日历"), std::string::npos);

    EventStore::setAccessAnswerForTesting(EventStore::AccessAnswer::Error);
    ClientState::setLastModifiedTime(0);
    sync();
    EXPECT_TRUE(EventStore::eventsForTesting().empty());
    EXPECT_TRUE(links().empty());
}

TEST_F(MeetingsCalendar, ARefusedSaveWritesNoLinkAndAFailedRemovalKeepsIt)
{
    EventStore::setSaveFailsForTesting(true);
    sync();
    // The link is written only after the event was saved, so a refused save leaves nothing
    // pointing to a missing event.
    EXPECT_TRUE(links().empty());
    EXPECT_EQ(logged().find("会议日历保存成功"), std::string::npos);
    EXPECT_NE(logged().find("was not saved"), std::string::npos);

    EventStore::setSaveFailsForTesting(false);
    ClientState::setLastModifiedTime(0);
    sync();
    ASSERT_TRUE(cloud->getConfByConfId(7009));
    EventStore::setRemoveFailsForTesting(true);
    server->state().deleteMeeting(7009);
    sync();
    EXPECT_TRUE(cloud->getConfByConfId(7009)) << "the link stays with its event";
    EXPECT_NE(logged().find("删除日历会议是否成功。0"), std::string::npos);
}

TEST_F(MeetingsCalendar, DirectCalendarWork)
{
    // The first language decides the page in the notes: with English first the address uses
    // entqmeeting.html, elsewhere tqmeeting.html.
    foundation::UserDefaults::standard().set("AppleLanguages", nlohmann::json::array({ "en-CN", "en" }));
    Conference meeting;
    meeting.setConfId(42);
    meeting.setNumericId(8120345);
    meeting.setName("Short");
    meeting.setStartTime(1500);
    meeting.setDuration(2999);
    cloud->asyncSaveConfCalendar(meeting);
    Conference numbered = meeting;
    numbered.setConfId(43);
    // 8201234 begins with 820 and gets no event, while 8120345 above does not and gets one.
    numbered.setNumericId(8201234);
    cloud->asyncSaveConfCalendar(numbered);
    settle();
    auto event = eventOf(42);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->startDate, 1);
    // The end is rounded once, from the sum: (1500 + 2999) / 1000 = 4. Rounding start and duration
    // separately would give 1 + 2 = 3.
    EXPECT_EQ(event->endDate, 4);
    EXPECT_NE(event->notes.find("/entqmeeting.html?id=42"), std::string::npos);
    EXPECT_FALSE(eventOf(43));

    // Two saves in a row make one event; removing a meeting without a link says nothing.
    cloud->asyncSaveConfCalendar(meeting);
    cloud->asyncSaveConfCalendar(meeting);
    cloud->asyncDelConfCalendar(44);
    settle();
    EXPECT_EQ(EventStore::eventsForTesting().size(), 1u);
    EXPECT_EQ(links().size(), 1u);
    EXPECT_EQ(logged().find("删除日历会议是否成功"), std::string::npos);

    meeting.setStatus("FINISHED");
    // For a finished meeting this call removes the event and its link instead of saving.
    cloud->setConfCalendar(meeting);
    settle();
    EXPECT_TRUE(EventStore::eventsForTesting().empty());
    EXPECT_TRUE(links().empty());
}

} // namespace
