/*
 * Covers how a fetched terminal profile reaches the signed-in account, and how the server version
 * and the latest app version are asked for. The stored LoginInfo row and the record held in memory
 * are separate copies, so the profile tests set them up differently and then check which of them
 * changed. Profiles come either from the emulator's state or from a scripted reply. One helper
 * bypasses the client and reads the SQLite file directly, to see what is really written there.
 */
#include "DirectoryFixture.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <sqlite3.h>

using emulator::ScriptedReply;
using json = nlohmann::json;

namespace {

class DirectoryTest : public fenwa::test::DirectoryFixture {
protected:
    std::vector<std::shared_ptr<LoginInfo>> storedRows() const
    {
        // A missing table result becomes an empty vector, so the tests can check size() or use
        // at(0), which throws instead of reading past the end.
        return DBManager::sharedInstance()->loadTableData<LoginInfo>().value_or(
            std::vector<std::shared_ptr<LoginInfo>> {});
    }
    // The text of a column of the one stored LoginInfo row, read from the file itself.
    std::string columnInFile(const std::string& column) const
    {
        sqlite3* db = nullptr;
        // Stays the result if the file can't be opened, the query fails or there is no row. A
        // check for "" therefore passes only when a row was really read.
        std::string value = "<no row>";
        const auto file = foundation::Sandbox::documents() / "dravik_system.db";
        // Opens without the create flag, so a missing file is an error and not a new empty
        // database.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            // A column name can't be bound as a parameter, so it is joined into the text. Callers
            // pass literal names.
            const std::string sql = "select " + column + " from LoginInfo";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW) {
                auto text = sqlite3_column_text(statement, 0);
                // A NULL column gives a null pointer, which must not be used to build a
                // std::string; it is read as empty text.
                value = text ? reinterpret_cast<const char*>(text) : "";
            }
            // Finalizing a null statement does nothing, so this also holds when prepare failed.
            // The close below runs even after a failed open, because SQLite may have allocated a
            // handle by then.
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }
    void scriptOnce(ScriptedReply reply)
    {
        // Limits the reply to one request; the next fetch gets the emulator's regular answer
        // again. The parameter is a copy, so the caller's reply is unchanged.
        reply.once = true;
        server->script("GET", "/api/rest/v2.0/terminalProfile", reply);
    }
    void scriptProfile(const json& answer)
    {
        server->script("GET", "/api/rest/v2.0/terminalProfile", { 200, answer.dump() });
    }
};

// With no record held, the fetch must find the account's row in the table and merge the SIP fields
// into it, leaving token, display name and sign-in flag as they were.
TEST_F(DirectoryTest, AfterTheEngineSignInTheSipAccountGoesIntoTheStoredRowOnly)
{
    signIn(false); // as the engine's sign-in leaves it: a stored row, no record held
    useProfile("127.0.0.1", "TCP", "", "");
    fetchTerminalSettings();

    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->accountId(), 1001);
    EXPECT_EQ(rows[0]->sipUserName(), "sip1001");
    EXPECT_EQ(rows[0]->sipAuthName(), "auth1001");
    EXPECT_EQ(rows[0]->sipPassword(), "sip-secret-1001");
    // The rest of the row as it was.
    EXPECT_TRUE(rows[0]->isLogined());
    EXPECT_EQ(rows[0]->token(), session);
    EXPECT_EQ(rows[0]->displayName(), "王芳");
    // The SIP password lives in the keychain, not in the file.
    EXPECT_EQ(columnInFile("sipPassword"), "");
    EXPECT_EQ(columnInFile("sipUserName"), "sip1001");
    // A complete account: no "user information incomplete" alert.
    EXPECT_TRUE(openAlerts().empty());

    // No record was made to hold: the client still reads the stored row afresh.
    rows[0]->setDisplayName("Wang Fang");
    DBManager::sharedInstance()->saveData(*rows[0]);
    // The new name was written only to the database. Seeing it here shows that the fetch left no
    // held copy behind that would still answer with the old name.
    EXPECT_EQ(cloud->currentLoginInfo()->displayName(), "Wang Fang");
}

