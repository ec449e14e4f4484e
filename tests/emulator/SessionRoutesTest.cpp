/*
 * Exercises the emulator's session-related REST routes end to end: capabilities, sign-in, token
 * checks, device registration, password changes, meeting control, push and feedback. Each fixture
 * test starts an emulator, sends real HTTPS requests through Rest, and then often looks into
 * emu.state() to confirm what the server stored or left alone. The tests lean on the emulator's
 * built-in accounts, groups and meetings, such as account 1001 (wangfang) and meeting 7001, so a
 * change to that data has to be matched here. One test without the fixture compares the default
 * AES settings with the client's property list.
 */
#include "Rest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace emulator;
using emulator::test::Answer;
using emulator::test::json;
using emulator::test::Rest;

namespace {

// GoogleTest builds a new fixture object for each test, so each one has its own Emulator and its
// own connection. The emulator is started in SetUp, before the first request makes Rest ask for
// the port and the CA file.
class SessionRoutes : public ::testing::Test {
protected:
    void SetUp() override { emu.start(); }
    Emulator emu;
    // Must stay declared after emu: it keeps a reference to it, and members are destroyed in
    // reverse order, so the client goes away before the server.
    Rest rest { emu };

    // Passes the password on exactly as given, unlike Rest::signIn, which hashes it. That lets a
    // test send either form, or a malformed one, and inspect the whole answer.
    Answer login(const std::string& account, const std::string& password)
    {
        return rest.put("login", { { "account", account }, { "password", password }, { "language", "zh-Hans-CN" } });
    }
    // Encrypts with the key and vector of the running emulator, so the result is what this server
    // expects unless pkcs7 is set.
    std::string aes(const std::string& text, bool pkcs7 = false)
    {
        return Rest::aes(text, emu.options().aesKey, emu.options().aesIv, pkcs7);
    }
};

// The client reads "Gkey" and "GIv" from its configuration; the emulator's defaults must be
// the same texts, or the AES sign-in of every client test would fail.
TEST(EmulatorOptions, AesKeyAndVectorAreTheClientConfigurationValues)
{
    std::ifstream file(std::string(FENWA_SOURCE_DIR) + "/resources/Info.plist");
    std::stringstream text;
    text << file.rdbuf();
    // Captures the text of the string element that follows the key, allowing white space between
    // the two. The match refers into plist, so that copy has to be a named local that lives until
    // the result is built. If the key is absent or the file cannot be read, "(missing)" shows up
    // in the failure message.
    auto value = [&](const std::string& key) {
        std::smatch match;
        std::string plist = text.str();
        std::regex pattern("<key>" + key + "</key>\\s*<string>([^<]*)</string>");
        return std::regex_search(plist, match, pattern) ? match[1].str() : std::string("(missing)");
    };
    Options options;
    EXPECT_EQ(value("Gkey"), options.aesKey);
    EXPECT_EQ(value("GIv"), options.aesIv);
    // AES-128 takes a 16-byte key and CBC a 16-byte vector. Rest::aes would silently fill or cut
    // other lengths, so the sizes are pinned here.
    EXPECT_EQ(options.aesKey.size(), 16u);
    EXPECT_EQ(options.aesIv.size(), 16u);
}

TEST_F(SessionRoutes, CapabilityAnswerNamesTheServerKindAndFeatures)
{
    auto answer = rest.get("license");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["appServerType"], "DRB");
    // Compares the whole object, so an added or dropped feature flag fails as well as a changed
    // value.
    EXPECT_EQ(answer.body["featureControl"],
        json({ { "passwordEncryptionWithAES", true }, { "enableChangePassword", true },
            { "enableConfCtrlInCall", true } }));

    // The capabilities are replaced while the server runs, and the next answer must already show
    // them. Fields not set here keep the defaults of the struct.
    Capabilities plain;
    plain.passwordEncryptionWithAES = false;
    plain.appServerType = "KSV";
    emu.state().setCapabilities(plain);
    answer = rest.get("license");
    EXPECT_EQ(answer.body["featureControl"]["passwordEncryptionWithAES"], false);
    EXPECT_EQ(answer.body["appServerType"], "KSV");
    // The kind also reaches the sign-in answer's terminal profile.
    auto signedIn = login("wangfang", Rest::sha1Hex("Fenwa#2024"));
    EXPECT_EQ(signedIn.body["terminalProfile"]["appServerType"], "KSV");
    // The mobile suffix depends on the server kind: it is filled for "KSV", while the sign-in test
    // below expects an empty one for "DRB".
    EXPECT_EQ(signedIn.body["terminalProfile"]["urlSuffixForMobile"], "/mobile/#/");
}

