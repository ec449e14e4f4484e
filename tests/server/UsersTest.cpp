#include "AccountFixture.h"
#include "components/DatabaseFixture.h"

#include "components/AccountPassword.h"
#include "components/ClientState.h"
#include "components/FeedbackModel.h"
#include "components/ItemModel.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "server/Password.h"

using emulator::ScriptedReply;
using fenwa::test::AccountFixture;
using fenwa::test::RawDb;
using json = nlohmann::json;

namespace {

// The account 1001 is signed in before each test body, so expected contacts, profile records and
// keychain items are that account's unless a test says otherwise.
class UsersTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because signInAs() works with what it prepares.
        AccountFixture::SetUp();
        signInAs(1001);
    }
    void TearDown() override
    {
        // The simulated network status is shared by the whole process; left in place, the
        // unreachable state from the feedback test would carry over into the next test.
        foundation::Reachability::setSimulatedStatus(std::nullopt);
        AccountFixture::TearDown();
    }

    std::vector<int64_t> storedUserIds() { return ids(DBManager::sharedInstance()->loadTableData<User>()); }
    // Collects the ids of the users marked as contacts. No value at all counts as an empty list,
    // and the ids are sorted so that expectations do not depend on the order of the answer.
    static std::vector<int64_t> flaggedIds(const ModelsOrNone<User>& users)
    {
        std::vector<int64_t> out;
        for (const auto& u : users.value_or(std::vector<std::shared_ptr<User>> {}))
            if (u->thisUserInContacts())
                out.push_back(u->userId());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::filesystem::path systemDB() const { return foundation::Sandbox::documents() / "dravik_system.db"; }

    // wangfang's contacts among the first 20 users of the directory.
    const std::vector<int64_t> contactsAmongFirst20
        = { 1002, 1003, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1015, 1017, 1020 };
};

TEST_F(UsersTest, DirectoryFetchStoresTheAnswerAndFlagsTheAccountsContacts)
{
    auto users = cloud->getUsers(0);
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size(), 130u);
    EXPECT_EQ(flaggedIds(users), contactsAmongFirst20);
    // The stored rows are the answer as it came: nobody flagged.
    auto stored = DBManager::sharedInstance()->loadTableData<User>();
    // All 130 rows are there, so the empty flag list that follows means unflagged users and not an
    // empty table.
    ASSERT_EQ(stored->size(), 130u);
    EXPECT_TRUE(flaggedIds(stored).empty());
    EXPECT_FALSE(cloud->cacheUsers()); // only the twin's full fetch fills the cache

    struct Row {
        int32_t size;
        std::string topAscSize; // as requested; "" for none
        size_t answered;
        bool cached;
    };
    // Only a positive size is sent to the server. Both -3 and 0 leave the parameter out and get
    // all 130 users, but just the exact 0 counts as the full fetch that fills the cache.
    for (const Row& row : { Row { 20, "20", 20, false }, Row { -3, "", 130, false }, Row { 0, "", 130, true } }) {
        SCOPED_TRACE(row.size);
        // Cache and request log are emptied for each row, so has_value() and at(0) below speak of
        // this row's fetch and not of an earlier one.
        cloud->setCacheUsers(std::nullopt);
        server->clearRequests();
        EXPECT_EQ(run([&] { cloud->asyncGetUsers(row.size); }, 1),
            std::vector<std::string> { "didGetUsers " + std::to_string(row.answered) });
        auto request = server->requests("/api/rest/v2.0/users").at(0);
        EXPECT_EQ(request.queryValue("topAscSize"), row.topAscSize);
        // An absent parameter and an empty one both read as "", so the count is what shows that
        // nothing was sent.
        EXPECT_EQ(request.query.count("topAscSize"), row.topAscSize.empty() ? 0u : 1u);
        EXPECT_EQ(cloud->cacheUsers().has_value(), row.cached);
        // The first row proves the replacement: the table held 130 users from the fetch above and
        // must shrink to 20, where merging would have left 130.
        EXPECT_EQ(storedUserIds().size(), row.answered); // a partial fetch replaces the whole table
    }
}

