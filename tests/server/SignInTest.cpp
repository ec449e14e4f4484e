/*
 * Drives sign-in, sign-out, resuming and device registration against the emulated server, and
 * checks each from several sides: the request the server recorded, the record handed back, the
 * stored row and the calls the listener heard. The direct calls return their result, while the
 * async ones are wrapped in run, which gathers the listener texts a block causes; its number is
 * how many texts are expected. Replies queued with server->script take the place of the emulator's
 * own answer for a path. Much of the work goes on after a call returns, so the tests settle or
 * pump before they count calls or check that nothing was said.
 */
#include "AccountFixture.h"
#include "components/DatabaseFixture.h"

#include "components/AccountPassword.h"
#include "components/ClientState.h"
#include "components/Helper.h"
#include "components/KeyChainItemWrapper.h"
#include "components/PublicUtil.h"
#include "platform/foundation/NetworkInterfaces.h"
#include "platform/foundation/UserDefaults.h"
#include "server/AES128Encrypt.h"
#include "server/Password.h"

#include <netinet/in.h>
#include <sys/socket.h>

using emulator::ScriptedReply;
using fenwa::test::AccountFixture;
using fenwa::test::RawDb;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

const std::string kPassword = "Fenwa#2024"; // of the seed accounts

// Holds the shortcuts the tests share. A whole successful sign-in is in checkSignIn, so both
// password forms pass through exactly the same checks.
class SignInTest : public AccountFixture {
protected:
    // Opened raw by the tests to see the columns as they are stored; loading through DBManager
    // gives a fuller record, with the token filled in.
    std::filesystem::path systemDB() const { return foundation::Sandbox::documents() / "dravik_system.db"; }

    // Leaving error out is a case of its own and not just a convenience: a refusal then has
    // nowhere to go, and the listeners hear something different from what they hear when the
    // caller takes the error.
    std::shared_ptr<LoginInfo> signIn(
        const std::string& account, const std::string& password, bool aes, std::shared_ptr<CMError>* error = nullptr)
    {
        return cloud->loginWithAccount(account, password, server->address(), error, aes);
    }
    // The engine operations called so far with that name.
    std::vector<ZROperation> engineCalls(const std::string& name) const { return engine->operationsNamed(name); }
    // A signed-in record held in memory, as a REST sign-in leaves it.
    void holdSignedInRecord(int64_t accountId)
    {
        // Three fields are enough for the client to count as signed in. The token is a text of its
        // own, so a test can tell afterwards that this very record is still the one held.
        auto info = std::make_shared<LoginInfo>();
        info->setAccountId(accountId);
        info->setIsLogined(true);
        info->setToken("held-token");
        cloud->setCurrentLoginInfo(info);
    }
    void checkSignIn(bool aes);
};

