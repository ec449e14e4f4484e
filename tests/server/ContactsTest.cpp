/*
 * Checks the contact calls of the cloud client against the emulated server, from the request
 * through the stored table to the in-memory cache. A blocking call such as getContacts hands its
 * result back directly, while its async twin reports through a listener whose callbacks are
 * recorded as text and compared. Each test signs in as account 1001 first, because the requests
 * need that session's token. Replies come from the emulator's seeded state unless a test scripts
 * one for a path. The stored table outlives a failed fetch, so several tests compare it before and
 * after a call.
 */
#include "AccountFixture.h"

#include "components/ItemModel.h"

using emulator::ScriptedReply;
using fenwa::test::AccountFixture;
using json = nlohmann::json;

namespace {

class ContactsTest : public AccountFixture {
protected:
    // Reads the Contact table anew on each call, so a test sees what was saved rather than what
    // the client holds in its cache.
    std::vector<int64_t> storedContactIds() { return ids(DBManager::sharedInstance()->loadTableData<Contact>()); }
};

// Separates the two effects of a fetch: the blocking call writes the table but leaves
// cacheContacts without a value, and the async twin then fills it. The check for the missing cache
// must therefore stand before the twin runs.
TEST_F(ContactsTest, FetchStoresTheDirectoryContactsAndTheTwinFillsTheCache)
{
    signInAs(1001);
    // wangfang has 13 contacts in the directory and one number outside it (userId 0).
    auto contacts = cloud->getContacts();
    ASSERT_TRUE(contacts);
    EXPECT_EQ(contacts->size(), 13u);
    EXPECT_TRUE(std::all_of(contacts->begin(), contacts->end(), [](auto& c) { return c->userId() > 0; }));
    EXPECT_EQ(ids(contacts).front(), 5001);
    auto stored = storedContactIds();
    EXPECT_EQ(stored.size(), 13u);
    EXPECT_EQ(stored.front(), 5013); // newest first
    EXPECT_FALSE(cloud->cacheContacts()); // only the twin fills the cache

    EXPECT_EQ(run([&] { cloud->asyncGetContacts(); }, 1), std::vector<std::string> { "didGetContacts 13" });
    ASSERT_TRUE(cloud->cacheContacts());
    EXPECT_EQ(cloud->cacheContacts()->size(), 13u);

    // The request carried the session's token, encoded as a query value.
    auto requests = server->requests("/api/rest/v2.0/contacts");
    // Stops the test here when no request was recorded, since back() on an empty vector is
    // undefined.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().queryValue("token"), session);
}

TEST_F(ContactsTest, AnswersAreFilteredAndTheAccountsOwnEntryRefreshesTheHeldAvatar)
{
    signInAs(1001);
    // Four entries go in and two come out: 12 has userId 0 and 13 has -1, so both are dropped,
    // while 11 and 14 stay. Entry 11 also carries nulls, which must read as empty text. Entry 14
    // is the signed-in account itself and brings the avatar checked below.
    server->script("GET", "/api/rest/v2.0/contacts",
        { 200,
            json::array({
                            { { "id", 11 }, { "userId", 5 }, { "name", "Ann" }, { "email", nullptr },
                                { "telephone", nullptr }, { "cellphone", nullptr }, { "status", nullptr } },
                            { { "id", 12 }, { "userId", 0 }, { "name", "Front desk" } },
                            { { "id", 13 }, { "userId", -1 }, { "name", "Nobody" } },
                            { { "id", 14 }, { "userId", 1001 }, { "name", "王芳" },
                                { "imageURL", "/userFiles/avatar/1001.jpg" } },
                        })
                .dump() });
    auto contacts = cloud->getContacts();
    ASSERT_TRUE(contacts);
    EXPECT_EQ(ids(contacts), (std::vector<int64_t> { 11, 14 }));
    EXPECT_EQ(contacts->front()->email(), "");
    EXPECT_EQ(contacts->front()->status(), "");
    // The answer keeps the server's order, 11 then 14, whereas the table lists the newest row
    // first, giving 14 then 11.
    EXPECT_EQ(storedContactIds(), (std::vector<int64_t> { 14, 11 }));

    // In memory only: the stored record keeps its avatar.
    EXPECT_EQ(cloud->currentLoginInfo()->imageURL(), "/userFiles/avatar/1001.jpg");
    EXPECT_EQ(DBManager::sharedInstance()->loadTableFirstData<LoginInfo>()->imageURL(), "");
}

// The line between failure and an empty answer is whether the body is complete JSON with status
// 200. A refused or unparsable reply falls back to the 13 stored contacts; a well-formed reply
// without contacts gives none. In neither case may the table change.
TEST_F(ContactsTest, FailuresAnswerTheStoredContactsAndAnEmptyAnswerLeavesThemAlone)
{
    signInAs(1001);
    ASSERT_TRUE(cloud->getContacts());
    const auto stored = storedContactIds();
    ASSERT_EQ(stored.size(), 13u);

    struct Row {
        const char* label;
        ScriptedReply reply;
        std::vector<std::string> calls; // of the twin
        // True when the twin is expected to put the stored contacts into the cache, false when it
        // leaves the cache without a value.
        bool storedAnswer; // else none
    };
    // The 401 row expects an extra httpFailed with the body's errorCode, 1010, before the
    // callback, while the 500 row expects no such report. The last two rows begin with a valid
    // entry, id 61, which must not be saved from a body that fails to parse as a whole.
    const std::vector<Row> rows = {
        { "500", { 500, R"({"errorCode":3,"errorInfo":"down"})" }, { "didGetContacts 13" }, true },
        { "token no longer valid", { 401, R"({"errorCode":1010,"errorInfo":"token"})" },
            { "httpFailed 1010", "didGetContacts 13" }, true },
        { "empty list", { 200, "[]" }, { "didGetContacts <none>" }, false },
        { "not a list", { 200, R"({"result":"ok"})" }, { "didGetContacts <none>" }, false },
        { "cut short", { 200, R"([{"id":61,"userId":1002},{"id":62,"userId":10)" }, { "didGetContacts 13" }, true },
        { "trailing text", { 200, R"([{"id":61,"userId":1002}] x)" }, { "didGetContacts 13" }, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        server->clearScripts();
        server->script("GET", "/api/rest/v2.0/contacts", row.reply);
        // Starts each row with a cache that has a value but no entries, so both outcomes show as a
        // change: either the stored ids appear or the value disappears.
        cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> {});
        EXPECT_EQ(run([&] { cloud->asyncGetContacts(); }, row.calls.size()), row.calls);
        EXPECT_EQ(storedContactIds(), stored);
        EXPECT_EQ(ids(cloud->cacheContacts()), row.storedAnswer ? stored : std::vector<int64_t> {});
        // The ids alone can't tell a missing list from an empty one, so has_value is checked
        // separately.
        EXPECT_EQ(cloud->cacheContacts().has_value(), row.storedAnswer);
    }

    // No answer at all: the stored contacts too, and nothing reported.
    server->clearScripts();
    // The reply is held back for two seconds while the client waits only 0.2, so the call gives up
    // long before the answer arrives.
    server->script("GET", "/api/rest/v2.0/contacts", { 200, "[]", "application/json", std::chrono::seconds(2) });
    HttpUtil::setWait(0.2);
    events->clear();
    EXPECT_EQ(ids(cloud->getContacts()), stored);
    settle();
    EXPECT_EQ(events->count(), 0u);
}

TEST_F(ContactsTest, ContactsAreAddedAndRemoved)
{
    signInAs(1001);
    // 1004 is in the directory but not among wangfang's contacts.
    EXPECT_EQ(run([&] { cloud->asyncAddContact(1004); }, 1), std::vector<std::string> { "didAddContact " });
    auto body = json::parse(server->requests("/api/rest/v2.0/contacts").back().body);
    // The user id travels as the text "1004", not as a number.
    EXPECT_EQ(body, (json { { "userId", "1004" } }));

    auto contacts = cloud->getContacts();
    auto added = std::find_if(contacts->begin(), contacts->end(), [](auto& c) { return c->userId() == 1004; });
    // Must hold before the iterator is dereferenced for the new contact's id, which the server
    // assigns and which differs from the user id 1004.
    ASSERT_NE(added, contacts->end());
    const int64_t addedId = (*added)->contactId();
    // The 13 seeded contacts plus the new one.
    EXPECT_EQ(storedContactIds().size(), 14u);
    auto single = cloud->getContactById(addedId);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->userId(), 1004);