TEST_F(UsersTest, TheDirectoryKeepsSipCredentialsOfTheSignedInAccountOnly)
{
    // The third entry has its id as text and its name after the credentials, so withholding them
    // must work for either form of id and any order of keys.
    server->script("GET", "/api/rest/v2.0/users",
        { 200,
            R"([{"id":1001,"name":"wangfang","sipUserName":"1001","sipAuthName":"auth-1001","sipPassword":"pw-1001"},
                {"id":1002,"name":"lena","sipUserName":"1002","sipAuthName":"auth-1002","sipPassword":"pw-1002"},
                {"id":"1003","sipAuthName":"auth-1003","sipPassword":"pw-1003","name":"li"}])" });
    auto answered = cloud->getUsers(0);
    ASSERT_TRUE(answered);
    auto stored = DBManager::sharedInstance()->loadTableData<User>();
    ASSERT_TRUE(stored);
    // The returned models and the stored rows are checked separately, since credentials dropped
    // from one could still be present in the other.
    for (const auto& users : { *answered, *stored }) {
        ASSERT_EQ(users.size(), 3u);
        for (const auto& user : users) {
            SCOPED_TRACE(user->userId());
            const bool own = user->userId() == 1001;
            EXPECT_EQ(user->sipAuthName(), own ? "auth-1001" : "");
            EXPECT_EQ(user->sipPassword(), own ? "pw-1001" : "");
            // The name must survive, which shows that only the credentials were withheld and not
            // the rest of the record.
            EXPECT_FALSE(user->name().empty());
        }
    }
    // The SIP number of another user stays, because getUserBySipUserName() looks users up by it.
    EXPECT_EQ(stored->at(1)->sipUserName(), "1002");

    std::vector<foundation::KeychainItem> items;
    foundation::KeychainQuery everything;
    // Asks for every item instead of one account's, so a foreign password would be found under
    // whatever name it was kept.
    everything.matchAll = true;
    foundation::Keychain::shared().copyMatching(everything, items);
    for (const auto& item : items)
        EXPECT_TRUE(item.data != "pw-1002" && item.data != "pw-1003") << item.account;
}

