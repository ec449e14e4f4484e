/*
 * Exercises the shared Keychain through its calls and checks the status codes, the stored data and
 * the file behind it. Items are told apart by service and account; the generic attribute can be
 * searched but does not make an item distinct. After a reset the store is opened by the next call
 * that needs it, so tests that change the file, its folder or the sandbox root call reset and then
 * make such a call. A transaction groups the calls of its thread, while another thread's call
 * waits until it ends.
 */
#include "support/LogCapture.h"
#include "support/SandboxFixture.h"

#include "platform/foundation/Semaphore.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace foundation;
namespace fs = std::filesystem;

namespace {

class KeychainTest : public fenwa::test::SandboxFixture {
protected:
    // This is the shared object, not one made for the fixture, so a test that changes files or the
    // sandbox root beneath it has to call reset.
    Keychain& keychain = Keychain::shared();

    // Leaves generic unset, so an item is found by service and account whatever its generic value
    // is.
    static KeychainQuery byKey(std::string service, std::string account)
    {
        KeychainQuery q;
        q.service = std::move(service);
        q.account = std::move(account);
        return q;
    }
    // Answers nullopt for every status but success, so it cannot tell a missing item from an I/O
    // error; tests that care check the status themselves. Service and account name at most one
    // item, so the first match is enough.
    std::optional<std::string> secret(const std::string& service, const std::string& account)
    {
        std::vector<KeychainItem> found;
        if (keychain.copyMatching(byKey(service, account), found) != kKeychainSuccess)
            return std::nullopt;
        return found.at(0).data;
    }
};

// Keeps the permission bits with set-user-ID, set-group-ID and sticky, and drops the file type.
// The struct starts zeroed, so a failed stat returns 0 besides reporting the failure.
unsigned modeOf(const fs::path& path)
{
    struct stat st { };
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(KeychainTest, ItemsRoundTripWithThePlatformStatusCodes)
{
    // The explicit length of 27 keeps what follows the NUL, where a plain literal would end after
    // the p. The quote and the SQL words must come back unchanged as data.
    const std::string bytes("p\0ss'; DROP TABLE items; --", 27);
    EXPECT_EQ(keychain.add({ "db.user", "row7.password", "", bytes }), kKeychainSuccess);
    EXPECT_EQ(secret("db.user", "row7.password"), bytes);

    // A different generic value does not make a new item: service and account decide, and the data
    // already stored stays as it was.
    EXPECT_EQ(keychain.add({ "db.user", "row7.password", "other", "x" }), kKeychainDuplicateItem);
    EXPECT_EQ(secret("db.user", "row7.password"), bytes);

    // Starts with a leftover item to show that a miss empties the vector instead of leaving old
    // results in it.
    std::vector<KeychainItem> found { { "stale", "", "", "" } };
    EXPECT_EQ(keychain.copyMatching(byKey("db.user", "row8.password"), found), kKeychainItemNotFound);
    EXPECT_TRUE(found.empty());
    // The quotes are part of the service name being looked for, and no stored service equals it.
    EXPECT_EQ(keychain.copyMatching(byKey("db.user' OR '1'='1", "row7.password"), found), kKeychainItemNotFound);

    EXPECT_EQ(keychain.update(byKey("db.user", "row7.password"), "second"), kKeychainSuccess);
    EXPECT_EQ(secret("db.user", "row7.password"), "second");
    EXPECT_EQ(keychain.update(byKey("db.user", "row8.password"), "x"), kKeychainItemNotFound);

    EXPECT_EQ(keychain.remove(byKey("db.user", "row7.password")), kKeychainSuccess);
    EXPECT_EQ(secret("db.user", "row7.password"), std::nullopt);
    EXPECT_EQ(keychain.remove(byKey("db.user", "row7.password")), kKeychainItemNotFound);
}

TEST_F(KeychainTest, UpdateCanMoveAnItemToAnotherAccountButNotOntoATakenOne)
{
    ASSERT_EQ(keychain.add({ "device", "", "Identifier", "uuid" }), kKeychainSuccess);
    ASSERT_EQ(keychain.add({ "device", "taken", "", "keep" }), kKeychainSuccess);
    KeychainQuery byGeneric;
    byGeneric.generic = "Identifier";
    // The third argument is the new account. The item keeps its generic value through the move, so
    // the same query finds it again for the next update, where the target account is taken and the
    // call must leave that other item alone.
    EXPECT_EQ(keychain.update(byGeneric, "uuid", std::string("0123456789")), kKeychainSuccess);
    EXPECT_EQ(secret("device", "0123456789"), "uuid");
    EXPECT_EQ(keychain.update(byGeneric, "uuid", std::string("taken")), kKeychainDuplicateItem);
    EXPECT_EQ(secret("device", "taken"), "keep");
}

TEST_F(KeychainTest, QueriesMatchOnServiceAccountAndGenericWithTheCaseOption)
{
    ASSERT_EQ(keychain.add({ "", "", "DeviceSN", "SN-1" }), kKeychainSuccess);
    ASSERT_EQ(keychain.add({ "svc", "Alice", "", "a" }), kKeychainSuccess);
    ASSERT_EQ(keychain.add({ "svc", "bob", "", "b" }), kKeychainSuccess);
    ASSERT_EQ(keychain.add({ "SVC", "carol", "", "c" }), kKeychainSuccess);

    struct Case {
        const char* name;
        KeychainQuery query;
        std::vector<std::string> data;
    };
    // An attribute passed as {} stays unset and does not narrow the search. Folding applies to
    // account and generic but not to service, and matchAll chooses between all matches and the
    // first.
    auto q = [](std::optional<std::string> service, std::optional<std::string> account,
                 std::optional<std::string> generic, bool fold, bool all) {
        KeychainQuery query;
        query.service = std::move(service);
        query.account = std::move(account);
        query.generic = std::move(generic);
        query.caseInsensitive = fold;
        query.matchAll = all;
        return query;
    };
    // Expected data is listed in the order the items were added. Service "svc" gives a and b but
    // not c, which is stored under "SVC"; "Svc" matches neither spelling, even with folding on.
    const Case cases[] = {
        { "generic exact", q({}, {}, "DeviceSN", false, false), { "SN-1" } },
        { "generic other case", q({}, {}, "devicesn", false, false), {} },
        { "generic other case, folded", q({}, {}, "devicesn", true, false), { "SN-1" } },
        { "account folded", q("svc", "ALICE", {}, true, true), { "a" } },
        { "service is exact even when folding", q("Svc", {}, {}, true, true), {} },
        { "every item of a service", q("svc", {}, {}, false, true), { "a", "b" } },
        { "first item only", q("svc", {}, {}, false, false), { "a" } },
        { "no attribute matches everything", q({}, {}, {}, false, true), { "SN-1", "a", "b", "c" } },
    };
    for (const auto& c : cases) {
        std::vector<KeychainItem> found;
        long status = keychain.copyMatching(c.query, found);
        std::vector<std::string> data;
        for (const auto& item : found)
            data.push_back(item.data);
        EXPECT_EQ(data, c.data) << c.name;
        // An empty result has to come with the not-found status, not with success.
        EXPECT_EQ(status, c.data.empty() ? kKeychainItemNotFound : kKeychainSuccess) << c.name;
    }

    KeychainQuery sn;
    sn.generic = "DEVICESN";
    sn.caseInsensitive = true;
    // Removal honours the case option too: the upper-case text reaches the item stored as
    // DeviceSN, and the second call shows that it is gone.
    EXPECT_EQ(keychain.remove(sn), kKeychainSuccess);
    EXPECT_EQ(keychain.remove(sn), kKeychainItemNotFound);
}

TEST_F(KeychainTest, TheFileIsOwnerOnlyInAnOwnerOnlyFolderOutsideDocuments)
{
    ASSERT_EQ(keychain.add({ "s", "a", "", "secret" }), kKeychainSuccess);
    const fs::path file = keychain.filePath();
    EXPECT_EQ(file.parent_path(), Sandbox::keychainFolder());
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);

    // Loosened behind its back, both are tightened when the keychain opens the file again.
    keychain.reset();
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(file.parent_path().c_str(), 0755), 0);
    // This read is what opens the file again, so the modes can only be checked after it.
    EXPECT_EQ(secret("s", "a"), "secret");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(file.parent_path()), 0700u);
}

