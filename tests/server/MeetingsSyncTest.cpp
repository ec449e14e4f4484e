/*
 * Runs the client's meeting fetch against the emulator and checks what it stores, what it reports
 * to its listener and where it leaves the change cursor. The tests change the server or script an
 * answer, call sync(), which returns the callbacks of that fetch, and then read the tables. The
 * cursor decides the kind of fetch: at 0 the answer replaces what is stored, above 0 it is merged
 * into it. The later tests turn to reading the store back: lookups by number, contacts collapsed
 * by name, and records that are shared until something is written.
 */
#include "MeetingsFixture.h"

#include "components/DBManager.h"

#include <map>

using emulator::ScriptedReply;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Wangfang's meetings among the seed: her own, those whose contacts or (traditional)
// users name her. 7005 (traditional, she is only a contact) and 7006 are not hers.
const std::set<int64_t> kHers = { 7001, 7002, 7003, 7004, 7007, 7008, 7009, 7010 };

// Builds one meeting as the server would send it. With the default applicant 1001, the account
// itself, it counts as hers without any invitee; another applicant makes it someone else's unless
// the invitees name her. Id 1, for example, gets the number 8100001 and the name M1.
json meeting(int64_t id, int64_t lastModified, const std::string& status = "APPROVED", int64_t applicant = 1001)
{
    // Nested pairs that start with a string become JSON objects. The empty lists are spelled
    // json::array() because bare braces would not produce an array.
    return { { "id", id }, { "numericId", 8100000 + id }, { "name", "M" + std::to_string(id) },
        { "startTime", 1900000000000 }, { "duration", 3600000 }, { "lastModifiedTime", lastModified },
        { "status", status }, { "confType", "MERTA" },
        { "applicant", { { "id", applicant }, { "name", "x" }, { "displayName", "X" }, { "imageURL", "/a.jpg" } } },
        { "contacts", json::array() }, { "users", json::array() } };
}

class MeetingsSync : public fenwa::test::MeetingsFixture {
protected:
    void SetUp() override
    {
        MeetingsFixture::SetUp();
        // The calendar has tests of its own.
        db()->saveInformationItem("AUTO_JOIN_CALENDAR", "NO");
    }
    void answer(const json& list)
    {
        // The scripted reply serves a single request; the sync after it gets the emulator's own
        // meetings again, which EmptyAndFailedAnswersAndTheirCallbacks relies on to refill the
        // store.
        server->script("GET", "/api/rest/v2.0/meetings", { 200, list.dump(), "application/json", 0ms, true });
    }
};

TEST_F(MeetingsSync, AFullFetchReplacesEverythingWithTheAccountsMeetings)
{
    // Left over from before: gone after the full fetch.
    ConferenceModel stale;
    stale.setConfId(999);
    ASSERT_TRUE(db()->saveData(stale));
    ConfContact staleContact;
    // Contacts are rows of their own table, so their removal is checked apart from that of the
    // meeting.
    staleContact.setConfId(999);
    ASSERT_TRUE(db()->saveData(staleContact));

    EXPECT_EQ(sync(), (std::vector<std::string> { "didUpdateServerStatus 1", "didFetchConferences <none>" }));
    EXPECT_TRUE(meetings->allOnMain());
    EXPECT_EQ(storedIds(), kHers);
    EXPECT_TRUE(contactIdsOf(999).empty());
    EXPECT_EQ(cursor(), serverLatestChange()) << "dropped meetings count for the cursor too";
    ASSERT_EQ(listRequests().size(), 1u);
    EXPECT_EQ(listRequests()[0].queryValue("lastModifiedTime"), "0");
    EXPECT_EQ(listRequests()[0].queryValue("joinMode"), "MERTA");
    EXPECT_EQ(listRequests()[0].queryValue("token"), session);

    EXPECT_EQ(storedRow(7003)->status(), "FINISHED") << "a finished meeting stays";
    EXPECT_EQ(storedRow(7002)->endpointNames(), "Room 1、 Room 2");
    EXPECT_EQ(storedRow(7001)->endpointNames(), "");
    EXPECT_EQ(storedRow(7002)->applicantId(), 1002);
    EXPECT_EQ(storedRow(7002)->applicantName(), "Lena Berg");
    EXPECT_EQ(storedRow(7010)->applicantName(), "li") << "no display name: the name";
    EXPECT_EQ(storedRow(7001)->confPassword(), "1234");

    EXPECT_EQ(contactIdsOf(7001), (std::vector<int64_t> { 5001, 5002, 5003, 5006 }));
    EXPECT_EQ(userIdsOf(7004), (std::vector<int64_t> { 1001, 1003, 1010 }));
    EXPECT_TRUE(userIdsOf(7001).empty());
    EXPECT_EQ(userIdsOf(7005), (std::vector<int64_t> { 1002, 1012 })) << "invitees of every meeting of the answer";
    auto contacts = db()->loadTableData<ConfContact>("where confId=? and contactId=?", { 7001, 5002 });
    ASSERT_TRUE(contacts && contacts->size() == 1);
    EXPECT_EQ((*contacts)[0]->userId(), 1003);
    EXPECT_EQ((*contacts)[0]->name(), "张伟");
}

