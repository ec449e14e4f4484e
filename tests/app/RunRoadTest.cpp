/*
 * Runs the built command-line program as a separate process and judges it by exit status, output,
 * the files it leaves and the requests the emulator received. Each test has a scratch directory
 * with a password file, and runAgainst() builds the arguments for a run against the fixture's
 * emulator. Exit status 0 means the run went through, 1 that it failed, and 2 that its arguments
 * were refused. The tests exist only when FENWA_ROAD_PROGRAM is defined, as it gives the program's
 * path.
 */
#include "support/EmulatorFixture.h"

#include "app/ProgramRun.h"

#include "components/DBManager.h"
#include "components/LoginInfo.h"
#include "components/PublicUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "server/AES128Encrypt.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

#ifdef FENWA_ROAD_PROGRAM
namespace {

using fenwa::test::Outcome;
using fenwa::test::fileText;

const std::string kPassword = "Fenwa#2024"; // of the seed accounts

Outcome runProgram(const std::vector<std::string>& args, const fs::path& scratch)
{
    return fenwa::test::runProgram(FENWA_ROAD_PROGRAM, args, scratch);
}

// Gives each test a running emulator and a new scratch directory. The sandbox path inside it is
// only named here; creating it is left to the program.
class RunRoadTest : public fenwa::test::EmulatorFixture {
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        std::string pattern = (fs::temp_directory_path() / "fenwa-run-test-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters in the buffer, so the path is
        // usable only after this call and has to be a writable string.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        sandbox = scratch / "sandbox";
        passwordFile = scratch / "password";
        // The password ends in a newline, as a file written in an editor would. A sign-in with it
        // still succeeds in RunRoadConfigTest, so the newline isn't taken as part of the password.
        writePassword(kPassword + "\n");
    }
    void TearDown() override
    {
        EmulatorFixture::TearDown();
        std::error_code ec;
        // With an error code the removal doesn't throw, so a file that can't be deleted doesn't
        // fail the test.
        fs::remove_all(scratch, ec);
    }
    // Replaces the file's content; the temporary stream is closed at the end of the statement,
    // before a program run can read it.
    void writePassword(const std::string& text) { std::ofstream(passwordFile, std::ios::binary) << text; }
    // The password goes by file, not as an argument. Options in more come last, after the four
    // that each such run needs.
    Outcome runAgainst(const std::string& serverAddress, const std::string& ca, const std::string& account,
        std::vector<std::string> more = {})
    {
        std::vector<std::string> args
            = { "--server", serverAddress, "--ca", ca, "--account", account, "--password-file", passwordFile.string() };
        args.insert(args.end(), more.begin(), more.end());
        return runProgram(args, scratch);
    }

    fs::path scratch, sandbox, passwordFile;
};

// Gives the rows of a query as text. If the database can't be opened or the query isn't valid the
// result is empty, which shows up as a mismatch in the caller's comparison.
std::vector<std::vector<std::string>> rowsOf(const fs::path& db, const std::string& sql)
{
    std::vector<std::vector<std::string>> out;
    sqlite3* handle = nullptr;
    // Read-only, so a missing database is an error and isn't created by the check itself.
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    // SQLite gives a null pointer for an SQL NULL; the word keeps it apart from an
                    // empty text, which the callers expect in some columns.
                    row.push_back(text ? text : "NULL");
                }
                out.push_back(std::move(row));
            }
        }
        // The statement has to go before the connection, since sqlite3_close refuses while one is
        // open. It is null after a failed prepare, which finalize accepts.
        sqlite3_finalize(st);
    }
    // Needed after a failed open too, because SQLite may still have made a handle.
    sqlite3_close(handle);
    return out;
}