TEST_F(SessionRoutes, SignInTakesBothPasswordFormsAndRefusesWithTheSignInCodes)
{
    // A password of exactly 16 bytes is the edge case of the zero padding: the plain text grows to
    // 32 bytes and its second block is all zeros. The state is given the digest of the password,
    // while the sign-in sends the AES form.
    Account sixteen;
    sixteen.id = 1900;
    sixteen.account = "sixteen";
    sixteen.passwordSha1 = State::passwordDigest("0123456789abcdef");
    sixteen.name = "Sixteen";
    emu.state().addAccount(sixteen);

    // Each row is one sign-in and its expected status and error code. Code 2001 covers a wrong or
    // unreadable password and an unknown account. The disabled account answers 2010 only when the
    // password is right; with a wrong one it gives 2001, so its state is not revealed. An expired
    // account with the right password gives 2020.
    struct Case {
        const char* what;
        std::string account;
        std::string password;
        int status;
        int code;
    } cases[] = {
        { "engine form", "wangfang", Rest::sha1Hex("Fenwa#2024"), 200, 0 },
        { "engine form, upper-case digits", "wangfang", "", 200, 0 }, // filled below
        { "AES form", "wangfang", aes("Fenwa#2024"), 200, 0 },
        { "AES form of 16 bytes: a whole block of zeros", "sixteen", aes("0123456789abcdef"), 200, 0 },
        { "AES with standard padding is not the form", "wangfang", aes("Fenwa#2024", true), 400, 2001 },
        { "AES of another key", "wangfang", Rest::aes("Fenwa#2024", "another key 16by", emu.options().aesIv), 400,
            2001 },
        { "wrong password", "wangfang", Rest::sha1Hex("fenwa#2024"), 400, 2001 },
        { "clear password", "wangfang", "Fenwa#2024", 400, 2001 },
        { "unknown account", "nobody", Rest::sha1Hex("Fenwa#2024"), 400, 2001 },
        { "disabled account", "liuyang", aes("Fenwa#2024"), 400, 2010 },
        { "disabled account, wrong password", "liuyang", aes("x"), 400, 2001 },
        { "expired account", "olaf.kern", Rest::sha1Hex("Fenwa#2024"), 400, 2020 },
    };
    // Fills the second row by index, so a row inserted above it would receive these digits
    // instead. The cast to unsigned char is needed because toupper is undefined for negative
    // values.
    for (char c : Rest::sha1Hex("Fenwa#2024"))
        cases[1].password.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // Keeps the message of the first 2001 answer; the later ones must match it word for word.
    std::string wrongText;
    for (const auto& c : cases) {
        auto answer = login(c.account, c.password);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.code(), c.code) << c.what;
        if (c.status != 200) {
            EXPECT_FALSE(answer.info().empty()) << c.what;
            EXPECT_FALSE(answer.body.contains("token")) << c.what;
            if (c.code == 2001 && wrongText.empty())
                wrongText = answer.info();
            if (c.code == 2001) { // an unknown account is not told from a wrong password
                EXPECT_EQ(answer.info(), wrongText) << c.what;
            }
        }
    }

    auto answer = login("wangfang", aes("Fenwa#2024"));
    ASSERT_EQ(answer.status, 200);
    std::string token = answer.body["token"];
    // Asks the state directly, which proves that the token belongs to a stored session and is not
    // just some text in the answer.
    EXPECT_EQ(emu.state().accountForToken(token), 1001);
    const json& profile = answer.body["profile"];
    EXPECT_EQ(profile["id"], 1001);
    EXPECT_EQ(profile["displayName"], "王芳");
    EXPECT_EQ(profile["name"], "wangfang");
    // This flag travels as the text "true" or "false", whereas passwordChangeRequired below is a
    // real boolean. For the two accounts tested here they are opposites.
    EXPECT_EQ(profile["passwordModifiedByUser"], "true");
    EXPECT_FALSE(profile.contains("password"));
    EXPECT_EQ(answer.body["passwordChangeRequired"], false);
    EXPECT_EQ(answer.body["terminalProfile"],
        json({ { "appServerType", "DRB" }, { "urlSuffixForPC", "" }, { "urlSuffixForMobile", "" },
            { "qos_DSCP", "46" } }));
    // Each sign-in has a session of its own.
    EXPECT_NE(login("wangfang", aes("Fenwa#2024")).body["token"], token);

    auto mustChange = login("zhangwei", aes("Welcome#1"));
    EXPECT_EQ(mustChange.body["passwordChangeRequired"], true);
    EXPECT_EQ(mustChange.body["profile"]["passwordModifiedByUser"], "false");

    // One body lacks the password, the other gives the account as a number. Both must be refused
    // as malformed with 4000, not as a failed sign-in with 2001.
    for (const json& bad :
        { json({ { "account", "wangfang" } }), json({ { "account", 1001 }, { "password", "x" } }) }) {
        auto refused = rest.put("login", bad);
        EXPECT_EQ(refused.status, 400) << bad;
        EXPECT_EQ(refused.code(), 4000) << bad;
    }
    EXPECT_EQ(rest.raw("PUT", "login", "account=wangfang", "text/plain").status, 400);
}

