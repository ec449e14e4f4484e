/*
 * Tests a calendar event store kept in an SQLite file, from asking for access to saving, updating
 * and removing events. Access has to be granted before a save succeeds, so the tests first call
 * ask(), which turns the asynchronous answer into a returned Result. The decision and the saved
 * events are shared by all EventStore objects, which lets one object check what another wrote.
 * Answers and failures are prepared through static test hooks, and the fixture resets these before
 * and after each test.
 */
#include "support/SandboxFixture.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/EventStore.h"

#include <sqlite3.h>

#include <atomic>
#include <thread>

using services::EventStore;
using Answer = EventStore::AccessAnswer;
using Status = EventStore::AuthorizationStatus;

namespace {

class EventStoreTest : public fenwa::test::SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        EventStore::resetForTesting();
    }
    void TearDown() override
    {
        // Reset while the base fixture is still set up, in the reverse order of SetUp.
        EventStore::resetForTesting();
        SandboxFixture::TearDown();
    }

    struct Result {
        bool granted = false;
        std::optional<std::string> error;
        // Starts as true so that the check for an answer off the main thread fails if the callback
        // never wrote it.
        bool onMain = true;
    };
    // Asks for access and waits for the answer.
    Result ask(EventStore& store)
    {
        std::atomic<bool> done { false };
        Result result;
        store.requestAccessToEntityType(EventStore::EntityType::Event,
            [&](bool granted, const std::optional<std::string>& error) {
                result.granted = granted;
                result.error = error;
                result.onMain = foundation::RunLoop::isMainThread();
                // Set last, because the answer comes on another thread: once the waiting side sees
                // it, the other fields are complete.
                done = true;
            });
        EXPECT_TRUE(pumpUntil([&] { return done.load(); }));
        return result;
    }

    EventStore::Event meetingEvent(EventStore& store)
    {
        EventStore::Event event;
        // Quotes, a semicolon, a statement, a comment mark and non-ASCII letters: text that must
        // come back unchanged and must not run as SQL.
        event.title = "周例会 'Weekly'; drop table events; --";
        event.notes = "Notes\nwith a line break";
        event.startDate = 1700000000;
        event.endDate = 1700003600;
        event.alarms = { -1800, -300 };
        // Must name a calendar the store knows, as an event with an unknown one is refused.
        event.calendarIdentifier = store.defaultCalendarForNewEvents().calendarIdentifier;
        return event;
    }
};

TEST_F(EventStoreTest, AccessIsAnsweredLaterOffTheMainThreadAsTheUserDecides)
{
    struct Row {
        Answer answer;
        bool granted;
        bool error;
        Status status;
    };
    // A later answer replaces an earlier one: the status goes from Authorized to Denied between
    // the first two rows. The third row depends on the second, so their order matters.
    for (const Row& row : { Row { Answer::Granted, true, false, Status::Authorized },
             Row { Answer::Refused, false, false, Status::Denied }, Row { Answer::Error, false, true, Status::Denied } }) {
        EventStore::setAccessAnswerForTesting(row.answer);
        EventStore store;
        Result result = ask(store);
        EXPECT_EQ(result.granted, row.granted);
        EXPECT_EQ(result.error.has_value(), row.error);
        EXPECT_FALSE(result.onMain);
        // An error leaves the last decision in place (here the refusal before it).
        EXPECT_EQ(EventStore::authorizationStatusForEntityType(EventStore::EntityType::Event), row.status);
    }
}