// Runs one sign-in from a fresh client to the engine's answer, following the order in which things
// happen: request, record, storage, device registration, then the delayed engine sign-in. The aes
// flag changes only the expected form of the password.
void SignInTest::checkSignIn(bool aes)
{
    cloud->resetForTesting();
    cloud->addDelegate(events);
    // Raised beforehand so that the check for false further down shows the sign-in lowering it.
    ClientState::setIsClickLoginBtn(true);

    auto record = signIn("wangfang", kPassword, aes);
    ASSERT_TRUE(record);

    // What went on the wire: the password in the form the flag asks for.
    auto login = server->requests("/api/rest/v2.0/login").back();
    auto body = json::parse(login.body);
    EXPECT_EQ(body["account"], "wangfang");
    // Kept for the end of the test, where the engine must be given this same encoded text and not
    // the plain password or a second encoding.
    const std::string sent = body["password"];
    // The AES form can be turned back, so it is decrypted and compared with the plain password.
    // The other form is a one-way digest, so the expected digest is computed instead.
    if (aes)
        EXPECT_EQ(emulator::password::decryptAes(sent, "Fw3gV5jC0lBe6UjY", "Jc5Sz4Yg0Or8Tp0T"), kPassword);
    else
        EXPECT_EQ(sent, PublicUtil::SHA1(kPassword));
    // No session exists yet, so the sign-in request carries no token of an earlier one.
    EXPECT_TRUE(login.queryValue("token").empty());

    // The record, held and stored as the only row.
    EXPECT_EQ(record->accountId(), 1001);
    EXPECT_EQ(record->account(), "wangfang");
    EXPECT_EQ(record->displayName(), "王芳");
    EXPECT_EQ(record->server(), server->address());
    EXPECT_TRUE(record->isLogined());
    EXPECT_EQ(record->appServerType(), "DRB");
    EXPECT_EQ(record->qos_DSCP(), "46");
    // The record does not keep the password; the plain text is found only through AccountPassword,
    // under the account id.
    EXPECT_EQ(record->password(), "");
    // Looks the token up in the server's own table: it must lead back to account 1001, which a
    // made-up or stale token would not.
    EXPECT_EQ(server->state().accountForToken(record->token()), std::optional<int64_t>(1001));
    // Compares pointers: the client holds the very object it returned, so a later change to one is
    // seen in the other.
    EXPECT_EQ(cloud->currentLoginInfo(), record);
    EXPECT_EQ(cloud->token(), record->token());
    EXPECT_EQ(cloud->serverAddress(), server->address());
    EXPECT_FALSE(ClientState::isClickLoginBtn());

    RawDb db(systemDB());
    // The password and token columns are empty in the file itself, and the exact match on one row
    // also rules out rows left from other accounts.
    EXPECT_EQ(db.rows("select accountId, isLogined, password, token from LoginInfo"),
        (std::vector<std::vector<std::string>> { { "1001", "1", "", "" } }));
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    EXPECT_EQ(stored->token(), record->token()); // from the keychain
    EXPECT_EQ(stored->password(), "");
    EXPECT_EQ(AccountPassword::load(1001), std::optional<std::string>(kPassword));

    // The device registration follows, every value as text.
    ASSERT_TRUE(pumpUntil([&] { return server->state().terminals().size() == 1; }));
    auto terminal = server->state().terminals()[0];
    EXPECT_EQ(terminal.accountId, 1001);
    for (const char* key : { "platform", "deviceToken", "deviceVoipToken", "deviceSN", "deviceName", "description",
             "language", "brand", "appVersion", "osVersion", "ipAddress" }) {
        ASSERT_TRUE(terminal.body.contains(key)) << key;
        EXPECT_TRUE(terminal.body[key].is_string()) << key;
    }
    // With the loop above, which finds eleven names, a size of eleven makes the set exact: nothing
    // missing and nothing extra.
    EXPECT_EQ(terminal.body.size(), 11u);
    EXPECT_EQ(terminal.body["platform"], "iOS");
    EXPECT_EQ(terminal.body["deviceSN"], KeyChainItemWrapper::getKeychain());
    EXPECT_EQ(terminal.body["brand"], Helper::getDeviceName());
    EXPECT_EQ(terminal.body["osVersion"], Helper::getIOSVersion());
    EXPECT_EQ(terminal.body["appVersion"], "1");

    // The engine signs in 0.3 s later, on the main queue, with the same encoded password.
    advance(0.29);
    // The clock is moved by hand to just short of the delay, then over it: 0.29 s shows no call,
    // and 0.29 + 0.01 = 0.30 s shows exactly one. A call made too early fails here, one made too
    // late fails below.
    EXPECT_TRUE(engineCalls("avlogin").empty());
    advance(0.01);
    auto avlogin = engineCalls("avlogin");
    ASSERT_EQ(avlogin.size(), 1u);
    EXPECT_EQ(avlogin[0].args["host"], server->address());
    EXPECT_EQ(avlogin[0].args["port"], 0);
    EXPECT_EQ(avlogin[0].args["name"], "wangfang");
    EXPECT_EQ(avlogin[0].args["password"], sent);
    // The engine answers and keeps the signed-in user.
    ASSERT_TRUE(pumpUntil([&] { return engine->getUserInfo() != nullptr; }));
    // Lets the remaining work finish first, so that the thread check covers the late listener
    // calls too.
    settleAll();
    EXPECT_TRUE(events->allOnMain());
}

