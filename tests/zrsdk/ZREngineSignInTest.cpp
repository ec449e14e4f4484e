/*
 * Runs the engine's sign-in, password change and avatar download against an emulated server,
 * checking both the requests that arrive and the events the delegate gets. A test scripts the
 * reply for a method and path, starts a call on the engine, then pumps until the recorder holds an
 * event, since the engine answers later on its own thread. Trust settings and scripted replies
 * must be in place before the call that depends on them. A test that goes on to a second step puts
 * in a new recorder first, so that its assertions read the events of that step alone.
 */
#include "support/EmulatorFixture.h"
#include "zrsdk/EngineRecorder.h"

#include "platform/foundation/TrustStore.h"
#include "zrsdk/ZREngineObj.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using emulator::ScriptedReply;
using fenwa::test::EngineRecorder;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

constexpr const char* kLoginPath = "/api/rest/v2.0/login";

class EngineSignInTest : public fenwa::test::EmulatorFixture {
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        engine = std::make_shared<ZREngineObj>();
        // The recorder takes a raw pointer to the engine, so the engine must exist first, and a
        // test that replaces the engine must replace the recorder too.
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
    }
    void TearDown() override
    {
        // The engine goes first, in the reverse order of SetUp, so that it is not still at work
        // while the base fixture takes down its own parts.
        engine.reset();
        EmulatorFixture::TearDown();
    }

    static std::string answer(const json& extra = json::object())
    {
        json body = {
            { "token", "tok-1001" },
            { "profile",
                { { "id", 1001 }, { "name", "wangfang" }, { "displayName", "Wang Fang" },
                    { "imageURL", "/img/1001.jpg" }, { "sipUserName", "1001" } } },
            { "terminalProfile", { { "appServerType", "KSV" }, { "urlSuffixForMobile", "/mobile/#/" } } },
        };
        // update() works on whole top-level keys: passwordChangeRequired is added beside the
        // others, but a "profile" given in extra would replace all five profile fields instead of
        // merging with them.
        body.update(extra);
        return body.dump();
    }

    // Signs in and waits for the first event and what it starts at once.
    EngineRecorder::Event signIn(const std::string& host, int32_t port, const std::string& password = "Fenwa#2024")
    {
        // avlogin expects the password already encrypted, so callers of this helper pass plain
        // text and it is converted here.
        engine->avlogin(host, port, "wangfang", engine->encryptPassword(password));
        // This wait needs a recorder without events. With a used one it would return at once, and
        // front() below would hand back the event of an earlier step.
        EXPECT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
        EXPECT_TRUE(engine->settle()); // what the answer starts at once (registration) too
        auto events = recorder->events();
        // The helper returns a value, so it cannot use ASSERT macros. After a timeout the failure
        // is recorded and the caller gets an empty event, which then fails its check of the name.
        return events.empty() ? EngineRecorder::Event {} : events.front();
    }

    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<EngineRecorder> recorder;
};

TEST_F(EngineSignInTest, ASignInTheServerAcceptsGivesTheUserOnTheEngineThreadThenRegisters)
{
    server->script("PUT", kLoginPath, { 200, answer({ { "passwordChangeRequired", true } }) });
    auto first = signIn("127.0.0.1", server->port());
    ASSERT_EQ(first.name, "onLoginSucceed");
    // Delegate calls arrive on the engine's thread, so a delegate that touches the screen has to
    // move to the main thread itself.
    EXPECT_TRUE(first.onEngineThread);
    EXPECT_FALSE(first.onMainThread);

    auto user = recorder->lastUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->userId(), 1001);
    EXPECT_EQ(user->token(), "tok-1001");
    EXPECT_TRUE(user->passwordChangeRequired());
    EXPECT_EQ(user->username(), "wangfang");
    EXPECT_EQ(user->displayName(), "Wang Fang");
    EXPECT_EQ(user->appServerType(), "KSV");
    auto held = engine->getUserInfo();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->token(), "tok-1001");

    auto requests = server->requests(kLoginPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // Comparing parsed JSON makes the order of keys irrelevant. The password matches only because
    // encryptPassword gives the same output for the same input.
    EXPECT_EQ(json::parse(requests[0].body),
        (json {
            { "account", "wangfang" }, { "password", engine->encryptPassword("Fenwa#2024") }, { "language", "en" } }));

    // The engine then registers with the SIP server by itself.
    ASSERT_TRUE(engine->settle());
    // The first settle finishes what is due already. Moving the clock on by half a second lets the
    // delayed part of the registration fall due, and the second settle delivers it.
    advance(0.5);
    ASSERT_TRUE(engine->settle());
    EXPECT_EQ(recorder->names(),
        (std::vector<std::string> { "onLoginSucceed", "onRegisterInfo", "onRegisterInfo", "onSIPRegister" }));
    // Index 2 is the second onRegisterInfo, after the sign-in at 0 and the first report at 1; this
    // is the one that must carry the success state.
    EXPECT_EQ(recorder->events()[2].detail["state"], ZRRegisterInfo::kStateSucceeded);
    EXPECT_EQ(recorder->events()[2].detail["externalServer"], "127.0.0.1");

    // Nothing is pumped between these two lines: the held user has to be gone as soon as avlogout
    // returns.
    engine->avlogout();
    EXPECT_EQ(engine->getUserInfo(), nullptr);
}