TEST_F(EventStoreTest, EventsAreSavedFoundUpdatedAndRemovedInTheirOwnFile)
{
    EventStore store;
    ASSERT_TRUE(ask(store).granted);
    ASSERT_FALSE(store.defaultCalendarForNewEvents().calendarIdentifier.empty());

    EventStore::Event event = meetingEvent(store);
    std::string error;
    // Saving a new event writes its identifier into the event passed in, and later lookups use it.
    ASSERT_TRUE(store.saveEvent(event, &error)) << error;
    ASSERT_FALSE(event.eventIdentifier.empty());
    EXPECT_TRUE(std::filesystem::exists(EventStore::filePath()));
    EXPECT_EQ(EventStore::filePath().parent_path().parent_path(), foundation::Sandbox::library());

    // Another store object sees the same calendar.
    EventStore other;
    auto found = other.eventWithIdentifier(event.eventIdentifier);
    ASSERT_TRUE(found);
    // Compares the whole event, so the difficult title, the line break and the alarms must all
    // survive storage.
    EXPECT_EQ(*found, event);
    EXPECT_FALSE(found->allDay);

    found->title = "Renamed";
    found->startDate += 60;
    found->endDate += 60;
    const std::string identifier = found->eventIdentifier;
    // This store never asked for access itself; the grant given through the first one covers it.
    ASSERT_TRUE(other.saveEvent(*found));
    EXPECT_EQ(found->eventIdentifier, identifier) << "an update keeps the identifier";
    auto events = EventStore::eventsForTesting();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].title, "Renamed");
    // Fields that were not edited are kept by the update.
    EXPECT_EQ(events[0].alarms, (std::vector<double> { -1800, -300 }));

    ASSERT_TRUE(store.removeEvent(events[0]));
    EXPECT_FALSE(store.eventWithIdentifier(identifier));
    EXPECT_FALSE(store.removeEvent(events[0])) << "already gone";
    EXPECT_TRUE(EventStore::eventsForTesting().empty());

    // Nothing of the event's text reached the statements: the file is whole.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(EventStore::filePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // The count would be 0 if the "drop table events" in the title had been carried out.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name='events'", -1, &st, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    // Finalized before closing, since sqlite3_close refuses to close a connection that still has
    // open statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(EventStoreTest, RefusalsAndBadEventsWriteNothing)
{
    EventStore store;
    EventStore::Event event = meetingEvent(store);
    std::string error;
    EXPECT_FALSE(store.saveEvent(event, &error)) << "no access asked for yet";

    EventStore::setAccessAnswerForTesting(Answer::Refused);
    ASSERT_FALSE(ask(store).granted);
    EXPECT_FALSE(store.saveEvent(event, &error));

    EventStore::setAccessAnswerForTesting(Answer::Granted);
    ASSERT_TRUE(ask(store).granted);
    // Access is granted here, so this refusal comes from the save itself, and it has to fill in
    // the error text.
    EventStore::setSaveFailsForTesting(true);
    EXPECT_FALSE(store.saveEvent(event, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(event.eventIdentifier.empty()) << "a refused event gets no identifier";
    EventStore::setSaveFailsForTesting(false);

    EventStore::Event backwards = event;
    // Ends one second before it starts, which is refused.
    backwards.endDate = backwards.startDate - 1;
    EXPECT_FALSE(store.saveEvent(backwards));
    EventStore::Event homeless = event;
    homeless.calendarIdentifier = "no-such-calendar";
    EXPECT_FALSE(store.saveEvent(homeless));
    EXPECT_TRUE(EventStore::eventsForTesting().empty());

    // The same event that was refused before can now be saved, which shows that the failed
    // attempts did it no harm.
    ASSERT_TRUE(store.saveEvent(event));
    EventStore::setRemoveFailsForTesting(true);
    EXPECT_FALSE(store.removeEvent(event));
    // A removal that fails leaves the event in the store.
    EXPECT_EQ(EventStore::eventsForTesting().size(), 1u);
}

TEST_F(EventStoreTest, ManyThreadsSaveWithoutLosingEvents)
{
    EventStore store;
    ASSERT_TRUE(ask(store).granted);
    std::vector<std::thread> threads;
    std::atomic<int> saved { 0 };
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own store object, so the saves meet in the shared file and not
            // in one object.
            EventStore own;
            for (int i = 0; i < 10; ++i) {
                EventStore::Event event = meetingEvent(own);
                // Gives all 40 events different times: thread 3 with i = 9 adds 309 seconds. Both
                // ends move together, so the length stays one hour.
                event.startDate += t * 100 + i;
                event.endDate += t * 100 + i;
                if (own.saveEvent(event))
                    ++saved;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The two counts tell failures apart: fewer than 40 here means refused saves, while fewer than
    // 40 below means saves that were reported as done but lost.
    EXPECT_EQ(saved.load(), 40);
    EXPECT_EQ(EventStore::eventsForTesting().size(), 40u);
}

} // namespace