TEST_F(UsersTest, DirectoryFailuresFallBackToTheStoredUsersOnlyWhenTheServerAnswered)
{
    ASSERT_TRUE(cloud->getUsers(20));
    // The cache is filled by hand because a fetch of 20 leaves it alone. With 20 users in both
    // table and cache, any change made by the rows below shows up.
    cloud->setCacheUsers(cloud->getUsers(20));
    const auto stored = storedUserIds();

    struct Row {
        const char* label;
        ScriptedReply reply;
        // Seconds the client waits for a reply. The "no answer" row waits 0.2 while its reply is
        // held back for 2, so the client gives up first.
        double wait;
        std::vector<std::string> calls;
        size_t users;
    };
    const std::vector<Row> rows = {
        { "empty list", { 200, "[]" }, 5, { "didGetUsers <none>" }, 0 },
        { "500", { 500, R"({"errorInfo":"down"})" }, 5, { "httpFailed 500", "didGetUsers 20" }, 20 },
        { "token no longer valid", { 401, R"({"errorCode":1010})" }, 5,
            { "httpFailed 401", "httpFailed 1010", "didGetUsers 20" }, 20 },
        { "no answer", { 200, "[]", "application/json", std::chrono::seconds(2) }, 0.2,
            { "httpFailed 0", "didGetUsers 0" }, 0 },
        // A list cut short, or one fault deep in it, is no answer: nothing of it is stored.
        { "cut short", { 200, R"([{"id":1002,"name":"a"},{"id":1003,"na)" }, 5, { "httpFailed 0", "didGetUsers 0" }, 0 },
        { "a fault in a value no field takes", { 200, R"([{"id":1002,"x":{"y":[1,]}}])" }, 5,
            { "httpFailed 0", "didGetUsers 0" }, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The previous row's script is dropped first, so that only this row's reply can answer.
        server->clearScripts();
        server->script("GET", "/api/rest/v2.0/users", row.reply);
        HttpUtil::setWait(row.wait);
        EXPECT_EQ(run([&] { cloud->asyncGetUsers(0); }, row.calls.size()), row.calls);
        // Holds for the empty list too: although it is a valid answer, it does not wipe the stored
        // table.
        EXPECT_EQ(storedUserIds(), stored);
        EXPECT_EQ(cloud->cacheUsers()->size(), 20u); // untouched
    }
    // The stored users come back flagged.
    HttpUtil::setWait(5);
    // Only the users path is scripted to fail; contacts still come from the emulator, which is
    // what lets the unflagged stored rows be flagged again.
    server->clearScripts();
    server->script("GET", "/api/rest/v2.0/users", { 500, "{}" });
    EXPECT_EQ(flaggedIds(cloud->getUsers(0)), contactsAmongFirst20);
}

TEST_F(UsersTest, SearchEncodesTheNameAndFlagsWithoutStoring)
{
    // The "&" is the point of this name: sent raw it would end the userName value after the first
    // two characters.
    const std::string name = "研发&测试";
    auto found = cloud->searchUserByFilter(name);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front()->userId(), 1006);
    EXPECT_EQ(found->front()->displayName(), "研发&测试中心");
    EXPECT_TRUE(found->front()->thisUserInContacts());
    auto request = server->requests("/api/rest/v2.0/users").back();
    EXPECT_EQ(request.queryValue("userName"), name);
    EXPECT_EQ(request.query.size(), 2u); // the "&" did not start a parameter of its own
    // The raw target is checked as well, because queryValue() gives the decoded text. The "&" has
    // to travel as %26 and the other characters as their UTF-8 bytes.
    EXPECT_NE(request.target.find("userName=%E7%A0%94%E5%8F%91%26%E6%B5%8B%E8%AF%95"), std::string::npos);
    // Nothing in this test has fetched the directory, so any row here could only have come from
    // the search.
    EXPECT_TRUE(storedUserIds().empty());

    EXPECT_EQ(
        run([&] { cloud->asyncSearchUserByFilter("lena.berg"); }, 1), std::vector<std::string> { "didSearchUsers 1" });
    EXPECT_EQ(run([&] { cloud->asyncSearchUserByFilter("nobody-is-called-so"); }, 1),
        std::vector<std::string> { "didSearchUsers <none>" });
    server->script("GET", "/api/rest/v2.0/users", { 401, R"({"errorCode":1010})" });
    EXPECT_EQ(run([&] { cloud->asyncSearchUserByFilter("Lena"); }, 1), std::vector<std::string> { "didSearchUsers 0" });
}

TEST_F(UsersTest, OneUserAndTheLookupsBySipNumber)
{
    auto lena = cloud->getUserById(1002);
    ASSERT_TRUE(lena);
    EXPECT_EQ(lena->displayName(), "Lena Berg");
    EXPECT_FALSE(cloud->getUserById(999999));
    // Only error code 1010 is reported for a single user, not the 401 status as well, unlike the
    // directory fetch.
    server->script("GET", "/api/rest/v2.0/users/{id}", { 401, R"({"errorCode":1010})" });
    EXPECT_EQ(run([&] { EXPECT_FALSE(cloud->getUserById(1002)); }, 1), std::vector<std::string> { "httpFailed 1010" });
    server->clearScripts();

    // From the cached directory.
    cloud->setCacheUsers(cloud->getUsers(0));
    auto bySip = cloud->getUserBySipUserName(lena->sipUserName());
    ASSERT_TRUE(bySip);
    EXPECT_EQ(bySip->userId(), 1002);
    // A number only a contact has: a user made from that contact.
    server->script("GET", "/api/rest/v2.0/contacts",
        { 200,
            R"([{"id":61,"userId":77,"name":"Desk","callNumber":"8000","email":"desk@x","telephone":"1","cellphone":"2",
                "imageURL":"/a.jpg"}])" });
    auto fromContact = cloud->getUserBySipUserName("8000");
    ASSERT_TRUE(fromContact);
    // The user takes the contact's userId 77, not the contact's own id 61.
    EXPECT_EQ(fromContact->userId(), 77);
    EXPECT_EQ(fromContact->name(), "Desk");
    // The contact has no display name, so its name serves for both.
    EXPECT_EQ(fromContact->displayName(), "Desk");
    EXPECT_EQ(fromContact->sipUserName(), "8000");
    EXPECT_EQ(fromContact->email(), "desk@x");
    EXPECT_EQ(fromContact->imageURL(), "/a.jpg");
    EXPECT_TRUE(fromContact->thisUserInContacts());
    EXPECT_FALSE(cloud->getUserBySipUserName("nobody"));
}