// The held record is a separate object from the stored row, so both are checked for the SIP
// account. The display name shows that the held record was filled in and not replaced by a bare
// one.
TEST_F(DirectoryTest, AHeldRecordOfTheAccountTakesTheSipAccountToo)
{
    signIn(true);
    useProfile("127.0.0.1", "TCP", "", "");
    fetchTerminalSettings();

    auto record = cloud->currentLoginInfo();
    EXPECT_EQ(record->sipUserName(), "sip1001");
    EXPECT_EQ(record->sipAuthName(), "auth1001");
    EXPECT_EQ(record->sipPassword(), "sip-secret-1001");
    EXPECT_EQ(record->displayName(), "王芳");
    EXPECT_EQ(storedRows().at(0)->sipPassword(), "sip-secret-1001");
}

TEST_F(DirectoryTest, TheStoredRowKeepsASignOutThatHappenedDuringTheFetch)
{
    signIn(true);
    // The row says signed out while the held record still says signed in.
    auto db = DBManager::sharedInstance();
    auto row = db->loadTableFirstData<LoginInfo>();
    // Changes only the row. If the fetch saved the held record over it, the flag would turn true
    // again and undo the sign-out; the SIP name must still arrive.
    row->setIsLogined(false);
    db->saveData(*row);

    useProfile("127.0.0.1", "TCP", "", "");
    fetchTerminalSettings();

    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0]->isLogined());
    EXPECT_EQ(rows[0]->sipUserName(), "sip1001");
}

TEST_F(DirectoryTest, AnotherAccountsStoredRowIsLeftAloneAndNoSecondRowAppears)
{
    signIn(true); // the session and held record of 1001
    // Meanwhile another account's sign-in stored its row.
    auto other = std::make_shared<LoginInfo>();
    other->setAccountId(1002);
    other->setAccount("lena.berg");
    other->setSipUserName("lena-sip");
    other->setIsLogined(true);
    auto db = DBManager::sharedInstance();
    // Empties the table first, so that 1002 is its only row. The fetch for 1001 must then neither
    // write into that row nor add its own.
    db->cleanTableData<LoginInfo>();
    db->saveData(*other);

    useProfile("127.0.0.1", "TCP", "", "");
    fetchTerminalSettings();

    auto rows = storedRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->accountId(), 1002);
    EXPECT_EQ(rows[0]->sipUserName(), "lena-sip");
    EXPECT_EQ(rows[0]->sipPassword(), "");
}

TEST_F(DirectoryTest, AProfileWithOnlySipAuthNameStillFillsTheAuthorisationName)
{
    signIn(false);
    // This reply has no sipAuthorizationName, so sipAuthName is the only source of the value. The
    // second reply carries both, "auth-new" and "old", and "auth-new" must be stored.
    scriptProfile({ { "id", 1001 }, { "sipUserName", "sip1001" }, { "sipAuthName", "legacy-auth" },
        { "sipPassword", "pw" }, { "internalSipServer", "127.0.0.1" }, { "internalSipProtocol", "TCP" } });
    fetchTerminalSettings();
    EXPECT_EQ(storedRows().at(0)->sipAuthName(), "legacy-auth");

    // When both come, the authorisation name wins.
    scriptProfile({ { "sipUserName", "sip1001" }, { "sipAuthorizationName", "auth-new" }, { "sipAuthName", "old" },
        { "sipPassword", "pw" }, { "internalSipServer", "127.0.0.1" } });
    fetchTerminalSettings();
    EXPECT_EQ(storedRows().at(0)->sipAuthName(), "auth-new");
}

