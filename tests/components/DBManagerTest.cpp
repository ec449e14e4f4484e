/*
 * Exercises the database manager, which keeps model objects as rows in SQLite files: a system file
 * with the account record and a separate file for each account. The manager finds the account's
 * file through that record, so signIn has to come before per-account work. Secret fields go to the
 * keychain while their columns stay empty, which is why tests also look into the files with RawDb
 * and into the keychain with secrets. A further DBManager on the same files plays the part of a
 * restarted program. Later tests cover transactions, write stamps and threads.
 */
#include "DatabaseFixture.h"

#include "components/ConfCalendar.h"
#include "components/ConfContact.h"
#include "components/ConfUser.h"
#include "components/ConferenceModel.h"
#include "components/Contact.h"
#include "components/Informations.h"
#include "components/User.h"
#include "support/LogCapture.h"

#include <fstream>
#include <iterator>
#include <thread>

using namespace fenwa::test;

namespace {

// Sets just the id and the name. An id of 0 counts as an empty key, for which a save picks a new
// one.
std::shared_ptr<User> makeUser(int64_t id, const std::string& name)
{
    auto user = std::make_shared<User>();
    user->setUserId(id);
    user->setName(name);
    return user;
}

// Reads the file as raw bytes, so text outside the live rows is seen too. A file that cannot be
// opened gives an empty string.
std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

using DBManagerTest = DatabaseFixture;

TEST_F(DBManagerTest, BeforeSignInPerAccountOperationsFail)
{
    // nullopt means that the load failed, an empty list that it worked and found no rows. User has
    // no file before sign-in and gives the first; LoginInfo lives in the system file and gives the
    // second.
    EXPECT_EQ(db->loadTableData<User>(), std::nullopt);
    EXPECT_FALSE(db->saveData(*makeUser(1, "a")));
    // An empty list fails here although there is nothing to write, because no file can be named.
    // Once signed in, the same call succeeds.
    EXPECT_FALSE(db->saveData(std::vector<std::shared_ptr<User>>()));
    auto logins = db->loadTableData<LoginInfo>();
    ASSERT_TRUE(logins);
    EXPECT_TRUE(logins->empty());
    EXPECT_EQ(db->loadTableFirstData<LoginInfo>(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(systemFile()));

    // An account id below 1 names no file either.
    ASSERT_TRUE(signIn(-3));
    EXPECT_FALSE(db->saveData(*makeUser(1, "a")));
    EXPECT_FALSE(std::filesystem::exists(userFile(-3)));
}

TEST_F(DBManagerTest, SaveReplacesByKeyAndLoadsInKeyOrder)
{
    ASSERT_TRUE(signIn(57));
    EXPECT_TRUE(db->saveData(*makeUser(7, "first")));
    EXPECT_TRUE(db->saveData(*makeUser(7, "second")));
    EXPECT_TRUE(std::filesystem::exists(userFile(57)));
    auto users = db->loadTableData<User>();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->size(), 1u);
    EXPECT_EQ(users->at(0)->name(), "second");

    std::vector<std::shared_ptr<Contact>> contacts;
    // Saved in the order 5, 9, 2 and loaded as 9, 5, 2: a load without a clause sorts by key with
    // the highest first.
    for (int64_t id : { 5, 9, 2 }) {
        contacts.push_back(std::make_shared<Contact>());
        contacts.back()->setContactId(id);
        contacts.back()->setIsGroupOwner(id == 9);
    }
    EXPECT_TRUE(db->saveData(contacts));
    auto loaded = db->loadTableData<Contact>();
    ASSERT_EQ(loaded->size(), 3u);
    EXPECT_EQ(loaded->at(0)->contactId(), 9);
    EXPECT_TRUE(loaded->at(0)->isGroupOwner());
    EXPECT_EQ(loaded->at(2)->contactId(), 2);

    EXPECT_EQ(db->loadTableFirstData<Contact>()->contactId(), 2); // the file's first row
    // Finding no row gives a null pointer. Code that uses the result directly, as the lines around
    // this one do, relies on the row being there.
    EXPECT_EQ(db->loadTableFirstData<Contact>("where contactId = ?", { 100 }), nullptr);
    // The int64_t argument selects the overload that looks a row up by its key instead of by a
    // clause.
    EXPECT_EQ(db->loadTableFirstData<Contact>(int64_t(5))->contactId(), 5);
    EXPECT_TRUE(db->saveData(std::vector<std::shared_ptr<Contact>>()));
}

TEST_F(DBManagerTest, EmptyKeysGetTheNextKeyAndKeylessTablesAddRows)
{
    ASSERT_TRUE(signIn(57));
    ConfCalendar link;
    link.setConfId(3);
    link.setCalendarId("event-1");
    ASSERT_TRUE(db->saveData(link));
    ASSERT_TRUE(db->saveData(*makeUser(0, "new")));
    // Neither object had a key set. The stored rows have positive keys, so the 0 was not taken as
    // a key value that later saves would overwrite.
    EXPECT_GT(db->loadTableFirstData<ConfCalendar>()->confCalendarId(), 0);
    EXPECT_GT(db->loadTableFirstData<User>()->userId(), 0);

    ConfContact invited;
    invited.setConfId(3);
    invited.setContactId(8);
    ASSERT_TRUE(db->saveData(invited));
    // The same object is saved twice on purpose: without a key column there is nothing to replace
    // by, so a second row is added.
    ASSERT_TRUE(db->saveData(invited));
    EXPECT_EQ(db->loadTableData<ConfContact>("where confId = ?", { 3 })->size(), 2u);
    // Their declared key names no column, so the ordered load fails.
    EXPECT_EQ(db->loadTableData<ConfContact>(), std::nullopt);
    EXPECT_TRUE(db->cleanTableData<ConfContact>("where confId = ?", { 3 }));
    EXPECT_TRUE(db->loadTableData<ConfContact>("where confId = ?", { 3 })->empty());
}

TEST_F(DBManagerTest, CallerValuesStayData)
{
    ASSERT_TRUE(signIn(57));
    // The quote and bracket would end the value, and the dashes would hide the rest, if the text
    // were joined into the statement. It is bound to a question mark instead, so it is stored and
    // found letter for letter.
    const std::string hostile = "O'Brien'); drop table User; --";
    ASSERT_TRUE(db->saveData(*makeUser(1, hostile)));
    ASSERT_TRUE(db->saveData(*makeUser(2, "plain")));
    auto found = db->loadTableData<User>("where name = ?", { hostile });
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->at(0)->name(), hostile);
    // Joined into the clause, this would be true for each row and empty the table. Bound as a
    // value it is just a name that no user has: the call succeeds, deletes nothing and both rows
    // stay.
    EXPECT_TRUE(db->cleanTableData<User>("where name = ?", { "x' or '1'='1" }));
    EXPECT_EQ(db->loadTableData<User>()->size(), 2u);

