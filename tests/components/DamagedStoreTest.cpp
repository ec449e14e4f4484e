// Damaged stores: a database or keychain that is empty, cut short, overwritten at its start
// or garbled in the middle is found at open, kept aside, replaced with an empty one and
// logged; so is one found malformed by an operation. The other stores keep what they hold.
#include "DatabaseFixture.h"

#include "components/User.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace fenwa::test;
namespace fs = std::filesystem;

namespace {

// Each scenario writes known rows, alters one file on disk, then reads it back through a DBManager
// and checks what survived. In the matrix test a new manager meets the damage while opening the
// file; in the other two the file is already in use, so a load meets it. Expected results depend
// on the store: without the login record no account can be read, without the account file its rows
// are gone, and without the keychain rows come back with empty secrets. All matrix cases share one
// sandbox, so each ends by clearing it.
enum class Store { System, Account, Keychain };
enum class Damage { Emptied, CutInHalf, HeaderOverwritten, MiddlePageGarbled };

const char* nameOf(Damage damage)
{
    switch (damage) {
    case Damage::Emptied:
        return "emptied";
    case Damage::CutInHalf:
        return "cut in half";
    case Damage::HeaderOverwritten:
        return "header overwritten";
    case Damage::MiddlePageGarbled:
        return "middle page garbled";
    }
    return "";
}

// Opening with both in and out keeps the existing bytes; out alone would truncate the file. The
// size stays the same as long as offset plus length stays within it.
void overwrite(const fs::path& path, uintmax_t offset, const std::string& bytes)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(offset));
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

// An ASSERT in here returns from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
// to stop the test as well.
void damage(const fs::path& path, Damage how)
{
    const uintmax_t size = fs::file_size(path);
    constexpr uintmax_t kPage = 4096;
    // With at least three pages, the middle page is never the first one, so MiddlePageGarbled
    // stays a different case from HeaderOverwritten.
    ASSERT_GE(size, 3 * kPage) << path;
    switch (how) {
    case Damage::Emptied:
        fs::resize_file(path, 0);
        break;
    case Damage::CutInHalf:
        fs::resize_file(path, size / 2);
        break;
    case Damage::HeaderOverwritten:
        // A SQLite file begins with a 100-byte header, so this covers exactly that and leaves the
        // size unchanged.
        overwrite(path, 0, std::string(100, 'x'));
        break;
    case Damage::MiddlePageGarbled:
        // Integer division gives a page-aligned offset. For 12288 bytes: 12288 / 4096 / 2 = 1, so
        // bytes 4096 to 8191 are overwritten and the pages on both sides stay intact.
        overwrite(path, (size / kPage / 2) * kPage, std::string(kPage, '\x5a'));
        break;
    }
}

// The stamped copies kept beside a file.
std::vector<fs::path> keptAside(const fs::path& path)
{
    std::vector<fs::path> out;
    // rfind with position 0 tests for a prefix, so the file itself, which lacks the ".corrupt-"
    // part, is not counted.
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        if (entry.path().filename().string().rfind(path.filename().string() + ".corrupt-", 0) == 0)
            out.push_back(entry.path());
    return out;
}

class DamagedStoreTest : public DatabaseFixture {
protected:
    // Signed in as 57 with a token, 300 users with passwords; then the files are closed.
    void fill()
    {
        LoginInfo info;
        info.setAccountId(57);
        info.setIsLogined(true);
        info.setAccount("user57");
        info.setToken("token-57");
        // The login goes in first because User rows belong to the signed-in account; with nobody
        // signed in, loading them yields nullopt.
        ASSERT_TRUE(db->cleanTableData<LoginInfo>() && db->saveData(info));
        std::vector<std::shared_ptr<User>> users;
        for (int i = 1; i <= 300; ++i) {
            auto user = std::make_shared<User>();
            user->setUserId(i);
            // The padding makes each name at least 46 characters, so 300 names come to 13,800 or
            // more, above the 12288 bytes that damage() requires.
            user->setName("user " + std::to_string(i) + std::string(40, '.'));
            user->setPassword("password-" + std::to_string(i));
            users.push_back(std::move(user));
        }
        ASSERT_TRUE(db->saveData(users));
        foundation::Keychain::shared().reset();
    }

    static fs::path fileOf(Store store)
    {
        switch (store) {
        case Store::System:
            return systemFile();
        case Store::Account:
            return userFile(57);
        case Store::Keychain:
            return foundation::Keychain::shared().filePath();
        }
        return {};
    }
};

} // namespace