    // Adding again: the server's refusal and its text reach the caller.
    EXPECT_EQ(run([&] { cloud->asyncAddContact(1004); }, 2),
        (std::vector<std::string> { "httpFailed 409", "didAddContact The user is already one of your contacts." }));

    // The test fetches nothing itself between this call and the next read of the table, so the
    // delete has to bring the stored rows up to date, from 14 back to 13.
    EXPECT_EQ(run([&] { cloud->asyncDelContact(addedId); }, 1), std::vector<std::string> { "didDelContact <none>" });
    auto stored = storedContactIds();
    EXPECT_EQ(stored.size(), 13u);
    EXPECT_EQ(std::count(stored.begin(), stored.end(), addedId), 0);
    EXPECT_EQ(server->state().contactsOf(1001).size(), 14u); // 13 and the number outside the directory

    // Deleting what is gone: reported, and the other rows stay.
    EXPECT_EQ(run([&] { cloud->asyncDelContact(addedId); }, 2),
        (std::vector<std::string> { "httpFailed 404", "didDelContact No such contact." }));
    EXPECT_EQ(storedContactIds(), stored);
    EXPECT_FALSE(cloud->getContactById(addedId));
}

TEST_F(ContactsTest, OneContactWithoutAnIdIsNone)
{
    signInAs(1001);
    // A 200 reply with a name and userId but no id does not count as a contact.
    server->script("GET", "/api/rest/v2.0/contacts/{id}", { 200, R"({"name":"x","userId":5})" });
    EXPECT_FALSE(cloud->getContactById(5001));
    server->script("GET", "/api/rest/v2.0/contacts/{id}", { 401, R"({"errorCode":1010})" });
    EXPECT_EQ(
        run([&] { EXPECT_FALSE(cloud->getContactById(5001)); }, 1), std::vector<std::string> { "httpFailed 1010" });
}