TEST_F(SessionRoutes, EveryTokenRouteAnswers1010WithoutAValidToken)
{
    // Method and path of each route that needs a session. Some paths already carry a query, and
    // those with a leading "/" lie outside the default base path, so the loop below has to treat
    // both kinds.
    const std::pair<const char*, const char*> routes[] = {
        { "PUT", "logout" },
        { "POST", "terminals" },
        { "GET", "ongoingmeetings/controllable?numericId=8101001" },
        { "GET", "contacts" },
        { "GET", "contacts/5001" },
        { "POST", "contacts" },
        { "DELETE", "contacts/5001" },
        { "GET", "users" },
        { "GET", "users?userName=li" },
        { "GET", "users/1001" },
        { "PUT", "users/1001" },
        { "PUT", "user/1001/password?type=verifyPassword" },
        { "POST", "pushService" },
        { "POST", "/api/rest/v1.0/feedbacks" },
        { "GET", "terminalProfile" },
        { "GET", "systemInfo" },
        { "GET", "groups" },
        { "GET", "groups/301" },
        { "PUT", "groups/301" },
        { "DELETE", "groups/301" },
        { "POST", "groups/301/contacts" },
        { "DELETE", "groups/301/contacts/5002" },
        { "GET", "meetings?lastModifiedTime=0&joinMode=MERTA" },
        { "POST", "meetings" },
        { "PUT", "meetings/7001" },
        { "DELETE", "meetings/7001" },
        { "PUT", "meetings/7001/control/terminate" },
        { "POST", "meetings/7001/participants" },
        { "POST", "meetings/7001/inviteParticipants" },
        { "PUT", "meetings/7001/participants/8101001-1/control/mute" },
        { "GET", "meetings/8101001/simpleparticipants" },
        { "POST", "/fileServlet?action=avatar" },
    };
    // A token that was once valid and then signed out is the third kind of bad token, next to a
    // missing and an invented one.
    std::string ended = rest.signIn("wangfang", "Fenwa#2024");
    ASSERT_FALSE(ended.empty());
    ASSERT_EQ(rest.put("logout?token=" + ended).status, 200);
    EXPECT_FALSE(emu.state().accountForToken(ended));

    for (const auto& [method, route] : routes) {
        std::string path = route;
        // "contacts" becomes "contacts?token=nonsense", while "users?userName=li" becomes
        // "users?userName=li&token=nonsense".
        std::string separator = path.find('?') == std::string::npos ? "?" : "&";
        // The file servlet reads its token from a parameter of another name.
        std::string name = path.rfind("/fileServlet", 0) == 0 ? "userToken" : "token";
        for (const std::string& token : { std::string(), std::string("nonsense"), ended }) {
            std::string target = path + (token.empty() ? "" : separator + name + "=" + token);
            // The empty object lacks fields that some of these routes require, as the device test
            // shows for "terminals". Expecting 401 here therefore also fixes the order: the token
            // is checked before the body.
            auto answer = rest.raw(method, target, "{}", "application/json");
            EXPECT_EQ(answer.status, 401) << method << " " << target;
            EXPECT_EQ(answer.code(), 1010) << method << " " << target;
        }
    }
    // Nothing changed behind the refusals.
    EXPECT_TRUE(emu.state().meeting(7001).has_value() && !emu.state().meeting(7001)->deleted);
    // Group 301 was the target of a PUT, a DELETE and contact changes above, so the count shows
    // that no group was removed.
    EXPECT_EQ(emu.state().groupsOf(1001).size(), 3u);

    // A disabled account loses its sessions.
    std::string token = rest.signIn("lena.berg", "Fenwa#2024");
    // The successful request first shows that the token was good, so the 1010 afterwards can only
    // come from disabling account 1002.
    EXPECT_EQ(rest.get("contacts?token=" + token).status, 200);
    emu.state().setAccountStatus(1002, AccountStatus::Disabled);
    EXPECT_EQ(rest.get("contacts?token=" + token).code(), 1010);
}