TEST_F(SignInTest, CapabilityQueryKeepsTheServerAndIsSilentOnFailure)
{
    // This query comes before any sign-in, so it works without a token, and its answer says which
    // password form the server takes.
    auto answer = cloud->asyncNeedAES(server->address());
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["appServerType"], "DRB");
    EXPECT_EQ(answer["featureControl"]["passwordEncryptionWithAES"], true);
    EXPECT_EQ(cloud->serverAddress(), server->address());
    EXPECT_TRUE(server->requests("/api/rest/v2.0/license").at(0).queryValue("token").empty());

    // Keeps the failing queries below short.
    HttpUtil::setWait(0.5);
    EXPECT_TRUE(cloud->asyncNeedAES("127.0.0.1:1").is_null());
    // The address is kept even though the query to it failed, so it must not be read as proof that
    // a server was reached.
    EXPECT_EQ(cloud->serverAddress(), "127.0.0.1:1");
    // Error code 1010 is one that other requests pass on to the listeners as httpFailed 1010; here
    // even that stays silent, and the caller only sees null.
    server->script("GET", "/api/rest/v2.0/license", { 500, R"({"errorCode":1010})" });
    EXPECT_TRUE(cloud->asyncNeedAES(server->address()).is_null());
    settle();
    EXPECT_EQ(events->count(), 0u);
}

TEST_F(SignInTest, SignInWithTheAesForm)
{
    checkSignIn(true);
}

// Same path with the flag off: the body then carries the SHA-1 digest, and the engine is handed
// that digest as well.
TEST_F(SignInTest, SignInWithTheEnginesForm)
{
    checkSignIn(false);
}

TEST_F(SignInTest, AnswerWithoutTerminalProfileIsADrbServerAndOneWithoutTokenNoSignIn)
{
    // The smallest answer that still signs in: a token and a profile with id and name. What it
    // leaves out gets defaults, "DRB" for the server type and empty text for the suffixes and the
    // QoS value.
    json answer = { { "token", "t-1" }, { "profile", { { "id", 1001 }, { "name", "wangfang" } } } };
    server->script("PUT", "/api/rest/v2.0/login", { 200, answer.dump(), "application/json", {}, true });
    auto record = signIn("wangfang", kPassword, true);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->appServerType(), "DRB");
    EXPECT_EQ(record->urlSuffixForPC(), "");
    EXPECT_EQ(record->urlSuffixForMobile(), "");
    EXPECT_EQ(record->qos_DSCP(), "");
    EXPECT_EQ(record->token(), "t-1");

    // Status 200 is not enough. Without a token the answer counts as a failed request: the
    // listener hears httpFailed 0, the error stays unset since the server named no code, and the
    // token "t-1" of the sign-in before stays in use.
    answer.erase("token");
    server->script("PUT", "/api/rest/v2.0/login", { 200, answer.dump(), "application/json", {}, true });
    std::shared_ptr<CMError> error;
    EXPECT_EQ(run([&] { EXPECT_FALSE(signIn("wangfang", kPassword, true, &error)); }, 1),
        std::vector<std::string> { "httpFailed 0" });
    EXPECT_FALSE(error);
    EXPECT_EQ(cloud->token(), "t-1");
}