TEST_F(MeetingsSync, AnIncrementalFetchMergesTheChangesAfterTheCursor)
{
    sync();
    // Kept because the next request has to send exactly this value, while the cursor itself moves
    // on with that sync.
    const int64_t first = cursor();
    auto& state = server->state();
    state.updateMeeting(7002, [](emulator::Meeting& m) { m.name = "Design review, moved"; });
    state.finishMeeting(7001);
    state.deleteMeeting(7009);
    state.updateMeeting(7004, [](emulator::Meeting& m) { m.userIds = { 1003 }; }); // no longer hers
    // Only the first contact remains, 5015, so the check below fails if the new list is added to
    // the old one instead of replacing it.
    state.updateMeeting(7008, [](emulator::Meeting& m) { m.contacts.resize(1); });
    emulator::Meeting fresh;
    fresh.name = "New one";
    fresh.applicantId = 1001;
    fresh.startTime = state.now() + 3600000;
    fresh.duration = 1800000;
    const int64_t freshId = state.addMeeting(fresh);

    EXPECT_EQ(sync(), (std::vector<std::string> { "didUpdateServerStatus 1", "didFetchConferences <none>" }));
    EXPECT_EQ(listRequests().back().queryValue("lastModifiedTime"), std::to_string(first));
    // Eight meetings, less the deleted 7009 and the 7004 that no longer names her, plus the new
    // one: seven ids.
    std::set<int64_t> expected = kHers;
    expected.erase(7009);
    expected.erase(7004);
    expected.insert(freshId);
    EXPECT_EQ(storedIds(), expected);
    EXPECT_EQ(storedRow(7002)->name(), "Design review, moved");
    EXPECT_EQ(storedRow(7001)->status(), "FINISHED");
    EXPECT_EQ(storedRow(7010)->name(), "预算评审") << "meetings the answer does not name stay";
    EXPECT_EQ(contactIdsOf(7008), (std::vector<int64_t> { 5015 })) << "exactly the latest answer's invitees";
    // 7004 itself has left the stored meetings, yet its invitees still follow the answer: 1001,
    // 1003 and 1010 become 1003 alone.
    EXPECT_EQ(userIdsOf(7004), (std::vector<int64_t> { 1003 }));
    EXPECT_EQ(cursor(), serverLatestChange());
}

TEST_F(MeetingsSync, AnEmptyIncrementalAnswerReadsTheStoredMeetings)
{
    sync();
    const int64_t before = cursor();
    // Nothing changed on the server since the first sync, so the answer is empty. Above cursor 0
    // that means no change, and the listener is handed the eight stored meetings instead of none.
    EXPECT_EQ(sync(), (std::vector<std::string> { "didUpdateServerStatus 1", "didFetchConferences 8" }));
    EXPECT_EQ(cursor(), before);
    auto stored = meetings->stored();
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(stored.front()->confId(), 7010) << "newest id first";
    auto m7001 = *std::find_if(stored.begin(), stored.end(), [](auto& c) { return c->confId() == 7001; });
    EXPECT_EQ(m7001->status(), "ONGOING");
    // Four invited contacts, two of them named 张伟: read back as one entry.
    EXPECT_EQ(m7001->contacts().models<ConfContact>().size(), 3u);
    auto m7004 = *std::find_if(stored.begin(), stored.end(), [](auto& c) { return c->confId() == 7004; });
    EXPECT_EQ(m7004->users().models<ConfUser>().size(), 3u);
}