TEST_F(DirectoryTest, AFailedOrTokenlessFetchReportsNoneAndChangesNothing)
{
    signIn(false);
    // Gives the address and network type recognisable values before the failures, so any reset or
    // overwrite would show in the loop.
    cloud->setSipServerAddress("sip.before.example");
    cloud->setNetworkType(2);
    settle();
    struct Row {
        const char* label;
        std::function<void()> prepare;
    };
    // The row without a token has to come last: clearing the token earlier would keep the
    // following rows from sending a request at all.
    const std::vector<Row> rows = {
        { "500",
            [&] {
                scriptOnce({ 500, R"({"errorInfo":"down"})" });
            } },
        { "token no longer valid", [&] { server->state().revokeToken(session); } },
        { "an answer that is no object",
            [&] {
                scriptOnce({ 200, "[]" });
            } },
        { "no token", [&] { cloud->setToken(""); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        row.prepare();
        auto texts = fetchTerminalSettings();
        // The full list is compared, so an additional httpFailed report would fail the row too.
        EXPECT_EQ(texts, (std::vector<std::string> { "didUpdateTerminalSettings <none>" }));
        EXPECT_EQ(cloud->sipServerAddress(), "sip.before.example");
        EXPECT_EQ(cloud->networkType(), 2);
        EXPECT_EQ(storedRows().at(0)->sipUserName(), "");
        EXPECT_TRUE(openAlerts().empty());
    }
    // Without a token nothing was asked.
    EXPECT_EQ(server->requests("/api/rest/v2.0/terminalProfile").size(), 3u);
}

TEST_F(DirectoryTest, TheServerVersionComesWithTheTokenAndIsNoneOnFailure)
{
    signIn(false);
    EXPECT_EQ(cloud->getDrbVersion(), std::optional<std::string>("3.2.1.4512"));
    EXPECT_EQ(
        run([&] { cloud->asyncGetDrbVersion(); }, 1), (std::vector<std::string> { "didGetDrbVersion 3.2.1.4512" }));
    // The last recorded request is the one from the async call, so this looks at the token sent by
    // the twin.
    auto request = server->requests("/api/rest/v2.0/systemInfo").back();
    EXPECT_EQ(request.queryValue("token"), session);

    // From here on the server refuses the session's token.
    server->state().revokeToken(session);
    // Silent: no httpFailed, only the callback with none.
    EXPECT_EQ(run([&] { cloud->asyncGetDrbVersion(); }, 1), (std::vector<std::string> { "didGetDrbVersion <none>" }));
}

TEST_F(DirectoryTest, TheLatestVersionIsAskedForThisAppAndLanguageWithoutAToken)
{
    signIn(false);
    // Only the first entry of the preferred languages is expected in the request, here zh-Hans-CN.
    foundation::UserDefaults::standard().set("AppleLanguages", json::array({ "zh-Hans-CN", "en" }));
    auto info = cloud->getAppVersionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->packageName(), "1.0.1.2");
    EXPECT_EQ(info->downloadUrl(), "https://apps.fenwa.example/ios/fenwa");
    EXPECT_EQ(info->desc(), "Better video in large meetings.");
    EXPECT_FALSE(info->urgentUpgrade());
    auto request = server->requests("/api/rest/v2.0/latestAppVersion").back();
    EXPECT_EQ(request.queryValue("appType"), "iPhone");
    EXPECT_EQ(request.queryValue("appLanguage"), "zh-Hans-CN");
    // Counting the key shows that it is absent; queryValue alone might not tell that from an empty
    // value.
    EXPECT_EQ(request.query.count("token"), 0u);

    EXPECT_EQ(run([&] { cloud->asyncGetAppVersionInfo(); }, 1),
        (std::vector<std::string> { "didGetAppVersionInfo 1.0.1.2" }));

    // No preferred language: the parameter is left out rather than sent empty.
    foundation::UserDefaults::standard().set("AppleLanguages", json::array());
    ASSERT_TRUE(cloud->getAppVersionInfo());
    EXPECT_EQ(server->requests("/api/rest/v2.0/latestAppVersion").back().query.count("appLanguage"), 0u);

    // A refused request must give the callback with none and no httpFailed before it, since one
    // event is the whole expected list.
    server->script("GET", "/api/rest/v2.0/latestAppVersion", { 404, R"({"errorCode":4004,"errorInfo":"none"})" });
    EXPECT_EQ(
        run([&] { cloud->asyncGetAppVersionInfo(); }, 1), (std::vector<std::string> { "didGetAppVersionInfo <none>" }));
}

} // namespace