    // Both loads below fail before they can give rows, one for an unbound question mark and one
    // for an unknown column. They return nullopt, so a caller can tell them from an empty result.
    LogCapture log;
    EXPECT_EQ(db->loadTableData<User>("where name = ?", {}), std::nullopt) << "missing value is refused";
    EXPECT_EQ(db->loadTableData<User>("where nosuchcolumn = 1"), std::nullopt);
    EXPECT_TRUE(log.contains("loadUsers fail"));
}

TEST_F(DBManagerTest, ListSaveIsAllOrNothing)
{
    ASSERT_TRUE(signIn(57));
    ASSERT_TRUE(db->saveData(*makeUser(1, "kept")));
    {
        // The trigger makes SQLite refuse one row by its name, which stops the save in the middle
        // of the list. The block ends the raw connection before the manager writes.
        RawDb raw(userFile(57));
        ASSERT_TRUE(raw.exec("create trigger refuse before insert on User when new.name = 'boom' "
                             "begin select raise(abort, 'refused'); end"));
    }
    // Users 2 and 3 go in before the refused row and 5 would follow it. None of them may remain,
    // only the user saved earlier.
    std::vector list { makeUser(2, "a"), makeUser(3, "b"), makeUser(4, "boom"), makeUser(5, "c") };
    // A secret on a row ahead of the failure: the empty secrets list below shows that the keychain
    // is undone together with the file.
    list[0]->setPassword("pw-2");
    LogCapture log;
    EXPECT_FALSE(db->saveData(list));
    EXPECT_TRUE(log.contains("saveData fail"));
    auto users = db->loadTableData<User>();
    ASSERT_EQ(users->size(), 1u);
    EXPECT_EQ(users->at(0)->name(), "kept");
    EXPECT_TRUE(secrets("dravik_user_8_57.db", "User").empty());

    // A row of another class is refused before anything is written.
    std::vector<std::shared_ptr<BaseModel>> mixed { makeUser(6, "x"), std::make_shared<Contact>() };
    // The pointers are of the base type, so the class has to be named. The user stands first in
    // the list and would already be written if the rows were checked one at a time while saving.
    EXPECT_FALSE(db->saveData(mixed, User::modelClass()));
    EXPECT_EQ(db->loadTableData<User>()->size(), 1u);
}