TEST_F(RunRoadTest, RoadAgainstTheEmulatorKeepsThePasswordAndTokenInTheKeychainOnly)
{
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch); // the second launch finds the sandbox of the first as it stands
        // No server or account is given, so the program chooses both itself.
        Outcome run = runProgram({ "--sandbox", sandbox.string() }, scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        // A successful run has to be silent on the error stream, not just end with status 0.
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("as wangfang (王芳), account id 1001"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("password sent in the AES form"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("Stored for the account: 130 users, 13 contacts"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("First contacts by index letter:\n  C  Clara Lindqvist\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Signed out; the server ended the session"), std::string::npos) << run.out;

        const fs::path systemDB = sandbox / "Documents" / "dravik_system.db";
        // One row even after the second launch, so signing in again updates the account's record
        // and doesn't add another. isLogined is 0 because the run signs out at its end.
        EXPECT_EQ(rowsOf(systemDB, "select accountId, isLogined, password, token from LoginInfo"),
            (std::vector<std::vector<std::string>> { { "1001", "0", "", "" } }));
        // The count in the file must agree with the 130 users in the printed line, and stay 130
        // when the second launch stores them again.
        EXPECT_EQ(rowsOf(sandbox / "Documents" / "dravik_user_8_1001.db", "select count(*) from User"),
            (std::vector<std::vector<std::string>> { { "130" } }));
    }

    // The token as the client kept it, read back the way the client reads it.
    foundation::Sandbox::setUp(sandbox);
    // Drops what this process held of the keychain before. The stored items stay, as the token is
    // still found in the file further down.
    foundation::Keychain::shared().reset();
    std::string token;
    {
        // In a block of its own, so that the database is closed before the files are read as
        // bytes.
        DBManager db;
        auto record = db.loadTableFirstData<LoginInfo>();
        ASSERT_TRUE(record);
        token = record->token();
    }
    foundation::Keychain::shared().reset();
    // An empty token would be "found" in every file and a very short one could turn up by chance,
    // so the search below makes sense only for a long one.
    ASSERT_GE(token.size(), 16u);
    const fs::path keychain = sandbox / "Keychain" / "keychain.db";
    ASSERT_TRUE(fs::exists(keychain));
    const std::string kept = fileText(keychain);
    // Both have to be found here, which shows that the same byte search would notice them in the
    // other files.
    EXPECT_NE(kept.find(kPassword), std::string::npos);
    EXPECT_NE(kept.find(token), std::string::npos);

    // Neither they nor the password's encoded forms are in any other file.
    const std::vector<std::string> secrets
        = { kPassword, PublicUtil::SHA1(kPassword), *AES128Encrypt::AES128Encrypt(kPassword), token };
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sandbox)) {
        if (!entry.is_regular_file() || entry.path() == keychain)
            continue;
        // Counted so that a walk that met no files can't pass as a clean result.
        ++files;
        const std::string bytes = fileText(entry.path());
        for (const auto& secret : secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path() << " holds a secret";
    }
    EXPECT_GE(files, 4u); // the two databases, the user defaults and the log at least
    EXPECT_TRUE(fs::exists(sandbox / "Documents" / "Log" / "DIRUZIZ.log"));
}