TEST_F(MeetingsSync, EachMeetingOfTheAnswerIsMergedByItsRules)
{
    // Any cursor other than 0 makes the fetch incremental. This one lies above every change time
    // in the answer, so the check below can tell whether the old cursor has a say in the new one.
    ClientState::setLastModifiedTime(900);
    json list = json::array();
    // Another's, whose contacts do not name the account: dropped, its invitees replaced.
    list.push_back(meeting(1, 200, "APPROVED", 1002));
    list.back()["contacts"] = json::array({ { { "id", 51 }, { "userId", 1003 }, { "name", "Zhang" } } });
    // Traditional: a user names the account; no contact does.
    list.push_back(meeting(2, 300, "APPROVED", 1002));
    list.back()["confType"] = "TRADITIONAL";
    list.back()["users"] = json::array({ { { "id", 1001 } } });
    list.back()["contacts"] = json::array({ { { "id", 52 }, { "userId", 1009 } } });
    // Deleted by the server though the account scheduled it; the largest change time.
    list.push_back(meeting(3, 500, "DELETED"));
    // No invitee lists at all; an applicant without a display name.
    list.push_back(meeting(4, 100));
    list.back().erase("contacts");
    list.back().erase("users");
    list.back()["applicant"] = { { "id", 1001 }, { "displayName", "" }, { "name", "Li" } };
    // Meetings 1, 2 and 3 and invitees of 4 were stored before.
    for (int64_t id : { 1, 2, 3 }) {
        auto row = ConferenceModel::createModelFromDic(meeting(id, 1));
        ASSERT_TRUE(db()->saveData(*row));
    }
    // The answer has no users key for meeting 4. This row has to go all the same: a missing list
    // counts as an empty one.
    ConfUser oldUser;
    oldUser.setConfId(4);
    oldUser.setUserId(77);
    ASSERT_TRUE(db()->saveData(oldUser));
    answer(list);

    sync();
    // The largest of 200, 300, 500 and 100, which belongs to the deleted meeting 3.
    EXPECT_EQ(cursor(), 500) << "from the answer alone, though it was 900";
    // 1 goes because nothing in it names the account, 3 because it is deleted. 2 stays through its
    // user 1001, 4 through its applicant.
    EXPECT_EQ(storedIds(), (std::set<int64_t> { 2, 4 }));
    // Invitees are stored for each meeting of the answer, even for 1, whose own row was dropped.
    EXPECT_EQ(contactIdsOf(1), (std::vector<int64_t> { 51 }));
    EXPECT_EQ(contactIdsOf(2), (std::vector<int64_t> { 52 }));
    EXPECT_TRUE(contactIdsOf(4).empty());
    EXPECT_TRUE(userIdsOf(4).empty());
    // The display name is present but empty, which counts as missing, so the plain name is used.
    EXPECT_EQ(storedRow(4)->applicantName(), "Li");
    EXPECT_EQ(storedRow(2)->applicantImageUrl(), "/a.jpg");
}