TEST_F(UsersTest, ProfileChangeSendsTextsAndUpdatesTheSignedInRecord)
{
    auto me = cloud->getUserById(1001);
    ASSERT_TRUE(me);
    // Left empty on purpose: the update must fill it from the signed-in record's 61001, both in
    // the request and in the object passed in.
    me->setSipUserName("");
    me->setTelephone("+86 21 1234");
    me->setCellphone("");
    me->setDisplayName("王芳 (Fang)");
    cloud->currentLoginInfo()->setSipUserName("61001");

    EXPECT_EQ(run([&] { cloud->asyncUpdateUser(me); }, 1), std::vector<std::string> { "didUpdateUser ok" });
    auto body = json::parse(server->requests("/api/rest/v2.0/users/1001").back().body);
    // Numbers and booleans must go out as JSON strings too, for example systemManager as "false"
    // and company as its digits.
    for (const auto& [key, value] : body.items())
        EXPECT_TRUE(value.is_string()) << key;
    EXPECT_EQ(body["sipUserName"], "61001");
    EXPECT_EQ(body["cellphone"], "");
    EXPECT_EQ(body["company"], std::to_string(me->company()));
    EXPECT_EQ(body["systemManager"], "false");
    EXPECT_EQ(me->sipUserName(), "61001");
    EXPECT_EQ(server->state().user(1001)->displayName, "王芳 (Fang)");

    // The record in memory and the stored row must both change, and both must stay marked as
    // logged in.
    for (auto record : { cloud->currentLoginInfo(), DBManager::sharedInstance()->loadTableFirstData<LoginInfo>() }) {
        EXPECT_EQ(record->displayName(), "王芳 (Fang)");
        EXPECT_EQ(record->telephone(), "+86 21 1234");
        EXPECT_EQ(record->cellphone(), "");
        EXPECT_TRUE(record->isLogined());
    }

    // A token failure withholds the callback; other failures deliver the reply.
    server->script("PUT", "/api/rest/v2.0/users/{id}",
        { 401, R"({"errorCode":1010,"errorInfo":"x"})", "application/json", {}, true });
    EXPECT_EQ(run([&] { cloud->asyncUpdateUser(me); }, 2),
        (std::vector<std::string> { "httpFailed 401", "httpFailed 1010" }));
    // The scripted 401 no longer applies here. The emulator's own check refuses id 1002 with 403
    // because 1001 is signed in, and its text reaches the callback.
    me->setUserId(1002);
    EXPECT_EQ(run([&] { cloud->asyncUpdateUser(me); }, 2),
        (std::vector<std::string> { "httpFailed 403", "didUpdateUser Only your own profile can be changed." }));
}