TEST_F(DamagedStoreTest, ADamagedStoreIsKeptAsideAndReplacedAndTheOthersKeepTheirData)
{
    for (Store store : { Store::System, Store::Account, Store::Keychain }) {
        for (Damage how : { Damage::Emptied, Damage::CutInHalf, Damage::HeaderOverwritten, Damage::MiddlePageGarbled }) {
            const fs::path file = fileOf(store);
            SCOPED_TRACE(file.filename().string() + ", " + nameOf(how));
            ASSERT_NO_FATAL_FAILURE(fill());
            ASSERT_NO_FATAL_FAILURE(damage(file, how));
            // Measured after the damage, because the copy kept aside must match the damaged file;
            // for Emptied that is 0.
            const uintmax_t damagedSize = fs::file_size(file);

            // Capturing starts before the manager exists, so messages logged while it opens the
            // stores are included.
            LogCapture log;
            auto manager = std::make_shared<DBManager>(); // the next start
            auto logins = manager->loadTableData<LoginInfo>();
            ASSERT_TRUE(logins);
            auto users = manager->loadTableData<User>();

            switch (store) {
            case Store::System: // signed out; the account's file stays as it was
                EXPECT_TRUE(logins->empty());
                // Having no account gives nullopt, which differs from the empty list an account
                // with no rows gives.
                EXPECT_EQ(users, std::nullopt);
                // This only rewrites the login record; the 300 users must then reappear from the
                // untouched account file.
                ASSERT_TRUE(signIn(*manager, 57));
                users = manager->loadTableData<User>();
                ASSERT_TRUE(users);
                EXPECT_EQ(users->size(), 300u);
                // User 300 is expected at the front although fill() saved it last.
                EXPECT_EQ(users->front()->password(), "password-300");
                break;
            case Store::Account: // still signed in, the account's rows to fill again
                ASSERT_EQ(logins->size(), 1u);
                EXPECT_EQ(logins->front()->token(), "token-57");
                ASSERT_TRUE(users);
                EXPECT_TRUE(users->empty());
                break;
            case Store::Keychain: // every row, no secret
                ASSERT_EQ(logins->size(), 1u);
                EXPECT_EQ(logins->front()->token(), "");
                ASSERT_TRUE(users);
                EXPECT_EQ(users->size(), 300u);
                EXPECT_EQ(users->front()->password(), "");
                break;
            }
            EXPECT_TRUE(log.contains("is damaged")) << log.all();
            EXPECT_TRUE(log.contains(file.filename().string())) << log.all();
            const auto aside = keptAside(file);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(fs::file_size(aside[0]), damagedSize);

            // The replacement takes writes again.
            auto user = std::make_shared<User>();
            user->setUserId(1000);
            user->setPassword("again");
            // This needs a signed-in account, which the System case has only because it signed in
            // again above.
            ASSERT_TRUE(manager->saveData(*user));
            EXPECT_EQ(manager->loadTableFirstData<User>(1000)->password(), "again");

            // A clean slate for the next case.
            foundation::Keychain::shared().reset();
            for (const auto& entry : fs::directory_iterator(documents()))
                fs::remove_all(entry.path());
            // For the keychain this may be a different folder from documents(). A ".corrupt-" copy
            // left there would make the next case count two instead of one.
            for (const auto& entry : fs::directory_iterator(file.parent_path()))
                fs::remove_all(entry.path());
            // fill() writes through db, so the next case needs a manager that has not worked with
            // the files just deleted.
            db = std::make_shared<DBManager>();
        }
    }
}

TEST_F(DamagedStoreTest, ADatabaseFoundMalformedByAnOperationIsReplaced)
{
    ASSERT_NO_FATAL_FAILURE(fill());
    ASSERT_TRUE(db->loadTableData<User>()); // the file is open and checked
    overwrite(userFile(57), 0, std::string(100, 'x'));

    LogCapture log;
    // The load that hits the damage returns nullopt; only the next one reads the empty
    // replacement.
    EXPECT_EQ(db->loadTableData<User>(), std::nullopt);
    EXPECT_TRUE(log.contains("dravik_user_8_57.db is damaged")) << log.all();
    EXPECT_EQ(keptAside(userFile(57)).size(), 1u);

    auto users = db->loadTableData<User>();
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->empty());
    auto user = std::make_shared<User>();
    user->setUserId(1);
    user->setPassword("again");
    ASSERT_TRUE(db->saveData(*user));
    EXPECT_EQ(db->loadTableFirstData<User>(1)->password(), "again");
}

TEST_F(DamagedStoreTest, AKeychainFoundMalformedByAnOperationIsReplaced)
{
    ASSERT_NO_FATAL_FAILURE(fill());
    ASSERT_EQ(db->loadTableData<User>()->front()->password(), "password-300"); // the keychain is open
    const fs::path keychain = foundation::Keychain::shared().filePath();
    overwrite(keychain, 0, std::string(100, 'x'));

    LogCapture log;
    // The rows lie in the undamaged account file, yet the load fails as a whole when their secrets
    // cannot be read. The next load returns all 300 rows with empty passwords.
    EXPECT_EQ(db->loadTableData<User>(), std::nullopt);
    EXPECT_TRUE(log.contains("keychain.db is damaged")) << log.all();
    EXPECT_EQ(keptAside(keychain).size(), 1u);

    auto users = db->loadTableData<User>();
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size(), 300u);
    EXPECT_EQ(users->front()->password(), "");
    // Saving a loaded row with a new password shows that the replacement keychain stores secrets
    // again.
    users->front()->setPassword("again");
    ASSERT_TRUE(db->saveData(*users->front()));
    EXPECT_EQ(db->loadTableFirstData<User>(300)->password(), "again");
}