TEST_F(DBManagerTest, SecretsLiveInTheKeychainAndTravelWithTheirRows)
{
    ASSERT_TRUE(signIn(57));
    std::vector<std::shared_ptr<User>> users;
    for (int64_t id = 1; id <= 3; ++id) {
        users.push_back(makeUser(id, "u" + std::to_string(id)));
        users.back()->setPassword("password-" + std::to_string(id));
        users.back()->setSipPassword("sip-" + std::to_string(id));
    }
    ASSERT_TRUE(db->saveData(users));
    ConfUser invited;
    invited.setConfId(9);
    invited.setPassword("invitee-secret");
    ASSERT_TRUE(db->saveData(invited));

    {
        RawDb raw(userFile(57));
        EXPECT_EQ(raw.rows("select password, sipPassword from User where password != '' or sipPassword != ''").size(), 0u);
        EXPECT_EQ(raw.value("select password from ConfUser"), "");
    }
    // Queries show live rows only, whereas SQLite can leave old content in free parts of its
    // pages. Searching the bytes covers those as well.
    const std::string bytes = fileBytes(userFile(57));
    EXPECT_EQ(bytes.find("password-1"), std::string::npos);
    EXPECT_EQ(bytes.find("invitee-secret"), std::string::npos);
    // Three users with two secrets each make six items.
    EXPECT_EQ(secrets("dravik_user_8_57.db", "User").size(), 6u);

    // A new process: a new manager and a keychain opened afresh.
    foundation::Keychain::shared().reset();
    auto reloaded = std::make_shared<DBManager>();
    // No sign-in happens on this manager: it learns the account 57 from the record in the system
    // file. The secrets can come from nowhere but the reopened keychain.
    auto back = reloaded->loadTableData<User>();
    ASSERT_EQ(back->size(), 3u);
    // Highest key first again, so index 0 is user 3 and index 2 is user 1.
    EXPECT_EQ(back->at(0)->userId(), 3);
    EXPECT_EQ(back->at(0)->password(), "password-3");
    EXPECT_EQ(back->at(2)->sipPassword(), "sip-1");
    EXPECT_EQ(reloaded->loadTableData<ConfUser>("where confId = ?", { 9 })->at(0)->password(), "invitee-secret");

    // Saving an empty secret removes it; deleting rows removes theirs.
    users[0]->setPassword("");
    ASSERT_TRUE(reloaded->saveData(*users[0]));
    EXPECT_EQ(reloaded->loadTableFirstData<User>(int64_t(1))->password(), "");
    ASSERT_TRUE(reloaded->cleanTableData<User>(int64_t(2)));
    // Of the six items, password-1 went with the empty save and the two of user 2 went with the
    // deleted row, which leaves three.
    EXPECT_EQ(secrets("dravik_user_8_57.db", "User").size(), 3u); // sip-1, password-3, sip-3
    ASSERT_TRUE(reloaded->cleanTableData<User>());
    EXPECT_TRUE(secrets("dravik_user_8_57.db", "User").empty());

    // The account record keeps its four secrets the same way.
    LoginInfo login;
    login.setAccountId(57);
    login.setToken("tok");
    login.setPassword("pw");
    login.setTempToken("temp");
    login.setSipPassword("sip");
    // signIn has already stored a record for the account. It is cleared so that row 0 of the raw
    // query below is the one saved here.
    ASSERT_TRUE(reloaded->cleanTableData<LoginInfo>());
    ASSERT_TRUE(reloaded->saveData(login));
    RawDb system(systemFile());
    EXPECT_EQ(system.rows("select password, token, tempToken, sipPassword from LoginInfo")[0],
        (std::vector<std::string> { "", "", "", "" }));
    auto stored = reloaded->loadTableFirstData<LoginInfo>();
    EXPECT_EQ(stored->token(), "tok");
    EXPECT_EQ(stored->password(), "pw");
    EXPECT_EQ(stored->tempToken(), "temp");
    EXPECT_EQ(stored->sipPassword(), "sip");
}