TEST_F(UsersTest, AvatarIsSentAsAJpegPartAndRefreshesTheLists)
{
    auto image = ui::Image::withColor(ui::Color { 0.2, 0.4, 0.8, 1.0 }, { 16, 16 });
    ASSERT_TRUE(image);
    bool uploaded = false;
    auto calls = run([&] { uploaded = cloud->uploadImage(*image); }, 2);
    EXPECT_TRUE(uploaded);
    // The two list refreshes may finish in either order, so the calls are sorted before comparing.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string> { "didGetContacts 13", "didGetUsers 130" }));

    auto request = server->requests("/fileServlet").at(0);
    EXPECT_EQ(request.queryValue("userToken"), session);
    // FF D8 FF are the first bytes of a JPEG file. Finding them right after the blank line shows
    // that the image goes in as raw bytes, with no further part header.
    EXPECT_NE(
        request.body.find("Content-Disposition:form-data;name=\"file\";filename=\"UserPicture\"\r\n\r\n\xFF\xD8\xFF"),
        std::string::npos);
    auto kept = server->state().avatar(1001);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(ui::Image::fromData(*kept));
    EXPECT_EQ(server->state().user(1001)->imageURL, "/userFiles/avatar/1001.jpg");

    // Refused: NO, and nothing for the listeners.
    cloud->setToken("ended");
    EXPECT_EQ(run([&] { EXPECT_FALSE(cloud->uploadImage(*image)); }, 0), std::vector<std::string> {});
}

TEST_F(UsersTest, PasswordChangeKeepsTheNewPasswordInTheAccountsKeychainItemOnly)
{
    EXPECT_EQ(run([&] { cloud->asyncUpdatePassowrd("New#2025", "Fenwa#2024"); }, 1),
        std::vector<std::string> { "didUpdatePassword <none>" });
    auto body = json::parse(server->requests("/api/rest/v2.0/user/1001/password").back().body);
    EXPECT_EQ(body,
        (json { { "newPassword", PublicUtil::SHA1("New#2025") }, { "password", PublicUtil::SHA1("Fenwa#2024") } }));
    EXPECT_EQ(server->requests("/api/rest/v2.0/user/1001/password").back().queryValue("type"), "changePassword");
    EXPECT_EQ(server->state().account(1001)->passwordSha1, PublicUtil::SHA1("New#2025"));

    // The keychain holds the password itself, while the request carried only SHA-1 hashes.
    EXPECT_EQ(AccountPassword::load(1001), std::optional<std::string>("New#2025"));
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    EXPECT_EQ(stored->password(), "");
    EXPECT_TRUE(stored->isLogined());
    // Reads the database file directly, past the model, so a password left in the column would
    // show even if the model did not return it.
    RawDb db(systemDB());
    EXPECT_EQ(db.value("select password from LoginInfo"), "");
    EXPECT_EQ(db.value("select count(*) from LoginInfo"), "1");

    // The old password no longer matches: the server's text reaches the caller.
    EXPECT_EQ(run([&] { cloud->asyncUpdatePassowrd("Other#1", "Fenwa#2024"); }, 2),
        (std::vector<std::string> { "httpFailed 400", "didUpdatePassword 校验原密码失败。" }));
    // A refused change must leave the keychain as it was; storing "Other#1" before the server
    // agreed would break this.
    EXPECT_EQ(AccountPassword::load(1001), std::optional<std::string>("New#2025"));
}