TEST_F(SignInTest, CachesStayForTheSameAccountAndGoForAnother)
{
    ASSERT_TRUE(signIn("wangfang", kPassword, true));
    // One blank entry each is enough, since only the presence of the caches is tested.
    cloud->setCacheContacts(std::vector<std::shared_ptr<Contact>> { std::make_shared<Contact>() });
    cloud->setCacheUsers(std::vector<std::shared_ptr<User>> { std::make_shared<User>() });
    // The second sign-in differs only in the password form; the account is the same, so both
    // caches must survive it.
    ASSERT_TRUE(signIn("wangfang", kPassword, false));
    EXPECT_TRUE(cloud->cacheContacts());
    EXPECT_TRUE(cloud->cacheUsers());

    ASSERT_TRUE(signIn("lena.berg", kPassword, true));
    EXPECT_FALSE(cloud->cacheContacts());
    EXPECT_FALSE(cloud->cacheUsers());
    RawDb db(systemDB());
    // Joins the ids of all rows into one text, so a row left from account 1001 would show up
    // beside 1002.
    EXPECT_EQ(db.value("select group_concat(accountId) from LoginInfo"), "1002");
    // The per-account file in use is now Lena's.
    ASSERT_TRUE(cloud->getContacts());
    EXPECT_TRUE(std::filesystem::exists(foundation::Sandbox::documents() / "dravik_user_8_1002.db"));
    // Nine contacts here show that the fetch wrote to the file of account 1002 and not to the one
    // opened for the account before.
    EXPECT_EQ(
        RawDb(foundation::Sandbox::documents() / "dravik_user_8_1002.db").value("select count(*) from Contact"), "9");
}

TEST_F(SignInTest, RefusedSignInsGiveTheServersCodeAndText)
{
    struct Row {
        const char* account;
        std::string password;
        int64_t code;
        std::string text;
    };
    const std::vector<Row> rows = {
        { "wangfang", "not-it", 2001, "The account or password is incorrect." },
        { "nobody", kPassword, 2001, "The account or password is incorrect." },
        { "liuyang", kPassword, 2010, "The account has been disabled." },
        { "olaf.kern", kPassword, 2020, "The account has expired." },
    };
    // Each refusal runs three times, and the order matters: first with no record held, then with
    // one held, then directly without an error to fill. The third run uses the record set for the
    // second.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.account);
        const std::string refused = "didLoginWithAccount <none> error 400/" + std::to_string(row.code) + "/" + row.text;

        // Through the twin, with nothing held: the code and text, and nothing else.
        cloud->setCurrentLoginInfo(nullptr);
        EXPECT_EQ(run([&] { cloud->asyncLoginWithAccount(row.account, row.password, server->address(), true); }, 1),
            std::vector<std::string> { refused });

        // A held signed-in record's session ends; never an httpFailed.
        holdSignedInRecord(1001);
        EXPECT_EQ(run([&] { cloud->asyncLoginWithAccount(row.account, row.password, server->address(), false); }, 2),
            (std::vector<std::string> { "didLogoffWithSuccess", refused }));

        // Without an error to fill, 2001 says nothing; 2010 and 2020 still end the session.
        auto calls = run([&] { EXPECT_FALSE(signIn(row.account, row.password, true)); }, row.code == 2001 ? 0 : 1);
        EXPECT_EQ(calls,
            row.code == 2001 ? std::vector<std::string> {} : std::vector<std::string> { "didLogoffWithSuccess" });
        // Ending the session is told to the listeners, but the held record still carries its token
        // after both refusals.
        EXPECT_EQ(cloud->currentLoginInfo()->token(), "held-token"); // untouched
    }
}

TEST_F(SignInTest, NoAnswerIsReportedAsStatusZeroOnly)
{
    holdSignedInRecord(1001);
    // The reply takes 2 s while the client waits 0.2 s, so the request ends without an answer.
    // Unlike a refusal, this must not end the held session, so no didLogoffWithSuccess appears.
    server->script("PUT", "/api/rest/v2.0/login", { 200, "{}", "application/json", 2s });
    HttpUtil::setWait(0.2);
    std::shared_ptr<CMError> error;
    EXPECT_EQ(run([&] { EXPECT_FALSE(signIn("wangfang", kPassword, true, &error)); }, 1),
        std::vector<std::string> { "httpFailed 0" });
    EXPECT_FALSE(error);
}