TEST_F(DBManagerTest, ASecretLeftInItsColumnMovesToTheKeychainOnTheNextSave)
{
    ASSERT_TRUE(signIn(57));
    ASSERT_TRUE(db->saveData(*makeUser(4, "old")));
    {
        RawDb raw(userFile(57));
        // Writes past the manager, so the password stands in its column and the keychain has no
        // item for the row.
        ASSERT_TRUE(raw.exec("update User set password = 'legacy' where userId = 4"));
    }
    auto user = db->loadTableFirstData<User>(int64_t(4));
    // Without a keychain item the column's text is used. Saving this object then empties the
    // column, and the last load shows that the value is now served from the keychain.
    EXPECT_EQ(user->password(), "legacy");
    ASSERT_TRUE(db->saveData(*user));
    RawDb raw(userFile(57));
    EXPECT_EQ(raw.value("select password from User where userId = 4"), "");
    EXPECT_EQ(db->loadTableFirstData<User>(int64_t(4))->password(), "legacy");
}

TEST_F(DBManagerTest, SecretsStoredBeforeGenerationsAreReadAndReplacedOnTheNextSave)
{
    ASSERT_TRUE(signIn(57));
    ASSERT_TRUE(db->saveData(*makeUser(4, "old")));
    // A store from before: the item named by field and row only, no generation named.
    ASSERT_TRUE(RawDb(userFile(57)).exec("delete from fenwa_secret_rows"));
    // The service is made of the database file and the table, the account of the field and the
    // row's key. "password/4" is therefore the password of user 4 in the older form of the name.
    const std::string service = "fenwa.database/dravik_user_8_57.db/User";
    ASSERT_EQ(foundation::Keychain::shared().setItems({ { service, "password/4", "", "earlier" } }), 0);

    foundation::Keychain::shared().reset();
    auto next = std::make_shared<DBManager>(); // its sweep at open keeps the item
    auto user = next->loadTableFirstData<User>(int64_t(4));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->password(), "earlier");
    user->setPassword("later");
    ASSERT_TRUE(next->saveData(*user));
    // One item is expected and not two: the save stores the new password under another name and
    // takes the old item away. If the old one stayed, a replaced secret would live on in the
    // keychain.
    const auto items = secrets("dravik_user_8_57.db", "User");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].data, "later");
    EXPECT_NE(items[0].account, "password/4");
    EXPECT_EQ(next->loadTableFirstData<User>(int64_t(4))->password(), "later");
}