TEST_F(EngineSignInTest, TheServerCanBeNamedWithItsPortOrByName)
{
    std::string port = std::to_string(server->port());
    // The first case carries the port in the host text and passes 0 as the argument. The last
    // names port 1 in the text but passes the real port, so it succeeds only if a non-zero
    // argument wins over the text.
    for (auto [host, portArgument] : std::vector<std::pair<std::string, int32_t>> {
             { "127.0.0.1:" + port, 0 }, { "localhost", server->port() }, { "127.0.0.1:1", server->port() } }) {
        SCOPED_TRACE(host);
        server->script("PUT", kLoginPath, { 200, answer() });
        // A new engine for each address keeps the sign-in of the round before from affecting this
        // one.
        engine = std::make_shared<ZREngineObj>();
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
        EXPECT_EQ(signIn(host, portArgument).name, "onLoginSucceed");
    }
}

TEST_F(EngineSignInTest, EachWayASignInFailsIsReportedAsAnError)
{
    // An empty msg means that the text of the error is not checked for that case, only its code.
    struct Case {
        const char* name;
        ScriptedReply reply;
        int32_t code;
        std::string msg;
    };
    // The code comes from errorCode when the body has one, as a number or as text ("2010" gives
    // 2010), and otherwise from the HTTP status, so a bare 500 gives 500 and "HTTP 500". A 200
    // whose body cannot serve as a sign-in gives kBadAnswer. The last body is 2 << 20 = 2,097,152
    // spaces: it is no JSON either, but the size limit strikes first, hence kNetworkError.
    std::vector<Case> cases {
        { "refused with the server's code", { 401, R"({"errorCode":2001,"errorInfo":"Wrong account or password."})" },
            2001, "Wrong account or password." },
        { "code as text", { 400, R"({"errorCode":"2010","errorInfo":"Account locked."})" }, 2010, "Account locked." },
        { "failed without a body", { 500, "" }, 500, "HTTP 500" },
        { "a redirect is not followed",
            { 302, "", "text/plain", 0ms, false, { { "Location", "https://example.org/" } } }, 302, "HTTP 302" },
        { "no account in the answer", { 200, R"({"token":"t"})" }, ZREngineObj::kBadAnswer, "" },
        { "no token in the answer", { 200, R"({"profile":{"id":1001}})" }, ZREngineObj::kBadAnswer, "" },
        { "not JSON", { 200, "<html>", "text/html" }, ZREngineObj::kBadAnswer, "" },
        { "an answer too large", { 200, std::string(2 << 20, ' ') }, ZREngineObj::kNetworkError,
            "The server cannot be reached: the answer is too large" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->script("PUT", kLoginPath, c.reply);
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
        auto event = signIn("127.0.0.1", server->port());
        EXPECT_EQ(event.name, "onError");
        EXPECT_EQ(event.detail["code"], c.code);
        if (!c.msg.empty()) {
            EXPECT_EQ(event.detail["msg"], c.msg);
        }
        EXPECT_TRUE(event.onEngineThread);
        // A failed sign-in must leave no user behind, or later calls would act for an account that
        // never got in.
        EXPECT_EQ(engine->getUserInfo(), nullptr);
    }
}

TEST_F(EngineSignInTest, AServerSlowerThanTheRequestTimeoutIsAnError)
{
    // This is a copy: the shorter timeout counts only once setSimulation hands it back, and the
    // other settings stay as they were.
    auto simulation = engine->simulation();
    simulation.requestTimeout = 0.3;
    engine->setSimulation(simulation);
    // The reply would be a good one, but it is held for 3 s, ten times the 0.3 s the engine waits,
    // so only the timeout can make this fail.
    server->script("PUT", kLoginPath, { 200, answer(), "application/json", 3s });
    auto event = signIn("127.0.0.1", server->port());
    EXPECT_EQ(event.name, "onError");
    EXPECT_EQ(event.detail["code"], ZREngineObj::kNetworkError);
    EXPECT_EQ(event.detail["msg"], "The server cannot be reached: no answer in time");
}

TEST_F(EngineSignInTest, AServerWhoseCertificateFailsValidationIsNeverAsked)
{
    struct Case {
        emulator::ServerCertificate certificate;
        std::string reason;
    };
    for (auto& c : std::vector<Case> { { emulator::ServerCertificate::SelfSigned, "is not trusted" },
             { emulator::ServerCertificate::OtherHost, "does not name the server" } }) {
        SCOPED_TRACE(c.reason);
        emulator::Options options;
        options.certificate = c.certificate;
        emulator::Emulator untrusted(options);
        untrusted.start();
        // With this emulator's authority installed, the OtherHost case can fail on the name alone
        // and not on an unknown issuer.
        foundation::TrustStore::setCAFile(untrusted.caFile());
        // An accepting reply is scripted so that a sign-in which got past the certificate check
        // would show up as a success.
        untrusted.script("PUT", kLoginPath, { 200, answer() });
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);

        auto event = signIn("127.0.0.1", untrusted.port());
        EXPECT_EQ(event.name, "onError");
        EXPECT_EQ(event.detail["code"], ZREngineObj::kNetworkError);
        EXPECT_NE(event.detail["msg"].get<std::string>().find(c.reason), std::string::npos) << event.detail;
        // The message gives the reason but must not reveal the server's address.
        EXPECT_EQ(event.detail["msg"].get<std::string>().find("127.0.0.1"), std::string::npos);
        // The refusal comes before any request is sent, so the account and password never reach a
        // server that failed validation.
        EXPECT_TRUE(untrusted.requests().empty());
    }
    // Nor when no CA is set: the system's store does not know the emulator's.
    foundation::TrustStore::setCAFile("");
    // This is the server that accepts sign-ins in the other tests; only the trust setting differs.
    server->script("PUT", kLoginPath, { 200, answer() });
    recorder = std::make_shared<EngineRecorder>(engine.get());
    engine->setAVDelegate(recorder);
    EXPECT_EQ(signIn("127.0.0.1", server->port()).detail["code"], ZREngineObj::kNetworkError);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(EngineSignInTest, APasswordChangeTheServerAcceptsSignsInAgainWithTheNewPassword)
{
    server->script("PUT", kLoginPath, { 200, answer() });
    ASSERT_EQ(signIn("127.0.0.1", server->port()).name, "onLoginSucceed");
    server->script("PUT", "/api/rest/v2.0/user/1001/password", { 200, R"({"result":"ok"})" });
    // Dropping the first sign-in's request lets the indexes below start at the password change.
    server->clearRequests();
    recorder = std::make_shared<EngineRecorder>(engine.get());
    engine->setAVDelegate(recorder);

    std::string oldPassword = engine->encryptPassword("Fenwa#2024");
    std::string newPassword = engine->encryptPassword("New#2025");
    engine->changePassword(oldPassword, newPassword);
    ASSERT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
    EXPECT_EQ(recorder->names().front(), "onLoginSucceed");
    ASSERT_TRUE(engine->settle()); // the registration the new sign-in starts at once

    auto requests = server->requests();
    // The order matters: first the change, under the user id and token of the current session,
    // then a sign-in with the new password. The login reply scripted at the start serves that
    // second sign-in as well.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/rest/v2.0/user/1001/password");
    EXPECT_EQ(requests[0].queryValue("token"), "tok-1001");
    EXPECT_EQ(requests[0].queryValue("type"), "changePassword");
    // Both passwords go out exactly as given to changePassword, which does not encrypt them again.
    EXPECT_EQ(json::parse(requests[0].body), (json { { "newPassword", newPassword }, { "password", oldPassword } }));
    EXPECT_EQ(json::parse(requests[1].body)["password"], newPassword);

    // A refusal is an error, and no sign-in follows.
    server->script("PUT", "/api/rest/v2.0/user/1001/password",
        { 400, R"({"errorCode":2030,"errorInfo":"The old password is wrong."})" });
    server->clearRequests();
    recorder = std::make_shared<EngineRecorder>(engine.get());
    engine->setAVDelegate(recorder);
    engine->changePassword(oldPassword, newPassword);
    ASSERT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
    // The error event alone proves nothing about what comes after it. Background work and the
    // engine are drained first, so that a sign-in started by mistake would be counted below.
    ASSERT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }));
    ASSERT_TRUE(engine->settle());
    EXPECT_EQ(recorder->names(), std::vector<std::string> { "onError" });
    EXPECT_EQ(recorder->events()[0].detail["code"], 2030);
    EXPECT_EQ(server->requests().size(), 1u);
}