TEST_F(UsersTest, VerificationReportsAMismatchOnlyToTheCaller)
{
    struct Row {
        std::string password;
        std::optional<ScriptedReply> reply;
        std::vector<std::string> calls;
    };
    // A wrong password is an ordinary result, so no httpFailed call is made for it. In the last
    // row the error code wins over the text: the caller gets "1010" although the reply carries the
    // same mismatch message.
    const std::vector<Row> rows = {
        { "Fenwa#2024", {}, { "didValidatePassword <none>" } },
        { "wrong", {}, { "didValidatePassword 校验原密码失败。" } },
        { "x", ScriptedReply { 500, R"({"errorInfo":"busy"})" }, { "httpFailed 500", "didValidatePassword busy" } },
        { "x", ScriptedReply { 401, R"({"errorCode":1010,"errorInfo":"校验原密码失败。"})" },
            { "httpFailed 1010", "didValidatePassword 1010" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        server->clearScripts();
        // Rows without a reply are judged by the emulator's own password check.
        if (row.reply)
            server->script("PUT", "/api/rest/v2.0/user/{id}/password", *row.reply);
        EXPECT_EQ(run([&] { cloud->asyncValidatePassowrd(row.password); }, row.calls.size()), row.calls);
    }
    // The request log is not cleared between rows, so at(0) belongs to the first row and its hash
    // is that of "Fenwa#2024".
    auto last = server->requests("/api/rest/v2.0/user/1001/password").at(0);
    EXPECT_EQ(last.queryValue("type"), "verifyPassword");
    EXPECT_EQ(json::parse(last.body), (json { { "password", PublicUtil::SHA1("Fenwa#2024") } }));
}

TEST_F(UsersTest, CallPushSaysWhetherTheLastContactCardStartedAVideoCall)
{
    // The odd 0.123 seconds shows up as the last three digits of launchTime, 1700000000123, so a
    // time cut to whole seconds would fail.
    advance(0.123); // the manual clock starts at 1,700,000,000,000 ms
    // User id 0 is no receiver, so no push may leave the client.
    cloud->asyncSendAPNSPushTo(0);
    settle();
    EXPECT_TRUE(server->state().pushes().empty());

    cloud->asyncSendAPNSPushTo(1002);
    settle();
    ClientState::setIsClickVideoCall(true); // the contact card's video call
    cloud->asyncSendAPNSPushTo(1003);
    settle();

    auto pushes = server->state().pushes();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].body,
        (json { { "receiverUserId", "1002" }, { "videoCall", "false" }, { "launchTime", "1700000000123" },
            { "useVoipToken", "true" } }));
    EXPECT_EQ(pushes[1].body["videoCall"], "true");
    // Pushes are silent for the listeners, whether they were sent or held back.
    EXPECT_EQ(events->count(), 0u);
}

TEST_F(UsersTest, FeedbackGoesToTheConfiguredServiceAndNeedsTheNetwork)
{
    // Set before the monitor is asked for, so the outcome does not hang on the network of the
    // machine running the test.
    foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::reachableViaWiFi);
    NetworkStatusMonitor::getInstance();
    auto feedback = std::make_shared<FeedbackModel>();
    feedback->setUserId(1001);
    feedback->setUserName("wangfang");
    feedback->setAppType("iOS");
    feedback->setAppVersion("1");
    feedback->setContent("声音断断续续 & echo");
    feedback->setCreateTime(1700000000000);

    // No service configured: nothing sent, reported as no answer.
    EXPECT_EQ(run([&] { cloud->asyncSubmitUserFeedback(feedback); }, 2),
        (std::vector<std::string> { "httpFailed 0", "didSubmitUserFeedback <none>" }));

    // Points the service at the emulator; the same feedback object that failed above now goes
    // through.
    foundation::Bundle::main().setInfoOverrides(
        { { "FeedbackServiceBase", "https://" + server->address() + "/api/rest/v1.0/" } });
    EXPECT_EQ(run([&] { cloud->asyncSubmitUserFeedback(feedback); }, 1),
        std::vector<std::string> { "didSubmitUserFeedback <none>" });
    auto kept = server->state().feedbacks();
    ASSERT_EQ(kept.size(), 1u);
    // The user id and the creation time travel as text, like the other fields.
    EXPECT_EQ(kept[0].body,
        (json { { "userId", "1001" }, { "userName", "wangfang" }, { "appType", "iOS" }, { "appVersion", "1" },
            { "content", "声音断断续续 & echo" }, { "createTime", "1700000000000" } }));

    // Without a network nothing is sent and the listeners hear "error" at once.
    foundation::Reachability::setSimulatedStatus(foundation::ReachabilityStatus::notReachable);
    // The new status takes effect only once the main loop has run, so the test pumps until the
    // client sees it; submitting earlier could still send.
    pumpUntil([] { return PublicUtil::isNetNotLink(); });
    EXPECT_EQ(run([&] { cloud->asyncSubmitUserFeedback(feedback); }, 1),
        std::vector<std::string> { "didSubmitUserFeedback error" });
    // Still the one feedback from before, so the attempt without a network never reached the
    // server.
    EXPECT_EQ(server->state().feedbacks().size(), 1u);
}

} // namespace