TEST_F(DBManagerTest, TextsAreReadAsUtf8)
{
    ASSERT_TRUE(signIn(57));
    ASSERT_TRUE(db->saveData(*makeUser(1, "张伟")));
    {
        // The bytes C0 AF are an overlong form that UTF-8 forbids, so the name reads as empty
        // text. The row also holds a NULL, which must not stop the load, and the text '12' in a
        // field that is read as the number 12.
        RawDb raw(userFile(57));
        ASSERT_TRUE(raw.exec("insert into User(userId, name, email, company) values (2, x'C0AF', NULL, '12')"));
    }
    // The clause takes the place of the usual order, so here index 0 is user 1.
    auto users = db->loadTableData<User>("order by userId");
    ASSERT_EQ(users->size(), 2u);
    EXPECT_EQ(users->at(0)->name(), "张伟");
    EXPECT_EQ(users->at(1)->name(), "");
    EXPECT_EQ(users->at(1)->company(), 12);
}

TEST_F(DBManagerTest, SettingsItemsHaveDefaultsAndTheCallRateIsChecked)
{
    ASSERT_TRUE(signIn(57));
    // The first read stores a row with the default, which is empty for this item. The second read
    // finds that row and adds no other, so the count below is 1.
    EXPECT_EQ(db->getInformationItem("AUTO_JOIN_CALENDAR"), "");
    EXPECT_EQ(db->getInformationItem("AUTO_JOIN_CALENDAR"), "");
    EXPECT_EQ(db->loadTableData<Informations>("where itemName = ?", { "AUTO_JOIN_CALENDAR" })->size(), 1u);

    const std::pair<const char*, const char*> defaults[] = {
        { "DEFAULT_CONF_DURATION", "3600000" }, { "AUTO_JOIN_CONF", "YES" },
        { "CALL_SPEED_WIFI", "2048" }, { "CALL_SPEED_4G", "2048" },
    };
    for (const auto& [name, value] : defaults)
        EXPECT_EQ(db->getInformationItem(name), value) << name;

    // Each entry gives the item, the stored text and the text read back. For the two call speeds
    // 768 and 128 pass, while 1000 turns into 2048 and the trailing blank of "2048 " is gone.
    // OTHER is no call speed and keeps its 1000.
    const std::tuple<const char*, const char*, const char*> rates[] = {
        { "CALL_SPEED_WIFI", "1000", "2048" }, { "CALL_SPEED_WIFI", "768", "768" },
        { "CALL_SPEED_4G", "2048 ", "2048" }, { "CALL_SPEED_4G", "128", "128" },
        { "OTHER", "1000", "1000" },
    };
    for (const auto& [name, stored, read] : rates) {
        db->saveInformationItem(name, stored);
        EXPECT_EQ(db->getInformationItem(name), read) << name << " " << stored;
        // The row itself holds the corrected value too, so code that reads the table directly sees
        // the same rate.
        EXPECT_EQ(db->loadTableFirstData<Informations>("where itemName = ?", { name })->itemValue(), read);
    }

    // The value is passed as a number here and has to arrive as plain decimal text, since the
    // items are stored as text.
    db->saveInformationItem("DEFAULT_CONF_DURATION", 3600000);
    RawDb raw(userFile(57));
    EXPECT_EQ(raw.value("select itemValue from Informations where itemName = 'DEFAULT_CONF_DURATION'"), "3600000");
}