TEST_F(RunRoadTest, ServersThatCannotBeUsedGiveOneLineAndNoPassword)
{
    // It stays up until the rows are done, because the second row uses its CA file.
    emulator::Emulator other; // only for a CA that did not sign our server's certificate
    other.start();
    struct Row {
        const char* label;
        std::string address;
        std::string ca;
        std::string account;
        std::string says;
        std::vector<std::string> paths; // what reached our emulator
    };
    // The first two rows fail before any request, so the fixture's emulator must have seen
    // nothing. The third gets as far as the sign-in: the password is right, but the account is
    // disabled, which has a code of its own, 2010.
    const std::vector<Row> rows = {
        { "unreachable", "127.0.0.1:1", server->caFile(), "wangfang", "Couldn't connect", {} },
        { "untrusted certificate", server->address(), other.caFile(), "wangfang",
            "the server's certificate is not trusted", {} },
        { "refused account", server->address(), server->caFile(), "liuyang",
            "refused the sign-in of liuyang: The account has been disabled. (2010)",
            // The road asks for the password form before the sign-in screen asks again.
            { "/api/rest/v2.0/license", "/api/rest/v2.0/license", "/api/rest/v2.0/login" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The rows share one emulator, so the requests of the row before would otherwise be
        // counted again.
        server->clearRequests();
        Outcome run = runAgainst(row.address, row.ca, row.account);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        ASSERT_EQ(run.errLines().size(), 1u) << run.err;
        // rfind with position 0 can match only at the very start, so this means "begins with".
        EXPECT_EQ(run.err.rfind("fenwa: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        std::vector<std::string> paths;
        for (const auto& request : server->requests())
            paths.push_back(request.path);
        EXPECT_EQ(paths, row.paths);
    }
    other.stop();

    // A wrong password: the server's code and text.
    writePassword("not-the-password");
    // Code 2001, unlike the 2010 of the disabled account above, although both runs end with status
    // 1.
    Outcome wrong = runAgainst(server->address(), server->caFile(), "wangfang");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("The account or password is incorrect. (2001)"), std::string::npos) << wrong.err;
}

TEST_F(RunRoadTest, AnotherServerMustAskForTheAesForm)
{
    // This is a copy, so the changed capabilities have to be set back on the server before the
    // run.
    auto capabilities = server->state().capabilities();
    capabilities.passwordEncryptionWithAES = false;
    server->state().setCapabilities(capabilities);
    Outcome run = runAgainst(server->address(), server->caFile(), "wangfang");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("does not ask for the AES password form"), std::string::npos) << run.err;
    // The failure alone isn't enough: the program must stop before the login request, so that the
    // password isn't sent in another form.
    for (const auto& request : server->requests())
        EXPECT_NE(request.path, "/api/rest/v2.0/login");
}

// The same fixture with an emulator that uses another key and vector than the app's bundle. Both
// are 16 characters, the size of an AES-128 key and of an AES block.
class RunRoadConfigTest : public RunRoadTest {
protected:
    emulator::Options emulatorOptions() override
    {
        emulator::Options options;
        options.aesKey = "Another-Key-0001";
        options.aesIv = "Another-IV-00001";
        return options;
    }
};

TEST_F(RunRoadConfigTest, ConfigurationFileGivesTheKeyAndVector)
{
    // With the bundle's key the server cannot read the password.
    Outcome refused = runAgainst(server->address(), server->caFile(), "lena.berg");
    // The password file is right here, yet the code is the one for a wrong password: the server
    // decrypts with a different key and can't tell the two cases apart.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("(2001)"), std::string::npos) << refused.err;

    const fs::path config = scratch / "config.plist";
    ASSERT_TRUE(
        foundation::PropertyList::writeFile(config, { { "Gkey", "Another-Key-0001" }, { "GIv", "Another-IV-00001" } }));
    // Differs from the refused run just by the configuration file, so the success is due to the
    // key and vector in it.
    Outcome run = runAgainst(server->address(), server->caFile(), "lena.berg", { "--config", config.string() });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("as lena.berg (Lena Berg), account id 1002"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("9 contacts"), std::string::npos) << run.out;
}

TEST_F(RunRoadTest, BadArgumentsAreRefused)
{
    // In turn: a server without the options that go with it, a server given as a URL, an account
    // without a server, and an unknown option. The vector type is spelled out because the loop
    // can't deduce one from nested braces.
    for (const auto& args : std::vector<std::vector<std::string>> {
             { "--server", "127.0.0.1:1" },
             { "--server", "https://example.org/", "--ca", "x", "--account", "a", "--password-file", "p" },
             { "--account", "wangfang" },
             { "--what" },
         }) {
        Outcome run = runProgram(args, scratch);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.errLines().size(), 1u) << run.err;
    }
    // These arguments are well formed, so the status is 1 and not 2: the trouble shows when the
    // file, which was never created, is opened.
    Outcome noPasswordFile = runProgram({ "--server", server->address(), "--ca", server->caFile(), "--account",
                                            "wangfang", "--password-file", (scratch / "none").string() },
        scratch);
    EXPECT_EQ(noPasswordFile.status, 1);
    EXPECT_NE(noPasswordFile.err.find("cannot read the password file"), std::string::npos);
}

} // namespace
#endif