// Contacts and users behave differently on an empty cache: getContacts blocks for an answer,
// getUsers returns at once with none and leaves the data to a background fetch.
TEST_F(ContactsTest, PickerAccessorsFetchWhatIsNotCached)
{
    signInAs(1001);
    // Contacts: the blocking answer; no background fetch while there are some.
    EXPECT_EQ(ItemModel::getContacts()->size(), 13u);
    settle();
    EXPECT_EQ(events->count(), 0u);
    // None: the background fetch starts as well.
    server->script("GET", "/api/rest/v2.0/contacts", { 200, "[]", "application/json", {}, true });
    // The scripted empty list serves a single request, the blocking one, which is why the accessor
    // returns none. The background fetch that follows gets the emulator's own answer and reports
    // 13.
    EXPECT_EQ(
        run([&] { EXPECT_FALSE(ItemModel::getContacts()); }, 1), std::vector<std::string> { "didGetContacts 13" });

    // Users never wait: an empty cache answers none and starts the full fetch.
    EXPECT_EQ(run([&] { EXPECT_FALSE(ItemModel::getUsers()); }, 1), std::vector<std::string> { "didGetUsers 130" });
    ASSERT_TRUE(ItemModel::getUsers());
    EXPECT_EQ(ItemModel::getUsers()->size(), 130u);
    auto lena = ItemModel::getUserById(1002);
    ASSERT_TRUE(lena);
    EXPECT_EQ(lena->displayName(), "Lena Berg");
    EXPECT_TRUE(lena->thisUserInContacts());
    EXPECT_FALSE(ItemModel::getUserById(999999));
    settle();
    // The one recorded event is didGetUsers from the run above; the lookups since then, including
    // the one for the unknown id 999999, added none.
    EXPECT_EQ(events->count(), 1u); // the cache is full: nothing fetched again
}

} // namespace