TEST_F(DBManagerTest, AnotherAccountGetsItsOwnFileAndTheFirstStaysUntouched)
{
    ASSERT_TRUE(signIn(57));
    auto user = makeUser(1, "of 57");
    user->setPassword("secret-57");
    ASSERT_TRUE(db->saveData(*user));

    // Signing in again without signing out keeps the file in use.
    ASSERT_TRUE(signIn(58));
    // One row means that the file of 57 is still being read. A change of account takes effect
    // after enterLogoffState, which lets go of the file.
    EXPECT_EQ(db->loadTableData<User>()->size(), 1u);

    db->enterLogoffState();
    EXPECT_EQ(db->loadTableData<User>()->size(), 0u);
    ASSERT_TRUE(db->saveData(*makeUser(2, "of 58")));
    EXPECT_TRUE(std::filesystem::exists(userFile(58)));

    // Read with a raw connection because the manager now works on the file of 58.
    RawDb first(userFile(57));
    EXPECT_EQ(first.rows("select userId, name from User"), (std::vector<std::vector<std::string>> { { "1", "of 57" } }));
    ASSERT_EQ(secrets("dravik_user_8_57.db", "User").size(), 1u);
    EXPECT_EQ(secrets("dravik_user_8_57.db", "User")[0].data, "secret-57");

    // Signed out and no account left: nothing is written anywhere.
    db->enterLogoffState();
    ASSERT_TRUE(db->cleanTableData<LoginInfo>());
    // With no file open and no account record left, there is nothing to derive a file name from,
    // so the save has to fail instead of falling back to the last account's file.
    EXPECT_FALSE(db->saveData(*makeUser(3, "nobody")));
    EXPECT_EQ(RawDb(userFile(58)).value("select count(*) from User"), "1");
}

TEST_F(DBManagerTest, ACorruptFileIsReplacedAndAnUnreadableOneGivesEmptyResultsAndALogLine)
{
    {
        std::ofstream out(systemFile(), std::ios::binary);
        // These bytes do not begin with a database header, so SQLite rejects the file as no
        // database.
        out << std::string(8192, 'x');
    }
    LogCapture log;
    // Kept aside and replaced: signed out, and the per-account file is not known.
    auto logins = db->loadTableData<LoginInfo>();
    ASSERT_TRUE(logins);
    EXPECT_TRUE(logins->empty());
    EXPECT_EQ(db->loadTableFirstData<LoginInfo>(), nullptr);
    EXPECT_EQ(db->loadTableData<User>(), std::nullopt);
    EXPECT_FALSE(db->saveData(*makeUser(1, "a")));
    EXPECT_TRUE(log.contains("dravik_system.db is damaged"));
    std::vector<std::string> kept;
    // The damaged file stays in the same folder under a longer name. Comparing its content with
    // the 8192 bytes written above shows that it was moved aside unchanged, so its data is not
    // lost.
    for (const auto& entry : std::filesystem::directory_iterator(documents()))
        if (entry.path().filename().string().rfind("dravik_system.db.corrupt-", 0) == 0)
            kept.push_back(fileBytes(entry.path()));
    EXPECT_EQ(kept, std::vector<std::string> { std::string(8192, 'x') });

    // A good system file, but the account's file is damaged, then unreadable.
    std::filesystem::remove(systemFile());
    auto fresh = std::make_shared<DBManager>();
    ASSERT_TRUE(signIn(*fresh, 57));
    {
        std::ofstream out(userFile(57), std::ios::binary);
        // A database header has a zero byte after this text. Here 0x7f follows, so the file looks
        // right at its start and is still no database.
        out << "SQLite format 3" << std::string(4096, '\x7f');
    }
    auto users = fresh->loadTableData<User>();
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->empty());
    EXPECT_TRUE(log.contains("dravik_user_8_57.db is damaged"));
    // The replacement file is usable at once: the item's default is served from it.
    EXPECT_EQ(fresh->getInformationItem("AUTO_JOIN_CONF"), "YES");

    std::filesystem::remove(userFile(57));
    // A directory under the file's name makes opening fail without any damaged content. In that
    // case the load reports nullopt, and nothing is moved aside or replaced.
    std::filesystem::create_directory(userFile(57));
    auto third = std::make_shared<DBManager>();
    EXPECT_EQ(third->loadTableData<User>(), std::nullopt);
    EXPECT_TRUE(log.contains("create user database fail"));
    EXPECT_TRUE(std::filesystem::is_directory(userFile(57))); // not a damaged file: left alone
}