TEST_F(SessionRoutes, DeviceRegistrationKeepsOneTextRecordPerDevice)
{
    std::string token = rest.signIn("wangfang", "Fenwa#2024");
    json device = { { "platform", "iOS" }, { "deviceToken", std::string(64, 'a') }, { "deviceVoipToken", "" },
        { "deviceSN", "4821730956" }, { "deviceName", "王芳的 iPhone" }, { "description", "" },
        { "language", "zh-Hans" }, { "brand", "iPhone 14" }, { "appVersion", "1" }, { "osVersion", "17.2" },
        { "ipAddress", "192.168.1.20" } };
    EXPECT_EQ(rest.post("terminals?token=" + token, device).body, json({ { "result", "ok" } }));
    // Only the system version changes. The second registration must overwrite the first: one
    // record remains, and it equals the new body. The device token and serial number both stay the
    // same, so this test does not tell which of them identifies a device.
    device["osVersion"] = "17.3";
    EXPECT_EQ(rest.post("terminals?token=" + token, device).status, 200);
    auto terminals = emu.state().terminals();
    ASSERT_EQ(terminals.size(), 1u);
    EXPECT_EQ(terminals[0].accountId, 1001);
    EXPECT_EQ(terminals[0].body, device);

    // The number 1 in place of the text "1" is refused, and the message has to name the offending
    // field.
    json number = device;
    number["appVersion"] = 1;
    auto refused = rest.post("terminals?token=" + token, number);
    EXPECT_EQ(refused.status, 400);
    EXPECT_NE(refused.info().find("appVersion"), std::string::npos);
    json noPlatform = device;
    noPlatform.erase("platform");
    EXPECT_EQ(rest.post("terminals?token=" + token, noPlatform).status, 400);
    // Neither refused body may have added a record.
    EXPECT_EQ(emu.state().terminals().size(), 1u);
}

TEST_F(SessionRoutes, PasswordVerificationAndChange)
{
    std::string token = rest.signIn("zhangwei", "Welcome#1");
    // Already holds a query, so each request appends its type with "&". The id in the path is that
    // of the signed-in account.
    const std::string base = "user/1003/password?token=" + token;
    EXPECT_EQ(rest.put(base + "&type=verifyPassword", { { "password", Rest::sha1Hex("Welcome#1") } }).status, 200);
    // Differs from the real password only in the case of its first letter.
    auto wrong = rest.put(base + "&type=verifyPassword", { { "password", Rest::sha1Hex("welcome#1") } });
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.info(), "校验原密码失败。");

    // Takes the new password first and the old one second; both are sent as digests.
    auto change = [&](const std::string& next, const std::string& old) {
        return rest.put(base + "&type=changePassword",
            { { "newPassword", Rest::sha1Hex(next) }, { "password", Rest::sha1Hex(old) } });
    };
    EXPECT_EQ(change("New#2025", "wrong").info(), "校验原密码失败。");
    // The password is the right one for account 1001, but the token belongs to 1003, so the
    // refusal is 403 and not a failed check.
    EXPECT_EQ(rest.put("user/1001/password?token=" + token + "&type=verifyPassword",
                      { { "password", Rest::sha1Hex("Fenwa#2024") } })
                  .status,
        403);
    EXPECT_EQ(rest.put(base + "&type=other", { { "password", Rest::sha1Hex("Welcome#1") } }).status, 400);
    // The old password is correct here, so the refusal is due to the new one not being in digest
    // form. It must leave the password unchanged, because the real change below still gives
    // "Welcome#1" as the old one.
    EXPECT_EQ(rest.put(base + "&type=changePassword",
                      { { "newPassword", "clear" }, { "password", Rest::sha1Hex("Welcome#1") } })
                  .status,
        400);
    ASSERT_EQ(change("New#2025", "Welcome#1").body, json({ { "result", "ok" } }));

    // A successful change also lifts the demand to change the password, both in the state and in
    // the next sign-in answer.
    EXPECT_FALSE(emu.state().account(1003)->passwordChangeRequired);
    EXPECT_EQ(login("zhangwei", Rest::sha1Hex("Welcome#1")).code(), 2001);
    // The new password was sent only as a digest, yet the AES form must work with it too.
    auto again = login("zhangwei", aes("New#2025"));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["passwordChangeRequired"], false);
    EXPECT_EQ(rest.get("contacts?token=" + token).status, 200); // the session goes on
}