TEST_F(SignInTest, TheTwinRunsOneSignInAtATime)
{
    auto calls = run(
        [&] {
            cloud->asyncLoginWithAccount("wangfang", kPassword, server->address(), true);
            // Made while the first is still running, this call is dropped and not queued: one
            // request reaches the server, one result reaches the listener, and no error tells of
            // the second.
            cloud->asyncLoginWithAccount("wangfang", kPassword, server->address(), true);
        },
        1);
    EXPECT_EQ(calls, std::vector<std::string> { "didLoginWithAccount wangfang" });
    EXPECT_EQ(server->requests("/api/rest/v2.0/login").size(), 1u);
    // The mark must be down again once the sign-in is over, or each later one would be dropped in
    // the same way.
    EXPECT_FALSE(cloud->isAsyncLoggingIn());
}

TEST_F(SignInTest, ALaterTokenFailureReaches1010)
{
    auto record = signIn("wangfang", kPassword, true);
    ASSERT_TRUE(record);
    // Contacts are fetched once while the token is still good. After the revocation the listener
    // still hears of 13 contacts, following the report of 1010.
    ASSERT_TRUE(cloud->getContacts());
    // Revoked on the server only; the client goes on sending the token and learns of it from the
    // refusals.
    server->state().revokeToken(record->token());

    EXPECT_EQ(run([&] { cloud->asyncGetContacts(); }, 2),
        (std::vector<std::string> { "httpFailed 1010", "didGetContacts 13" }));
    // The change request reports more than the fetch: the HTTP status 401, then the code 1010,
    // then its own callback, which carries 1010 as the result.
    EXPECT_EQ(run([&] { cloud->asyncAddContact(1004); }, 3),
        (std::vector<std::string> { "httpFailed 401", "httpFailed 1010", "didAddContact 1010" }));
}

TEST_F(SignInTest, SignOutClearsTheTokenAndTheSignedInFlag)
{
    auto record = signIn("wangfang", kPassword, true);
    ASSERT_TRUE(record);
    // Copied now because signing out empties the client's token, and the request and the server's
    // table are checked against it later.
    const std::string sessionToken = record->token();
    cloud->setCacheContacts(cloud->getContacts());
    // Together with the contacts cache this gives the sign-out something to clear; without it the
    // checks for empty values would pass on a client that clears nothing.
    cloud->setSipServerAddress("sip.example:5061");
    // Lets the work the sign-in left behind finish, so that it is not counted among the calls of
    // the sign-out.
    settle();

    EXPECT_EQ(run([&] { cloud->asyncLogoff(); }, 1), std::vector<std::string> { "didLogoffWithSuccess" });
    EXPECT_EQ(host->requests(), std::vector<std::string> { "setIsLogOff NO" });
    EXPECT_EQ(engineCalls("avlogout").size(), 1u);
    auto logout = server->requests("/api/rest/v2.0/logout");
    ASSERT_EQ(logout.size(), 1u);
    // The request must go out before the token is cleared, or the server could not tell which
    // session to end.
    EXPECT_EQ(logout[0].queryValue("token"), sessionToken);
    EXPECT_FALSE(server->state().accountForToken(sessionToken));

    EXPECT_EQ(cloud->token(), "");
    EXPECT_FALSE(cloud->cacheContacts());
    EXPECT_FALSE(cloud->cacheUsers());
    EXPECT_EQ(cloud->sipServerAddress(), ""); // none chosen; the stored record has none
    // The server address outlives the session, unlike the token, the caches and the SIP server.
    EXPECT_EQ(cloud->serverAddress(), server->address());
    // The record is stored signed out and no longer held: the next sign-in starts afresh.
    RawDb db(systemDB());
    EXPECT_EQ(db.rows("select accountId, isLogined from LoginInfo"),
        (std::vector<std::vector<std::string>> { { "1001", "0" } }));
    auto current = cloud->currentLoginInfo();
    ASSERT_TRUE(current);
    // A different object from the one signed in with: asking for the current record now gives one
    // marked as signed out.
    EXPECT_NE(current, record);
    EXPECT_FALSE(current->isLogined());
}