// A first launch reads before anything is kept: the read finds nothing and makes no file,
// the first write makes it; a folder that is not one still answers an I/O error.
TEST_F(KeychainTest, ReadsBeforeTheFirstWriteFindNothingAndMakeNoFile)
{
    keychain.reset();
    const fs::path file = Sandbox::keychainFolder() / "keychain.db";
    std::vector<KeychainItem> found;
    EXPECT_EQ(keychain.copyMatching(byKey("s", "a"), found), kKeychainItemNotFound);
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(keychain.add({ "s", "a", "", "secret" }), kKeychainSuccess);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(secret("s", "a"), "secret");

    FileManager::remove(Sandbox::keychainFolder());
    // A plain file now has the folder's name, so nothing can be opened beneath it. The reset that
    // follows makes the next call try to open the store anew.
    ASSERT_TRUE(FileManager::writeAtomically(Sandbox::keychainFolder(), "not a folder"));
    keychain.reset();
    EXPECT_EQ(keychain.copyMatching(byKey("s", "a"), found), kKeychainIO);
}

TEST_F(KeychainTest, BatchFormsStoreAndRemoveThousandsOfItems)
{
    std::vector<KeychainItem> items;
    for (int i = 0; i < 3000; ++i)
        items.push_back({ "db.user", "row" + std::to_string(i), "", "secret" + std::to_string(i) });
    // Stored first so that the batch meets an existing item; where add would answer duplicate,
    // setItems overwrites.
    ASSERT_EQ(keychain.add({ "db.user", "row5", "", "old" }), kKeychainSuccess);
    EXPECT_EQ(keychain.setItems(items), kKeychainSuccess);
    EXPECT_EQ(secret("db.user", "row5"), "secret5"); // replaced, not duplicated

    std::vector<KeychainItem> all;
    EXPECT_EQ(keychain.itemsForService("db.user", all), kKeychainSuccess);
    EXPECT_EQ(all.size(), 3000u);
    EXPECT_EQ(keychain.itemsForService("db.other", all), kKeychainItemNotFound);
    EXPECT_TRUE(all.empty());

    std::vector<std::string> gone;
    // Rows 0, 2 and so on up to 2998 are 1500 names, which leaves 1500 of the 3000 items. The name
    // that was never stored does not spoil the batch, but a batch in which nothing is found, such
    // as row0 and row2 a second time, answers not found.
    for (int i = 0; i < 3000; i += 2)
        gone.push_back("row" + std::to_string(i));
    gone.push_back("never-stored");
    EXPECT_EQ(keychain.removeItems("db.user", gone), kKeychainSuccess);
    EXPECT_EQ(keychain.itemsForService("db.user", all), kKeychainSuccess);
    EXPECT_EQ(all.size(), 1500u);
    EXPECT_EQ(secret("db.user", "row4"), std::nullopt);
    EXPECT_EQ(secret("db.user", "row5"), "secret5");
    EXPECT_EQ(keychain.removeItems("db.user", { "row0", "row2" }), kKeychainItemNotFound);
    // Empty batches count as success, unlike a removal whose names match nothing.
    EXPECT_EQ(keychain.setItems({}), kKeychainSuccess);
    EXPECT_EQ(keychain.removeItems("db.user", {}), kKeychainSuccess);
}