TEST_F(DBManagerTest, ATransactionCommitsOrRollsBackTogether)
{
    ASSERT_TRUE(signIn(57));
    ASSERT_TRUE(db->saveData(*makeUser(1, "old")));
    {
        // The model class tells the transaction which file to open. Until the scope ends, the
        // calls on db inside it belong to the transaction.
        DBManager::Transaction transaction(*db, User::modelClass());
        ASSERT_TRUE(transaction.isOpen());
        EXPECT_TRUE(db->cleanTableData<User>());
        auto user = makeUser(2, "new");
        // Gives the row a secret, so the check after the rollback covers the keychain as well as
        // the table.
        user->setPassword("pw");
        EXPECT_TRUE(db->saveData(*user));
        EXPECT_EQ(db->loadTableData<User>()->size(), 1u); // reads see the scope's writes
        // The other file is refused while the scope holds this one.
        EXPECT_EQ(db->loadTableFirstData<LoginInfo>(), nullptr);
    } // no commit: rolled back
    auto users = db->loadTableData<User>();
    ASSERT_EQ(users->size(), 1u);
    EXPECT_EQ(users->at(0)->name(), "old");
    EXPECT_TRUE(secrets("dravik_user_8_57.db", "User").empty());

    {
        DBManager::Transaction transaction(*db, User::modelClass());
        EXPECT_TRUE(db->cleanTableData<User>());
        auto user = makeUser(2, "new");
        user->setPassword("pw");
        EXPECT_TRUE(db->saveData(*user));
        {
            // Both classes live in the account's file, so the inner scope shares the outer one's
            // transaction. With both scopes committed, the user and the meeting are kept.
            DBManager::Transaction inner(*db, ConferenceModel::modelClass()); // same file: joins
            ConferenceModel meeting;
            meeting.setConfId(4);
            EXPECT_TRUE(db->saveData(meeting));
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(transaction.commit());
    }
    users = db->loadTableData<User>();
    ASSERT_EQ(users->size(), 1u);
    EXPECT_EQ(users->at(0)->password(), "pw");
    EXPECT_EQ(db->loadTableData<ConferenceModel>()->size(), 1u);

    // A failing operation dooms the whole scope.
    {
        DBManager::Transaction transaction(*db, User::modelClass());
        EXPECT_TRUE(db->saveData(*makeUser(3, "lost")));
        EXPECT_FALSE(db->cleanTableData<User>("where nosuchcolumn = ?", { 1 }));
        // The unknown column made the delete fail, so the commit is refused and user 3 is lost
        // although its own save reported success. Callers have to look at the result of commit,
        // not just at the single calls.
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(db->loadTableData<User>()->size(), 1u);
    // The system file was refused while a scope held the account's file. Reading it now shows that
    // even a failed scope gives up its hold.
    EXPECT_NE(db->loadTableFirstData<LoginInfo>(), nullptr);
}

TEST_F(DBManagerTest, AWriteStampChangesWithItsTablesRowsOnly)
{
    ASSERT_TRUE(signIn(57));
    // Opening a file moves the stamps, so it is opened before the first ones are taken. Otherwise
    // the first comparison would see a change that no row caused.
    ASSERT_TRUE(db->loadTableData<User>()); // the file prepared
    const auto& users = User::modelClass();
    const auto& meetings = ConferenceModel::modelClass();
    uint64_t user = db->writeStamp(users), meeting = db->writeStamp(meetings);
    // Compares both stamps with the ones seen last and then keeps the new ones, so each call
    // reports what happened since the call before. The arguments say whether the User and the
    // ConferenceModel stamp should have moved.
    auto changed = [&](bool userChanges, bool meetingChanges) {
        const uint64_t u = db->writeStamp(users), m = db->writeStamp(meetings);
        EXPECT_EQ(u != user, userChanges);
        EXPECT_EQ(m != meeting, meetingChanges);
        user = u;
        meeting = m;
    };
    ASSERT_TRUE(db->loadTableData<ConferenceModel>());
    changed(false, false); // reads leave it
    EXPECT_TRUE(db->saveData(*makeUser(1, "a")));
    changed(true, false);
    EXPECT_TRUE(db->cleanTableData<User>(1));
    changed(true, false);
    {
        DBManager::Transaction transaction(*db, meetings);
        ConferenceModel row;
        row.setConfId(4);
        EXPECT_TRUE(db->saveData(row));
        changed(false, false); // not before it ends
        EXPECT_TRUE(transaction.commit());
    }
    changed(false, true);
    {
        DBManager::Transaction transaction(*db, meetings);
        EXPECT_TRUE(db->cleanTableData<ConferenceModel>());
    } // rolled back: a reader may have waited for it, so it counts
    changed(false, true);
    // A failed delete moves the stamp as well. The rule leans to one side: a needless move costs a
    // reader one more load, while a missed one would leave it with old rows.
    EXPECT_FALSE(db->cleanTableData<User>("where nosuchcolumn = ?", { 1 }));
    changed(true, false);

    // Another account's file, or none: every table's stamp moves.
    db->enterLogoffState();
    changed(true, true);
    ASSERT_TRUE(signIn(58));
    ASSERT_TRUE(db->loadTableData<User>());
    // The stamps moved at sign-out and move again now that the file of 58 is open, so rows
    // remembered from one account are not taken for another's.
    changed(true, true);
}

TEST_F(DBManagerTest, ThreadsShareTheFilesSafely)
{
    ASSERT_TRUE(signIn(57));
    constexpr int kThreads = 4;
    constexpr int kRows = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRows; ++i) {
                // Each thread has its own range of ids, so no save replaces another's row. Thread
                // 2 with i = 4 gets 2 * 1000 + 4 + 1 = 2005, and the last check gets 4 back from
                // (2005 - 1) % 1000 to name the expected password.
                auto user = makeUser(t * 1000 + i + 1, "t" + std::to_string(t));
                user->setPassword("pw" + std::to_string(i));
                EXPECT_TRUE(db->saveData(*user));
                EXPECT_TRUE(db->loadTableData<User>("where name = ?", { user->name() }).has_value());
                if (i % 5 == 0) {
                    // For i = 0, 5, 10, 15 and 20 an explicit transaction runs on the same file,
                    // so whole scopes of one thread meet single saves and loads of the others.
                    DBManager::Transaction transaction(*db, Informations::modelClass());
                    db->saveInformationItem("T" + std::to_string(t), i);
                    EXPECT_TRUE(transaction.commit());
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    auto users = db->loadTableData<User>();
    // Four threads with 25 rows each make 100 users; a lost save would lower the count.
    ASSERT_EQ(users->size(), size_t(kThreads * kRows));
    for (const auto& user : *users)
        EXPECT_EQ(user->password(), "pw" + std::to_string((user->userId() - 1) % 1000));
}

TEST_F(DBManagerTest, SharedInstanceIsOne)
{
    EXPECT_EQ(DBManager::sharedInstance(), DBManager::sharedInstance());
    // The map leads from a file name's stem to the classes stored in that file. The account id is
    // added to the stem, as in dravik_user_8_57.db.
    const auto define = DBManager::generateDBDefine();
    EXPECT_EQ(define.at("dravik_system").size(), 1u);
    ASSERT_EQ(define.at("dravik_user_8").size(), 7u);
    // Compares addresses, so modelClass has to return the same object at each call. Code that
    // compares classes by pointer depends on this.
    EXPECT_EQ(define.at("dravik_user_8").front(), &User::modelClass());
}