TEST_F(SignInTest, LogoffTellsWhetherTheServerAcceptedIt)
{
    ASSERT_TRUE(signIn("wangfang", kPassword, true));
    const std::string sessionToken = cloud->token();
    cloud->setCacheUsers(std::vector<std::shared_ptr<User>> { std::make_shared<User>() });
    // Makes the first logout fail; the second one below gets the emulator's own answer and
    // succeeds.
    server->script("PUT", "/api/rest/v2.0/logout", { 500, R"({"errorInfo":"busy"})", "application/json", {}, true });
    EXPECT_FALSE(cloud->logoff());
    // Only the token depends on the answer. The caches are emptied and the flag is lowered even
    // after the 500, while the token stays until a logout is accepted, as the second call shows.
    EXPECT_EQ(cloud->token(), sessionToken); // kept
    EXPECT_FALSE(cloud->cacheUsers()); // emptied all the same
    EXPECT_FALSE(cloud->currentLoginInfo()->isLogined());

    EXPECT_TRUE(cloud->logoff());
    EXPECT_EQ(cloud->token(), "");
}

TEST_F(SignInTest, SignOutWithNothingSignedInStillSignsTheEngineOutAndTells)
{
    EXPECT_EQ(run([&] { cloud->asyncLogoff(); }, 1), std::vector<std::string> { "didLogoffWithSuccess" });
    EXPECT_EQ(engineCalls("avlogout").size(), 1u);
    EXPECT_FALSE(cloud->currentLoginInfo());
    // Signing out with nothing held must not create a record, neither in memory nor in the table.
    EXPECT_FALSE(DBManager::sharedInstance()->loadTableFirstData<LoginInfo>());
}

TEST_F(SignInTest, ResumingAStoredSignInRegistersAndPreloads)
{
    signInAs(1001, false);
    auto stored = DBManager::sharedInstance()->loadTableFirstData<LoginInfo>();
    // Forgets what is in memory but leaves the stored row, which is the state after the
    // application starts again.
    cloud->resetForTesting();
    cloud->addDelegate(events);
    // Any value but 0 would do: it lets the check below see that resuming sets the time back to 0,
    // so that nothing counts as already fetched.
    ClientState::setLastModifiedTime(42);

    cloud->loginWithPrevLoginInfo(stored);
    EXPECT_EQ(cloud->serverAddress(), server->address());
    EXPECT_EQ(cloud->token(), session);
    EXPECT_EQ(cloud->currentLoginInfo(), stored);
    EXPECT_EQ(ClientState::lastModifiedTime(), 0);
    ASSERT_TRUE(waitForCalls(events, 1)); // the users preload tells the listeners
    settle();
    // Both lists are preloaded, but only the users are announced. The 13 contacts appear in the
    // account's file below without a didGetContacts.
    EXPECT_EQ(events->texts(), std::vector<std::string> { "didGetUsers 130" });
    EXPECT_EQ(host->requests(), std::vector<std::string> { "beginRegister" }); // on the main queue
    EXPECT_TRUE(host->screenRequestsOnMain());
    EXPECT_EQ(cloud->cacheUsers()->size(), 130u);
    EXPECT_EQ(server->state().terminals().size(), 1u);
    RawDb db(foundation::Sandbox::documents() / "dravik_user_8_1001.db");
    EXPECT_EQ(db.value("select count(*) from Contact"), "13");
    EXPECT_EQ(db.value("select count(*) from User"), "130");
}

