/*
 * Checks the decisions behind the sign-in screen through static functions of its controller, so no
 * window, network or fixture is needed. They follow the path of a sign-in: choosing the server
 * text, splitting it into host and port, refusing incomplete input, and reading the server's
 * capability answer. Each function gets its whole input as arguments, which lets most tests run
 * through tables of rows.
 */
#include "app/signin/LoginViewController.h"

#include <gtest/gtest.h>

namespace {

using Refusal = LoginViewController::Refusal;

// The text is split at its last colon outside square brackets, provided something follows it:
// "h:1:2" gives host "h:1" and port "2". The port text is kept as typed, while the engine's number
// falls back to 0 if the text is not a valid port.
TEST(LoginViewControllerTest, TheServerTextSplitsIntoEngineHostAndPort)
{
    struct Row {
        const char* server;
        const char* host;
        const char* port;
        int32_t enginePort;
    };
    for (const Row& row : {
             Row { "host:5060", "host", "5060", 5060 },
             Row { "host", "host", "", 0 },
             Row { "host:", "host:", "", 0 }, // nothing after the colon: no port
             Row { "h:1:2", "h:1", "2", 2 },
             Row { "[::1]:5060", "[::1]", "5060", 5060 }, // the literal's colons stay in the host
             Row { "[::1]", "[::1]", "", 0 },
             Row { "meet.example:84x3", "meet.example", "84x3", 0 }, // no number: the engine gets 0
             Row { "meet.example:844300", "meet.example", "844300", 0 }, // too long for a port
             Row { "meet.example:70000", "meet.example", "70000", 0 }, // above the port range
         }) {
        // Both outputs start with junk, so a row without a port also proves that the function
        // clears the port instead of leaving the old value.
        std::string host = "stale", port = "stale";
        LoginViewController::splitServer(row.server, host, port);
        EXPECT_EQ(host, row.host) << row.server;
        EXPECT_EQ(port, row.port) << row.server;
        EXPECT_EQ(LoginViewController::portNumber(port), row.enginePort) << row.server;
    }
}

// An empty string counts as "not set" and passes the choice on to the next source; with all three
// empty the result is empty too.
TEST(LoginViewControllerTest, TheCallManagersServerWinsOverTheStoredAndTheDefaultOne)
{
    EXPECT_EQ(LoginViewController::loginServer("set:1", "stored:2", "default:3"), "set:1");
    EXPECT_EQ(LoginViewController::loginServer("", "stored:2", "default:3"), "stored:2");
    EXPECT_EQ(LoginViewController::loginServer("", "", "default:3"), "default:3");
    EXPECT_EQ(LoginViewController::loginServer("", "", ""), "");
    EXPECT_EQ(LoginViewController::defaultServerText("https:\\/\\/meet.example\\/a"), "https://meet.example/a");
    EXPECT_EQ(LoginViewController::defaultServerText("a\\b"), "a\\b"); // only an escaped slash changes
}

TEST(LoginViewControllerTest, TheChecksRunInOrderAndTheFirstFailingOneIsReported)
{
    // In the input the first three texts are servers, any one of which is enough; then come the
    // network state, the account and the password. The fourth row shows that a password of spaces
    // counts as empty, the fifth that spaces inside filled fields do not block sign-in.
    struct Row {
        LoginViewController::SignInInput input;
        std::optional<Refusal> refusal;
        const char* key;
    };
    const Row rows[] = {
        // No server anywhere wins over a missing network and empty fields.
        { { "", "", "", false, "", "" }, Refusal::NoServerAtAll, "login.alter" },
        { { "d:1", "", "", false, "", "" }, Refusal::NoNetwork, "error.webDisconnected" },
        { { "d:1", "", "", true, "", "secret" }, Refusal::NoAccountOrPassword, "login.note.writePassWord" },
        { { "", "s:1", "", true, "me", "   " }, Refusal::NoAccountOrPassword, "login.note.writePassWord" },
        { { "", "", "m:1", true, " m e ", " p w " }, std::nullopt, "" },
    };
    for (const Row& row : rows) {
        auto refusal = LoginViewController::signInRefusal(row.input);
        EXPECT_EQ(refusal, row.refusal) << row.key;
        if (refusal) {
            // The key is a C string, so the text is compared and not the pointer.
            EXPECT_STREQ(LoginViewController::refusalKey(*refusal), row.key);
        }
    }
    // No row above leads to this refusal, so its message key is checked directly.
    EXPECT_STREQ(LoginViewController::refusalKey(Refusal::NoServer), "login.note.writeServerAddress");
    EXPECT_EQ(LoginViewController::withoutSpaces(" a b  c "), "abc");
}

TEST(LoginViewControllerTest, TheCapabilityAnswerSetsTheServerKindAndTheSwitches)
{
    using json = nlohmann::json;
    // Only the exact text "KSV" selects that kind; "ksv" or no value gives "DRB". Once a feature
    // block exists, a switch missing from it is off, including the password change. A switch needs
    // a JSON boolean: the string "yes" leaves encryption off.
    struct Row {
        json answer;
        const char* kind;
        bool encryption, changePassword, confControl;
    };
    const Row rows[] = {
        // Without the feature block the password change stays offered.
        { json::object(), "DRB", false, true, false },
        { { { "appServerType", "KSV" } }, "KSV", false, true, false },
        { { { "appServerType", "ksv" }, { "featureControl", json::object() } }, "DRB", false, false, false },
        { { { "featureControl", { { "passwordEncryptionWithAES", true }, { "enableConfCtrlInCall", true } } } },
            "DRB", true, false, true },
        { { { "featureControl", { { "enableChangePassword", true }, { "passwordEncryptionWithAES", "yes" } } } },
            "DRB", false, true, false },
    };
    for (const Row& row : rows) {
        auto c = LoginViewController::readCapabilities(row.answer);
        // The dumped answer identifies the failing row, as the rows have no names.
        EXPECT_EQ(c.appServerType, row.kind) << row.answer.dump();
        EXPECT_EQ(c.encryption, row.encryption) << row.answer.dump();
        EXPECT_EQ(c.enableChangePassword, row.changePassword) << row.answer.dump();
        EXPECT_EQ(c.enableConfCtrlInCall, row.confControl) << row.answer.dump();
    }
}

} // namespace