TEST_F(MeetingsSync, TheCursorCountsTheMeetingsThatAreNotKept)
{
    struct Row {
        const char* label;
        json latest; // the answer's latest change, at 800
    };
    const std::vector<Row> rows = {
        { "finished", meeting(1, 800, "FINISHED") },
        { "deleted", meeting(1, 800, "DELETED") },
        { "not the account's", meeting(1, 800, "APPROVED", 1002) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ClientState::setLastModifiedTime(50);
        // Meeting 2 is the one that is kept. A cursor taken from kept meetings alone would stop at
        // 300, and the change at 800 would be fetched again each time.
        answer(json::array({ meeting(2, 300), row.latest }));
        sync();
        EXPECT_EQ(cursor(), 800);
        server->clearScripts();
    }
}

TEST_F(MeetingsSync, EmptyAndFailedAnswersAndTheirCallbacks)
{
    // Cursor 0 and an empty list: the tables are emptied, the cursor stays 0.
    sync();
    // At cursor 0 an empty list means that the account has no meetings, so the tables are emptied.
    // The same list above 0 would leave them alone.
    ClientState::setLastModifiedTime(0);
    answer(json::array());
    EXPECT_EQ(sync(), (std::vector<std::string> { "didUpdateServerStatus 1", "didFetchConferences <none>" }));
    EXPECT_TRUE(storedIds().empty());
    EXPECT_TRUE(contactIdsOf(7001).empty());
    EXPECT_EQ(cursor(), 0);

    // The cursor is still 0 and the scripted reply is used up, so this full fetch refills the
    // store for the rows below.
    sync();
    const int64_t before = cursor();
    // Far below the two-second delay of the row that gets no answer in time, so that row runs into
    // the timeout.
    HttpUtil::setWait(0.3);
    struct Row {
        const char* label;
        ScriptedReply reply;
        std::vector<std::string> callbacks;
    };
    const std::vector<Row> rows = {
        { "server error", { 500, R"({"errorInfo":"down"})" }, { "didFetchConferences <none>" } },
        { "token", { 401, R"({"errorCode":1010,"errorInfo":"expired"})" },
            { "httpFailed 1010", "didFetchConferences <none>" } },
        { "no answer in time", { 200, "[]", "application/json", 2s }, { "didFetchConferences <none>" } },
        { "not a list", { 200, R"({"meetings":[]})" }, { "didUpdateServerStatus 1" } },
        // Nothing of an answer that is cut short or faulty deep inside is stored.
        { "cut short", { 200, json::array({ meeting(1, 5000), meeting(2, 5000) }).dump().substr(0, 300) },
            { "didFetchConferences <none>" } },
        { "a fault among the invitees",
            { 200, R"([{"id":1,"lastModifiedTime":5000,"applicant":{"id":1001},"contacts":[{"id":1,"name":tru}]}])" },
            { "didFetchConferences <none>" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ScriptedReply reply = row.reply;
        reply.once = true;
        server->script("GET", "/api/rest/v2.0/meetings", reply);
        EXPECT_EQ(sync(), row.callbacks);
        // No row changes the store or the cursor, so every row starts from the same state and
        // their order does not matter.
        EXPECT_EQ(storedIds(), kHers);
        EXPECT_EQ(cursor(), before);
        server->clearScripts();
    }
}

TEST_F(MeetingsSync, SynchronisationsRunOneAfterAnother)
{
    meetings->clear();
    // The second reads the cursor the first wrote.
    cloud->asyncFetchConferences();
    // Asked for before the first has run. The second must read the cursor when its turn comes;
    // read at the time of asking, it would be 0 for both.
    cloud->asyncFetchConferences();
    settle();
    auto requests = listRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].queryValue("lastModifiedTime"), "0");
    EXPECT_EQ(requests[1].queryValue("lastModifiedTime"), std::to_string(serverLatestChange()));
    // The second fetch finds nothing newer, so its callback brings the eight stored meetings.
    EXPECT_EQ(meetings->texts().back(), "didFetchConferences 8");
}

TEST_F(MeetingsSync, StoredMeetingsAreFoundByNumberAndReadBack)
{
    sync();
    auto byNumber = cloud->fetchConferenceFromSqliteByNumericId("8201234");
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->confId(), 7007);
    EXPECT_EQ(byNumber->name(), "临时讨论");
    EXPECT_EQ(byNumber->status(), "APPROVED");
    EXPECT_EQ(byNumber->startTime(), 0) << "only id, name, number and status";
    // A leading zero is not stripped: the number has to match as it is written.
    EXPECT_FALSE(cloud->fetchConferenceFromSqliteByNumericId("08201234"));

    EXPECT_EQ(cloud->fetchConferenceByNumericIdFromSqlite("8201234")->confId(), 7007);
    // With the row gone, the lookup below no longer finds 7007 and makes up a record in memory,
    // using the number as id, number and name. It is not written to the store, and not every
    // unknown number gets one, as 9001234 shows.
    db()->cleanTableData<ConferenceModel>(7007);
    auto unsaved = cloud->fetchConferenceByNumericIdFromSqlite("8201234");
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(unsaved->confId(), 8201234);
    EXPECT_EQ(unsaved->numericId(), 8201234);
    EXPECT_EQ(unsaved->name(), "8201234");
    EXPECT_FALSE(storedRow(8201234));
    EXPECT_FALSE(cloud->fetchConferenceByNumericIdFromSqlite("9001234"));

    ASSERT_TRUE(cloud->getOngoingConference());
    EXPECT_EQ(cloud->getOngoingConference()->status(), "ONGOING");

    // A row without a start reads as running; two invited contacts of one name are one.
    ConferenceModel open;
    open.setConfId(42);
    open.setStatus("APPROVED");
    open.setDuration(1000);
    ASSERT_TRUE(db()->saveData(open));
    std::vector<std::shared_ptr<ConfContact>> twins;
    // Different contact ids under one name: both rows are stored, and reading them back folds them
    // into one entry.
    for (int64_t id : { 1, 2 }) {
        auto contact = std::make_shared<ConfContact>();
        contact->setConfId(42);
        contact->setContactId(id);
        contact->setName("Same");
        twins.push_back(contact);
    }
    ASSERT_TRUE(cloud->saveConfContactList(twins, 42));
    ASSERT_TRUE(cloud->saveConfContactList(twins, 42)) << "replaces, does not add";
    auto collapsed = cloud->getConfContactByConfId(42);
    ASSERT_EQ(collapsed.size(), 1u);
    EXPECT_EQ(collapsed[0]->contactId(), 2) << "the one read last";
    auto all = cloud->fetchConferencesFromSqlite();
    auto it = std::find_if(all.begin(), all.end(), [](auto& c) { return c->confId() == 42; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ((*it)->status(), "ONGOING");
    EXPECT_EQ((*it)->contacts().size(), 1u);
    EXPECT_TRUE(cloud->removeConfContactByconfId(42));
    EXPECT_TRUE(cloud->getConfContactByConfId(42).empty());
}

TEST_F(MeetingsSync, AnUnwrittenStoreIsReadOnceAndAWriteOrASignOutReadsItAgain)
{
    sync();
    auto first = cloud->fetchConferencesFromSqlite();
    ASSERT_EQ(first.size(), 8u);
    // An empty incremental answer changes nothing: the listeners get the same records.
    sync();
    auto delivered = meetings->stored();
    ASSERT_EQ(delivered.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(delivered[i], first[i]) << i;

    auto invitee = std::make_shared<ConfUser>();
    invitee->setConfId(7001);
    invitee->setUserId(4242);
    invitee->setName("new");
    // Written straight to the database, past the client, and to the invitees' table only. Even so
    // the next reading has to notice it and build new records.
    ASSERT_TRUE(db()->saveData(*invitee));
    auto again = cloud->fetchConferencesFromSqlite();
    ASSERT_EQ(again.size(), 8u);
    // first is still held here, so its objects are alive and a new record cannot happen to get the
    // same address.
    EXPECT_NE(again[0], first[0]);
    auto m7001 = *std::find_if(again.begin(), again.end(), [](auto& c) { return c->confId() == 7001; });
    const auto users = m7001->users().models<ConfUser>();
    EXPECT_TRUE(std::any_of(users.begin(), users.end(), [](auto& u) { return u->userId() == 4242; }));

    ConferenceModel row;
    row.setConfId(99);
    row.setStatus("APPROVED");
    ASSERT_TRUE(db()->saveData(row));
    EXPECT_EQ(cloud->fetchConferencesFromSqlite().size(), 9u);

    // Holding the old list keeps its records alive, which makes the pointer comparison after the
    // sign-out meaningful.
    auto held = cloud->fetchConferencesFromSqlite();
    cloud->asyncLogoff();
    settle();
    auto afterSignOut = cloud->fetchConferencesFromSqlite();
    EXPECT_TRUE(afterSignOut.empty() || afterSignOut[0] != held[0]);
}

TEST_F(MeetingsSync, APersonInvitedToManyMeetingsIsOneRecordOfTheReading)
{
    sync();
    // Start from empty tables, so that the reading below contains exactly the three meetings
    // written here.
    ASSERT_TRUE(db()->cleanTableData<ConferenceModel>());
    ASSERT_TRUE(db()->cleanTableData<ConfContact>());
    ASSERT_TRUE(db()->cleanTableData<ConfUser>());
    auto contact = [](int64_t confId, int64_t contactId, const std::string& status) {
        auto row = std::make_shared<ConfContact>();
        row->setConfId(confId);
        row->setContactId(contactId);
        row->setName("C" + std::to_string(contactId));
        row->setImageURL("/c.png");
        row->setStatus(status);
        return row;
    };
    for (int64_t id : { 1, 2, 3 }) {
        ConferenceModel row;
        row.setConfId(id);
        row.setStatus("APPROVED");
        ASSERT_TRUE(db()->saveData(row));
        // Contact 5 is the same in all three meetings except for the meeting id, so one record can
        // serve them all.
        ASSERT_TRUE(db()->saveData(*contact(id, 5, "ACCEPTED")));
        auto user = std::make_shared<ConfUser>();
        user->setConfId(id);
        user->setUserId(9);
        user->setName("u9");
        ASSERT_TRUE(db()->saveData(*user));
    }
    ASSERT_TRUE(db()->saveData(*contact(3, 6, "ACCEPTED")));
    // Contact 6 differs in its status between meetings 2 and 3. Sharing one record would show one
    // of the two meetings a wrong reply.
    ASSERT_TRUE(db()->saveData(*contact(2, 6, "REFUSED")));

    auto read = cloud->fetchConferencesFromSqlite();
    ASSERT_EQ(read.size(), 3u);
    std::map<int64_t, std::shared_ptr<Conference>> byId;
    for (const auto& meeting : read)
        byId[meeting->confId()] = meeting;
    auto contactOf = [&](int64_t confId, int64_t contactId) {
        for (const auto& person : byId.at(confId)->contacts().models<ConfContact>())
            if (person->contactId() == contactId)
                return person;
        // An empty pointer means not found. The tests assert on it before they compare, because
        // two empty pointers would count as equal.
        return std::shared_ptr<ConfContact>();
    };
    ASSERT_TRUE(contactOf(1, 5) && contactOf(2, 5) && contactOf(3, 5));
    EXPECT_EQ(contactOf(1, 5), contactOf(2, 5));
    EXPECT_EQ(contactOf(1, 5), contactOf(3, 5));
    // A record shared by several meetings cannot carry the id of one of them, so it is left at 0.
    EXPECT_EQ(contactOf(1, 5)->confId(), 0);
    EXPECT_EQ(contactOf(1, 5)->name(), "C5");
    ASSERT_TRUE(contactOf(2, 6) && contactOf(3, 6));
    EXPECT_NE(contactOf(2, 6), contactOf(3, 6)) << "another status, another record";
    EXPECT_EQ(contactOf(2, 6)->status(), "REFUSED");
    EXPECT_EQ(contactOf(3, 6)->status(), "ACCEPTED");
    const auto users1 = byId.at(1)->users().models<ConfUser>(), users3 = byId.at(3)->users().models<ConfUser>();
    ASSERT_EQ(users1.size(), 1u);
    ASSERT_EQ(users3.size(), 1u);
    EXPECT_EQ(users1[0], users3[0]);
    EXPECT_EQ(users1[0]->userId(), 9);
}

TEST_F(MeetingsSync, ReadingsOfTheStoredMeetingsAskedForTogetherEndWithTheLastStoredState)
{
    sync();
    meetings->clear();
    // Each request follows a new row: whatever readings run, the last one delivered has all.
    for (int64_t id = 1; id <= 3; ++id) {
        ConferenceModel row;
        row.setConfId(id);
        row.setStatus("APPROVED");
        ASSERT_TRUE(db()->saveData(row));
        cloud->asyncFetchConferencesFromSqlite();
    }
    settle();
    const auto texts = meetings->texts();
    ASSERT_FALSE(texts.empty());
    // Requests that come close together may be served by one reading, so fewer than three
    // callbacks are fine, but more are not.
    EXPECT_LE(texts.size(), 3u);
    // Eight synced meetings and the three rows added here. An earlier callback may hold fewer, but
    // the last must not miss a row.
    EXPECT_EQ(texts.back(), "didFetchConferences 11");
}

} // namespace