TEST_F(SignInTest, DeviceRegistrationTakesTheStoredTokensAndSerial)
{
    signInAs(1001);
    auto& defaults = foundation::UserDefaults::standard();
    // Each token gets a letter of its own, so that two values swapped in the request would be
    // noticed.
    defaults.setString("device_token", std::string(64, 'a'));
    defaults.setString("voip_token", std::string(64, 'b'));
    defaults.setString("device_sn", "SN-77");
    foundation::Device::current().setName("Fang's phone");
    cloud->asyncUpdateDeviceInfo();
    settle();
    auto body = server->state().terminals().at(0).body;
    EXPECT_EQ(body["deviceToken"], std::string(64, 'a'));
    EXPECT_EQ(body["deviceVoipToken"], std::string(64, 'b'));
    EXPECT_EQ(body["deviceSN"], "SN-77");
    EXPECT_EQ(body["deviceName"], "Fang's phone");
    // Nothing was set for this one, and it is still sent, as empty text.
    EXPECT_EQ(body["description"], "");

    // The request is silent whatever the answer.
    server->script("POST", "/api/rest/v2.0/terminals", { 500, R"({"errorCode":1010})" });
    cloud->asyncUpdateDeviceInfo();
    settle();
    // Not even error code 1010 is passed on, so a registration refused in the background does not
    // disturb the session.
    EXPECT_EQ(events->count(), 0u);
    // The device object is shared by the whole process; without the reset the name set above would
    // reach other tests.
    foundation::Device::current().resetForTesting();
}

TEST_F(SignInTest, IpAddressIsTheLastWifiOrCellularIpv4Address)
{
    using foundation::InterfaceAddress;
    auto v4 = [](const char* name, const char* address) {
        return InterfaceAddress { name, name, AF_INET, address, true };
    };
    struct Row {
        std::vector<InterfaceAddress> list;
        std::string address;
    };
    const std::vector<Row> rows = {
        { {}, "" },
        { { v4("lo", "127.0.0.1"), v4("utun0", "10.8.0.2") }, "" },
        { { v4("en0", "192.168.1.5"), v4("pdp_ip0", "10.20.30.40") }, "10.20.30.40" },
        { { v4("pdp_ip0", "10.20.30.40"), v4("en0", "192.168.1.5") }, "192.168.1.5" },
        { { v4("en0", "192.168.1.5"), InterfaceAddress { "en0", "eth0", AF_INET6, "fe80::1", true } }, "192.168.1.5" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CloudManager::getIPAddress(row.list), row.address);
}

TEST_F(SignInTest, ControllableQueryEncodesItsValues)
{
    signInAs(1001);
    // The query takes the meeting's number, not its id 7001, so the number is looked up in the
    // server's state.
    const int64_t number = server->state().meeting(7001)->numericId;
    auto answer = cloud->ongoingmeetings(std::to_string(number), session);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["controllable"], true);
    EXPECT_EQ(cloud->ongoingmeetings(std::to_string(server->state().meeting(7008)->numericId), session)["controllable"],
        false);

    // A number that tries to add a parameter stays one value, which the server refuses.
    EXPECT_TRUE(cloud->ongoingmeetings("1&token=x", session).is_null());
    // Unencoded, the "&" would end the number at "1" and add a second token parameter. The server
    // reads the whole text as one value, and the session's token arrives unchanged.
    auto request = server->requests("/api/rest/v2.0/ongoingmeetings/controllable").back();
    EXPECT_EQ(request.queryValue("numericId"), "1&token=x");
    EXPECT_EQ(request.queryValue("token"), session);
    settle();
    // The null for the refused number is all the caller gets; the listeners hear nothing of it.
    EXPECT_EQ(events->count(), 0u);
}

} // namespace