TEST_F(EngineSignInTest, TheAvatarIsFetchedIntoTheGivenFile)
{
    server->script("PUT", kLoginPath, { 200, answer() });
    // The sign-in has to come first, because its profile supplies the imageURL that the download
    // asks for.
    ASSERT_EQ(signIn("127.0.0.1", server->port()).name, "onLoginSucceed");
    // The length is given because the data is binary: 4 bytes, a space and 7 letters make 12. The
    // space also ends the last hex escape.
    server->script("GET", "/img/1001.jpg", { 200, std::string("\xff\xd8\xff\xe0 picture", 12), "image/jpeg" });
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("zrsdk-avatar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto path = (folder / "user_icon.jpg").string();

    recorder = std::make_shared<EngineRecorder>(engine.get());
    engine->setAVDelegate(recorder);
    engine->downloadUserImage(path);
    ASSERT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
    EXPECT_EQ(recorder->names(), std::vector<std::string> { "onDownloadUserImageComplete" });
    EXPECT_EQ(recorder->events()[0].detail, path);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), std::string("\xff\xd8\xff\xe0 picture", 12));

    // A failed fetch reports completion and leaves the file as it was.
    server->script("GET", "/img/1001.jpg", { 404, "" });
    recorder = std::make_shared<EngineRecorder>(engine.get());
    engine->setAVDelegate(recorder);
    engine->downloadUserImage(path);
    ASSERT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
    // The 404 has an empty body, so a file written from it would have 0 bytes instead of the
    // picture's 12.
    EXPECT_EQ(std::filesystem::file_size(path), 12u);
    std::filesystem::remove_all(folder);
}

TEST_F(EngineSignInTest, TheGivenRootCertificateIsTheOnlyOneTrusted)
{
    // The client's own trust setting is the system's store, which does not know the
    // emulator's authority: only the engine's own setting lets the sign-in through.
    foundation::TrustStore::setCAFile("");
    engine->setRootCA(server->caFile());
    server->script("PUT", kLoginPath, { 200, answer() });
    EXPECT_EQ(signIn("127.0.0.1", server->port()).name, "onLoginSucceed");
}

TEST_F(EngineSignInTest, NoRootCertificateRefusesTheConnectionInsteadOfTrustingAnyPeer)
{
    // The other tests sign in under the fixture's own trust setting, so a refusal here shows that
    // the engine does not fall back on it once setRootCA has been called.
    engine->setRootCA("");
    server->script("PUT", kLoginPath, { 200, answer() });
    auto event = signIn("127.0.0.1", server->port());
    EXPECT_EQ(event.name, "onError");
    EXPECT_EQ(event.detail["code"], ZREngineObj::kNetworkError);
    EXPECT_TRUE(server->requests().empty());
}

} // namespace