TEST_F(KeychainTest, ASharedTransactionCommitsOrRollsBackEverythingInIt)
{
    {
        Keychain::Transaction outer;
        // Success is provisional here: the items can be read inside the transaction, yet leaving
        // the scope without a commit undoes both calls.
        EXPECT_EQ(keychain.add({ "s", "one", "", "1" }), kKeychainSuccess);
        EXPECT_EQ(keychain.setItems({ { "s", "two", "", "2" }, { "s", "three", "", "3" } }), kKeychainSuccess);
        EXPECT_EQ(secret("s", "two"), "2"); // visible inside the transaction
        // no commit: rolled back
    }
    std::vector<KeychainItem> all;
    EXPECT_EQ(keychain.itemsForService("s", all), kKeychainItemNotFound);

    {
        Keychain::Transaction outer;
        keychain.add({ "s", "one", "", "1" });
        {
            Keychain::Transaction inner;
            keychain.add({ "s", "two", "", "2" });
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(keychain.itemsForService("s", all), kKeychainSuccess);
    EXPECT_EQ(all.size(), 2u);

    {
        Keychain::Transaction outer;
        keychain.add({ "s", "three", "", "3" });
        {
            Keychain::Transaction inner; // ends without commit: dooms the whole transaction
            keychain.remove(byKey("s", "one"));
        }
        // The commit reports failure instead of keeping part of the work: the removal of "one" is
        // undone and "three" is not stored.
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(secret("s", "one"), "1");
    EXPECT_EQ(secret("s", "three"), std::nullopt);
}

TEST_F(KeychainTest, AnotherThreadsOperationIsNotSweptIntoAnOpenTransaction)
{
    Semaphore started(0);
    // The value 1 marks that the other thread's add has not returned yet; it is atomic because
    // both threads use it.
    std::atomic<long> status { 1 };
    // Declared outside the block because the join must come after the transaction has ended.
    // Joined inside, the test would hang, since the thread is waiting for that very transaction.
    std::thread other;
    {
        Keychain::Transaction transaction;
        keychain.add({ "s", "mine", "", "rolled back" });
        other = std::thread([&] {
            started.signal();
            status = keychain.add({ "s", "theirs", "", "kept" });
        });
        // The signal is sent before the add, so it proves only that the thread has started, not
        // that it has reached the keychain.
        started.wait(5.0);
        RunLoop::main().runFor(0.05); // give the other thread time to reach the keychain
        EXPECT_EQ(status.load(), 1); // still waiting for the transaction
    }
    other.join();
    EXPECT_EQ(status.load(), kKeychainSuccess);
    // Had this add joined the open transaction, the rollback would have removed it as well.
    EXPECT_EQ(secret("s", "theirs"), "kept");
    EXPECT_EQ(secret("s", "mine"), std::nullopt);
}

TEST_F(KeychainTest, ConcurrentCallersEachGetTheirOwnItems)
{
    std::vector<std::thread> threads;
    std::atomic<int> failures { 0 };
    for (int t = 0; t < 4; ++t) {
        // The index t is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Thread 2 at step 17 uses account "2.17", so no two of the 200 adds share a key
                // and none should answer duplicate.
                std::string account = std::to_string(t) + "." + std::to_string(i);
                if (keychain.add({ "s", account, "", account }) != kKeychainSuccess)
                    ++failures;
                std::vector<KeychainItem> found;
                // The status is tested first, so found[0] is read only after a successful match.
                if (keychain.copyMatching(byKey("s", account), found) != kKeychainSuccess || found[0].data != account)
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(KeychainTest, AnUnusableFolderGivesAnIOErrorAndTheSecretStaysOutOfTheLog)
{
    // Has to exist before the failing add, or it would miss what that call logs.
    fenwa::test::LogCapture log;
    FileManager::remove(Sandbox::keychainFolder());
    ASSERT_TRUE(FileManager::writeAtomically(Sandbox::keychainFolder(), "not a folder"));
    keychain.reset();
    EXPECT_EQ(keychain.add({ "svc", "acct", "", "hunter2-secret" }), kKeychainIO);
    EXPECT_TRUE(log.contains("Keychain is not a folder"));
    EXPECT_FALSE(log.contains("hunter2-secret"));
}

TEST_F(KeychainTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts)
{
    FileManager::makeFolder(Sandbox::keychainFolder());
    const fs::path file = Sandbox::keychainFolder() / "keychain.db";
    auto keptCopies = [&] {
        std::vector<std::string> kept;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            if (entry.path().filename().string().starts_with("keychain.db.corrupt"))
                kept.push_back(FileManager::read(entry.path()).value_or(""));
        // Directory order is unspecified, so the copies are sorted before they are compared with a
        // fixed list.
        std::sort(kept.begin(), kept.end());
        return kept;
    };
    fenwa::test::LogCapture log;
    // Damaged twice: each damaged file is kept, the second does not replace the first.
    for (char fill : { 'x', 'y' }) {
        keychain.reset();
        // The letter tells the two kept copies apart. In the second round this also overwrites the
        // store made in the first, so adding the same item again is no duplicate.
        ASSERT_TRUE(FileManager::writeAtomically(file, std::string(4096, fill)));
        EXPECT_EQ(keychain.add({ "s", "a", "", "v" }), kKeychainSuccess);
        EXPECT_EQ(secret("s", "a"), "v");
    }
    EXPECT_EQ(keptCopies(), (std::vector<std::string> { std::string(4096, 'x'), std::string(4096, 'y') }));
    EXPECT_TRUE(log.contains("damaged"));
}

TEST_F(KeychainTest, ResetFollowsTheSandboxToItsNewRoot)
{
    ASSERT_EQ(keychain.add({ "s", "a", "", "first sandbox" }), kKeychainSuccess);
    Sandbox::setUp(sandboxRoot / "second");
    // The reset has to follow setUp: it makes the keychain let go of the first sandbox's file, and
    // the next call opens one under the new root.
    keychain.reset();
    EXPECT_EQ(secret("s", "a"), std::nullopt);
    EXPECT_EQ(keychain.filePath().parent_path(), Sandbox::keychainFolder());
}

} // namespace
