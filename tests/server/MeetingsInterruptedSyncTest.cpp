/*
 * Checks that a meeting sync which never reaches its commit leaves the stored meetings, their
 * invitees and the change cursor as they were. The interruption comes from inside SQLite: a
 * trigger, added to the account's database file over a second connection, refuses an insert or
 * kills the process. Each test then drops its trigger and syncs again to show that the data
 * arrives after all. The kill needs a process of its own, so one test starts this same binary
 * again, filtered to the child test, and passes it the sandbox, server, token and certificate
 * through the environment.
 */
#include "MeetingsFixture.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TrustStore.h"

#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace {

// The child's environment: which sandbox, server, token and certificate to use.
constexpr const char* kChildRoot = "FENWA_INTERRUPTED_SYNC_ROOT";
constexpr const char* kChildServer = "FENWA_INTERRUPTED_SYNC_SERVER";
constexpr const char* kChildToken = "FENWA_INTERRUPTED_SYNC_TOKEN";
constexpr const char* kChildCa = "FENWA_INTERRUPTED_SYNC_CA";

// A statement run on the account's database file from outside the client.
void execOnFile(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // ASSERT_EQ returns from this helper only: after a failed open the calling test records the
    // failure but runs on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::filesystem::path accountFile()
{
    // The client must have created this file and its tables first. sqlite3_open would otherwise
    // create an empty file, in which no trigger can be put on ConfUser or ConfContact.
    return foundation::Sandbox::documents() / "dravik_user_8_1001.db";
}

class MeetingsInterruptedSync : public fenwa::test::MeetingsFixture {
protected:
    void SetUp() override
    {
        MeetingsFixture::SetUp();
        db()->saveInformationItem("AUTO_JOIN_CALENDAR", "NO");
    }
    // Changes on the server that the next fetch brings.
    void changeMeetings()
    {
        // One change of each kind: a new name, a removal and a new status.
        // expectThePreviousMeetings checks that none of the three has shown through.
        auto& state = server->state();
        state.updateMeeting(7002, [](emulator::Meeting& m) { m.name = "Changed"; });
        state.deleteMeeting(7009);
        state.finishMeeting(7001);
    }
    // The ids come from the caller, read before changeMeetings; the other values are the seed's,
    // so the store must have been filled from an unchanged seed.
    void expectThePreviousMeetings(const std::set<int64_t>& ids)
    {
        EXPECT_EQ(storedIds(), ids);
        EXPECT_EQ(storedRow(7002)->name(), "Design review");
        EXPECT_EQ(storedRow(7001)->status(), "ONGOING");
        EXPECT_EQ(contactIdsOf(7001), (std::vector<int64_t> { 5001, 5002, 5003, 5006 }));
        EXPECT_EQ(userIdsOf(7004), (std::vector<int64_t> { 1001, 1003, 1010 }));
    }
};

void killNow(sqlite3_context*, int, sqlite3_value**)
{
    // SIGKILL cannot be caught, so no destructor, rollback or SQLite cleanup runs and the
    // transaction is left open, as in a real crash.
    std::raise(SIGKILL);
}

int registerKill(sqlite3* db, char**, const sqlite3_api_routines*)
{
    return sqlite3_create_function(db, "fenwa_kill", 0, SQLITE_UTF8, nullptr, killNow, nullptr, nullptr);
}

// Run by the test below in a process of its own: a full sync (a fresh process starts
// from cursor 0) that is killed at its first stored invitee user, after the old meetings
// were deleted and the new ones written in the same transaction.
TEST(MeetingsInterruptedSyncChild, FullSyncKilledMidSave)
{
    const char* root = std::getenv(kChildRoot);
    if (!root)
        GTEST_SKIP() << "runs only as the child of KillingTheProcessMidFullSyncKeepsThePreviousMeetings";
    foundation::RunLoop::main().reset();
    foundation::Sandbox::setUp(root);
    foundation::Keychain::shared().reset();
    foundation::TrustStore::setCAFile(std::getenv(kChildCa));
    // SQLite runs auto extensions on connections opened after this call, so it has to come before
    // the client first opens the account's file.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerKill));
    auto cloud = CloudManager::sharedInstance();
    cloud->setServerAddress(std::getenv(kChildServer));
    cloud->setToken(std::getenv(kChildToken));
    ASSERT_EQ(ClientState::lastModifiedTime(), 0);
    cloud->fetchConferences();
    ADD_FAILURE() << "the sync ended without being killed";
}

TEST_F(MeetingsInterruptedSync, KillingTheProcessMidFullSyncKeepsThePreviousMeetings)
{
    sync();
    const auto before = storedIds();
    changeMeetings();
    // SQLite does not look up fenwa_kill when it creates the trigger, only when an insert into
    // ConfUser is prepared. This process never registers the function, so it cannot insert there
    // until the trigger is dropped.
    execOnFile(accountFile(), "CREATE TRIGGER kill_mid_save BEFORE INSERT ON ConfUser BEGIN SELECT fenwa_kill(); END");

    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(kChildRoot) + "=" + foundation::Sandbox::root().string());
    environment.push_back(std::string(kChildServer) + "=" + server->address());
    environment.push_back(std::string(kChildToken) + "=" + session);
    environment.push_back(std::string(kChildCa) + "=" + server->caFile());
    std::vector<char*> envp;
    // Pointers are taken only once the list of strings is complete, because a later push_back
    // could move the strings and leave envp dangling.
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=MeetingsInterruptedSyncChild.FullSyncKilledMidSave";
    char* argv[] = { self.data(), filter.data(), nullptr };
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    // Besides giving the status, the wait ensures that the child is gone before the file is opened
    // again below.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // One request is the parent's own first sync, the other the child's; the cursor 0 checked next
    // shows that the child's was a full fetch.
    ASSERT_EQ(listRequests().size(), 2u) << "the child fetched";
    EXPECT_EQ(listRequests().back().queryValue("lastModifiedTime"), "0");

    execOnFile(accountFile(), "DROP TRIGGER kill_mid_save");
    foundation::Keychain::shared().reset();
    expectThePreviousMeetings(before);

    // The next full sync brings the changes.
    ClientState::setLastModifiedTime(0);
    sync();
    EXPECT_EQ(storedRow(7002)->name(), "Changed");
    EXPECT_FALSE(storedRow(7009));
}