TEST_F(SessionRoutes, ControllableWhileTheAccountsOwnMeetingRuns)
{
    std::string wang = rest.signIn("wangfang", "Fenwa#2024");
    std::string lena = rest.signIn("lena.berg", "Fenwa#2024");
    // Expects status 200 for any number it is given: a meeting that cannot be controlled is a
    // normal answer with false, not an error.
    auto controllable = [&](const std::string& token, const std::string& number) {
        auto answer = rest.get("ongoingmeetings/controllable?numericId=" + number + "&token=" + token);
        EXPECT_EQ(answer.status, 200) << number;
        return answer.body.value("controllable", false);
    };
    int64_t own = emu.state().meeting(7001)->numericId; // wangfang's, running
    int64_t lenas = emu.state().meeting(7008)->numericId; // Lena's, running, inviting wangfang
    EXPECT_TRUE(controllable(wang, std::to_string(own)));
    // Being invited to a running meeting is not enough; the meeting has to belong to the account.
    EXPECT_FALSE(controllable(wang, std::to_string(lenas)));
    EXPECT_TRUE(controllable(lena, std::to_string(lenas)));
    EXPECT_FALSE(controllable(wang, "8201234")); // not running
    EXPECT_FALSE(controllable(wang, "9999999"));
    // Leaving out the number altogether is a malformed request, unlike an unknown number, which
    // answers false.
    EXPECT_EQ(rest.get("ongoingmeetings/controllable?token=" + wang).status, 400);

    Capabilities off;
    off.enableConfCtrlInCall = false;
    emu.state().setCapabilities(off);
    // The same account and meeting gave true above, so the switched-off capability alone makes the
    // difference.
    EXPECT_FALSE(controllable(wang, std::to_string(own)));
}

TEST_F(SessionRoutes, PushAndFeedbackAreKept)
{
    std::string token = rest.signIn("wangfang", "Fenwa#2024");
    json push = { { "receiverUserId", "1002" }, { "videoCall", "true" }, { "launchTime", "1700000000000" },
        { "useVoipToken", "true" } };
    EXPECT_EQ(rest.post("pushService?token=" + token, push).status, 200);
    // An unknown receiver is refused with 4004 and must not be recorded; the single stored push is
    // still the one for 1002.
    push["receiverUserId"] = "424242";
    EXPECT_EQ(rest.post("pushService?token=" + token, push).code(), 4004);
    ASSERT_EQ(emu.state().pushes().size(), 1u);
    EXPECT_EQ(emu.state().pushes()[0].body["receiverUserId"], "1002");

    json feedback = { { "userId", "1001" }, { "userName", "wangfang" }, { "appType", "iPhone" }, { "appVersion", "1" },
        { "content", "声音有回声" }, { "createTime", "1700000000000" } };
    // The leading "/" keeps Rest from prefixing its v2.0 base, since this route lives under v1.0.
    // It answers 201, where the push route answers 200.
    auto answer = rest.post("/api/rest/v1.0/feedbacks?token=" + token, feedback);
    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.body["result"], "ok");
    ASSERT_EQ(emu.state().feedbacks().size(), 1u);
    // The body must be kept unaltered, including its non-ASCII text.
    EXPECT_EQ(emu.state().feedbacks()[0].body, feedback);
}

} // namespace