TEST_F(MeetingsInterruptedSync, AFailedSaveKeepsTheMeetingsAndTheCursor)
{
    for (bool full : { true, false }) {
        SCOPED_TRACE(full ? "full" : "incremental");
        server->clearRequests();
        ClientState::setLastModifiedTime(0);
        sync();
        const auto before = storedIds();
        // The full round fails with the cursor at 0, the incremental one with the cursor that the
        // sync above has just reached.
        const int64_t cursorBefore = full ? 0 : cursor();
        ClientState::setLastModifiedTime(cursorBefore);
        changeMeetings();
        // The store refuses one invited contact of 7001, after the deletes and the meetings.
        execOnFile(accountFile(),
            "CREATE TRIGGER refuse BEFORE INSERT ON ConfContact WHEN NEW.contactId = 5006 BEGIN"
            " SELECT RAISE(ABORT, 'injected'); END");

        // RAISE(ABORT) undoes only the refused insert and leaves the transaction open, so the old
        // rows survive only if the client rolls the whole save back. The callbacks show a server
        // that answered and a fetch that delivered no meetings.
        EXPECT_EQ(sync(), (std::vector<std::string> { "didUpdateServerStatus 1", "didFetchConferences <none>" }));
        expectThePreviousMeetings(before);
        EXPECT_EQ(cursor(), cursorBefore) << "the cursor moves only after the commit";

        // Once the store takes them again, the same changes arrive.
        execOnFile(accountFile(), "DROP TRIGGER refuse");
        sync();
        EXPECT_EQ(storedRow(7002)->name(), "Changed");
        EXPECT_FALSE(storedRow(7009));
        EXPECT_EQ(storedRow(7001)->status(), "FINISHED");
        EXPECT_EQ(cursor(), serverLatestChange());

        // Back to the seed's meetings for the next round.
        server->state().updateMeeting(7002, [](emulator::Meeting& m) { m.name = "Design review"; });
        server->state().updateMeeting(7009, [](emulator::Meeting& m) { m.deleted = false; });
        server->state().updateMeeting(7001, [](emulator::Meeting& m) { m.status = "ONGOING"; });
    }
}

TEST_F(MeetingsInterruptedSync, TheCalendarFollowsOnlyACommittedSync)
{
    // Undoes the NO from SetUp, as this test needs the calendar to take part.
    db()->saveInformationItem("AUTO_JOIN_CALENDAR", "YES");
    ASSERT_TRUE(db()->cleanTableData<ConfUser>()); // the account's file and tables exist
    execOnFile(
        accountFile(), "CREATE TRIGGER refuse BEFORE INSERT ON ConfUser BEGIN SELECT RAISE(ABORT, 'injected'); END");
    sync();
    EXPECT_TRUE(storedIds().empty());
    EXPECT_TRUE(services::EventStore::eventsForTesting().empty()) << "no event for a meeting that is not stored";
    EXPECT_TRUE(links().empty());
    EXPECT_EQ(cursor(), 0);

    execOnFile(accountFile(), "DROP TRIGGER refuse");
    sync();
    EXPECT_FALSE(storedIds().empty());
    EXPECT_EQ(services::EventStore::eventsForTesting().size(), links().size());
    // Without this check the comparison above would also hold with no events and no links at all.
    EXPECT_FALSE(links().empty());
}

} // namespace
