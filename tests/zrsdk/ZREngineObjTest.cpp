/*
 * Drives ZREngineObj through its public calls and checks what reaches a delegate, the call log,
 * the statistics and the files on disk. A test dials, signs in or scripts events, then moves the
 * manual clock and settles the engine, so that whatever fell due has been delivered before it
 * looks. Sign-in over a real loopback socket does not follow that clock, so those tests pump until
 * the answer is there. Tests that loop over cases replace the engine and its recorder for each
 * one, so no event or log entry carries over.
 */
#include "support/RuntimeFixture.h"
#include "zrsdk/EngineRecorder.h"

#include "platform/foundation/Semaphore.h"
#include "zrsdk/ZREngineObj.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using fenwa::test::EngineRecorder;
using nlohmann::json;

namespace {

// Gives each test a fresh engine with a recorder as its delegate, on top of the runtime fixture,
// whose clock the tests move by hand.
class EngineTest : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine = std::make_shared<ZREngineObj>();
        recorder = std::make_shared<EngineRecorder>(engine.get());
        // The engine does not keep its delegate alive, so the recorder member has to hold it for
        // as long as events are wanted.
        engine->setAVDelegate(recorder);
    }
    void TearDown() override
    {
        // Released while the runtime set up beneath it still stands, and before the folder it may
        // have written to is removed.
        engine.reset();
        RuntimeFixture::TearDown();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    // Moves the manual clock and lets the engine deliver what fell due.
    void advanceEngine(double seconds)
    {
        advance(seconds);
        // Settling after the clock has moved delivers the events that have just become due. A
        // failed ASSERT leaves only this helper, so the calling test still goes on to its next
        // line.
        ASSERT_TRUE(engine->settle());
    }

    // Made on first use and the same for the rest of the test, so a second engine can be pointed
    // at the files of the first. TearDown removes it.
    const std::filesystem::path& tempFolder()
    {
        if (folder.empty()) {
            folder = std::filesystem::temp_directory_path()
                / ("zrsdk-test-" + std::to_string(::getpid()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
            // Process ids are reused, so a folder of the same name may remain from a run that
            // broke off; its files would be read as kept configuration.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
        }
        return folder;
    }

    // A file that cannot be opened gives an empty string, so a search for something that must be
    // absent proves nothing unless another search finds something.
    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<EngineRecorder> recorder;
    std::filesystem::path folder;
};

// A loopback port with nothing listening on it.
int closedPort()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The port stays zero from the initialisation above, which lets the system choose a free one
    // at bind.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Reads back the port that was chosen. The socket is never put into listening and is closed
    // before the return, so a connection to that port is refused.
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

TEST_F(EngineTest, OperationLogShowsEveryCallInOrderWithItsArguments)
{
    // Empties the record so that only the calls below are compared, whatever SetUp has done
    // before.
    engine->clearOperations();
    engine->enableWhiteBoard(false);
    engine->setLog(1, "/docs/Log", "zrsdk", 409600);
    engine->initialize("/docs", "config");
    engine->setBandwidth(2048);
    engine->setUserAgent("Fenwa", "42");
    // A plain getter is recorded as well, with an empty object for its arguments.
    EXPECT_TRUE(engine->micEnabled());
    engine->dialOut("8001*1234", true);
    // Called from another thread to show that the record covers calls from outside the test's
    // thread. The join comes before hangUp, which keeps the expected order definite.
    std::thread([&] { engine->enableCamera(false); }).join();
    engine->hangUp();

    std::vector<std::pair<std::string, json>> expected {
        { "enableWhiteBoard", { { "enabled", false } } },
        { "setLog", { { "level", 1 }, { "path", "/docs/Log" }, { "file", "zrsdk" }, { "size", 409600 } } },
        { "initialize", { { "path", "/docs" }, { "filename", "config" } } },
        { "setBandwidth", { { "kbps", 2048 } } },
        { "setUserAgent", { { "name", "Fenwa" }, { "version", "42" } } },
        { "micEnabled", json::object() },
        { "dialOut", { { "number", "8001*1234" }, { "video", true } } },
        { "enableCamera", { { "enabled", false } } },
        { "hangUp", json::object() },
    };
    auto operations = engine->operations();
    // Stops the test on a size mismatch, since the loop indexes both lists with one counter.
    ASSERT_EQ(operations.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(operations[i].name, expected[i].first) << i;
        EXPECT_EQ(operations[i].args, expected[i].second) << operations[i].name;
    }
}

TEST_F(EngineTest, ScriptedEventsArriveOnTheEngineThreadAtTheirTimeInTimeOrder)
{
    // Delays add up along one chain: connected at 0.5 s, quality at 1.0 s, end at 2.0 s. Each call
    // of script() starts counting from now again, so the mute comes at 0.7 s and the warning at
    // once.
    engine->script()
        .after(0.5)
        .onCallConnected(ZRCallInfo::make("8001"))
        .after(0.5)
        .onNetworkQuality(3.5f)
        .after(1.0)
        .onCallEnd(ZRCallInfo::make("8001", "", false, ZRError::make(0, "")));
    engine->script().after(0.7).onMicMutedShow(1); // falls between the first script's steps
    engine->script().onWarn(5, "unmute not allowed");

    ASSERT_TRUE(engine->settle());
    EXPECT_EQ(recorder->names(), std::vector<std::string> { "onWarn" });
    // Just short of 0.5 s, so only the warning has come; the next hundredth brings the connection.
    // The 0.3 s after that leads to 0.8 s, past the mute but before the quality report.
    advanceEngine(0.49);
    EXPECT_EQ(recorder->count(), 1u);
    advanceEngine(0.01);
    EXPECT_EQ(recorder->names(), (std::vector<std::string> { "onWarn", "onCallConnected" }));
    advanceEngine(0.3);
    EXPECT_EQ(recorder->names().back(), "onMicMutedShow");
    advanceEngine(5);
    EXPECT_EQ(recorder->names(),
        (std::vector<std::string> { "onWarn", "onCallConnected", "onMicMutedShow", "onNetworkQuality", "onCallEnd" }));
    for (auto& event : recorder->events()) {
        EXPECT_TRUE(event.onEngineThread) << event.name;
        EXPECT_FALSE(event.onMainThread) << event.name;
    }
}

TEST_F(EngineTest, EventsForADelegateThatIsGoneAreDroppedWhileTheEngineKeepsItsState)
{
    // This was the last owner, so the recorder is destroyed and the engine has nobody to tell. The
    // user must still be stored, as getUserInfo shows below.
    recorder.reset();
    auto user = std::make_shared<ZRUserInfo>();
    user->setUserId(7);
    user->setToken("t-7");
    engine->script().onLoginSucceed(user).onError(1101, "signed in elsewhere");
    ASSERT_TRUE(engine->settle());
    ASSERT_NE(engine->getUserInfo(), nullptr);
    EXPECT_EQ(engine->getUserInfo()->userId(), 7);

    // A delegate of one protocol hears that protocol's events and the common ones only.
    class AccountOnly : public ZREngineDelegate {
    public:
        // Atomic because the callbacks run on the engine thread while the test reads the counts.
        std::atomic<int> logins { 0 }, errors { 0 };
        void onLoginSucceed(const std::shared_ptr<ZRUserInfo>&) override { ++logins; }
        void onError(const std::shared_ptr<ZRError>&) override { ++errors; }
    };
    auto account = std::make_shared<AccountOnly>();
    engine->setAVDelegate(account);
    engine->script().onCallIncoming(ZRCallInfo::make("9")).onLoginSucceed(user).onError(1, "x");
    ASSERT_TRUE(engine->settle());
    // One of each: the incoming call belongs to the other protocol, and the sign-in and error
    // scripted before this delegate was set are not delivered again.
    EXPECT_EQ(account->logins.load(), 1);
    EXPECT_EQ(account->errors.load(), 1);
}

TEST_F(EngineTest, ADialledCallConnectsAfterTheDelayReportsStatisticsAndIsLoggedWhenHungUp)
{
    engine->enableSecure(true);
    engine->enableHD(true);
    engine->dialOut("8001*1234@example.org", true);
    // The call connects one second after dialling by default. At 0.9 s there is neither an event
    // nor a statistic, and the next 0.1 s brings both.
    advanceEngine(0.9);
    EXPECT_EQ(recorder->count(), 0u);
    EXPECT_TRUE(engine->getStats().empty());
    advanceEngine(0.1);
    ASSERT_EQ(recorder->names(), std::vector<std::string> { "onCallConnected" });
    // The dialled address is split at the star and the at sign: 8001 is the number, 1234 the
    // password, and the domain is not reported. There is no err key, as nothing failed.
    EXPECT_EQ(recorder->events()[0].detail,
        (json { { "number", "8001" }, { "password", "1234" }, { "isAudioOnly", false } }));

    auto stats = engine->getStats();
    ASSERT_EQ(stats.size(), 4u); // audio and video, each sent and received
    // Audio entries come first, so index 2 is the first video entry. Its size is checked with HD
    // switched on before dialling, as encryption is with enableSecure.
    EXPECT_EQ(stats[2]->type(), ZRStatisticsEntry::kVideo);
    EXPECT_EQ(stats[2]->resolution(), (ZRResolution { 1280, 720 }));
    EXPECT_TRUE(stats[0]->is_encrypted());

    // Counts from the connection, so it becomes the logged duration of 65 s.
    advanceEngine(65);
    engine->hangUp();
    engine->hangUp(); // a second hang-up has nothing left to end
    ASSERT_TRUE(engine->settle());
    ASSERT_EQ(recorder->names(), (std::vector<std::string> { "onCallConnected", "onCallEnd" }));
    EXPECT_EQ(recorder->events()[1].detail["err"], (json { { "code", 0 }, { "msg", "" } }));
    EXPECT_TRUE(engine->getStats().empty());

    auto log = engine->getCallLog();
    ASSERT_EQ(log.size(), 1u);
    // The log keeps the domain, unlike the connected event, and leaves out the password.
    EXPECT_EQ(log[0]->peer(), "8001@example.org");
    EXPECT_EQ(log[0]->status(), ZRCallLogEntry::kConnected);
    EXPECT_EQ(log[0]->dir(), ZRCallLogEntry::kOutgoing);
    EXPECT_EQ(log[0]->duration(), 65);
    // The start is the moment of dialling: 1 s until the connection and 65 s of talk put it 66 s
    // before the present wall time. Settling does not move the clock.
    EXPECT_EQ(log[0]->startTime(), static_cast<uint64_t>(clock->wallMillis() / 1000 - 66));
    ASSERT_TRUE(log[0]->id().has_value());
    engine->removeCallLog(*log[0]->id());
    EXPECT_TRUE(engine->getCallLog().empty());
}

TEST_F(EngineTest, EachWayACallEndsIsLoggedAsIt)
{
    struct Case {
        const char* name;
        // Drives a fresh engine through one kind of ending. What it leaves scheduled is delivered
        // by the 60 s that the loop lets pass afterwards.
        std::function<void(ZREngineObj&)> act;
        std::vector<std::string> events;
        int32_t status;
        int32_t dir;
        bool audioOnly;
    };
    // Two of the lambdas capture this by reference, so it has to stay in scope until the loop is
    // done.
    auto end = ZRCallInfo::make("5005", "", false, ZRError::make(0, ""));
    std::vector<Case> cases {
        { "cancelled while dialling", [](ZREngineObj& e) { e.dialOut("5005", false), e.hangUp(); }, { "onCallEnd" },
            ZRCallLogEntry::kNotConnected, ZRCallLogEntry::kOutgoing, true },
        { "refused while ringing",
            [](ZREngineObj& e) {
                e.script().onCallIncoming(ZRCallInfo::make("5005"));
                // The incoming call has to be delivered first, or hangUp would find no call to
                // refuse.
                e.settle();
                e.hangUp();
            },
            { "onCallIncoming", "onCallEnd" }, ZRCallLogEntry::kNotConnected, ZRCallLogEntry::kIncoming, false },
        { "missed",
            [&](ZREngineObj& e) { e.script().onCallIncoming(ZRCallInfo::make("5005")).after(30).onCallEnd(end); },
            { "onCallIncoming", "onCallEnd" }, ZRCallLogEntry::kMissed, ZRCallLogEntry::kIncoming, false },
        { "answered without video",
            [&](ZREngineObj& e) {
                e.script().onCallIncoming(ZRCallInfo::make("5005"));
                e.settle();
                // Accepting without video is what makes this call audio only; the incoming call
                // itself was not marked so. It needs the settle before it, as there must be a
                // ringing call to accept.
                e.acceptCall(false);
                e.script().after(5).onCallEnd(end);
            },
            { "onCallIncoming", "onCallConnected", "onCallEnd" }, ZRCallLogEntry::kConnected, ZRCallLogEntry::kIncoming,
            true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is replaced before the recorder, because the new recorder takes its pointer
        // and the old engine should go before the recorder that was listening to it.
        engine = std::make_shared<ZREngineObj>();
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
        c.act(*engine);
        // Longer than the 30 s of ringing in the missed case and the 5 s of talk in the answered
        // one.
        advanceEngine(60);
        EXPECT_EQ(recorder->names(), c.events);
        auto log = engine->getCallLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0]->status(), c.status);
        EXPECT_EQ(log[0]->dir(), c.dir);
        EXPECT_EQ(log[0]->isAudioOnly(), c.audioOnly);
    }
}

TEST_F(EngineTest, AFarEndThatDoesNotAnswerOrHangsUpLaterEndsTheCallByItself)
{
    struct Case {
        const char* name;
        // Unset means that the far end answers; otherwise it is the code that the end of the call
        // reports.
        std::optional<int32_t> dialFailure;
        // Unset means that an answered call is never ended by the far end.
        std::optional<double> endDelay;
        std::vector<std::string> events;
        // Minus one marks the case in which the call stays up, so there is no end and no log entry
        // to compare.
        int32_t code;
        int32_t status;
        // Seconds since the connection, with a started second counted in full: 0.4 gives 1, 2.5
        // gives 3, and exactly 10 stays 10.
        int64_t duration;
    };
    const Case cases[] = {
        { "not available", 4203, std::nullopt, { "onCallEnd" }, 4203, ZRCallLogEntry::kNotConnected, 0 },
        { "no answer", 100, 10.0, { "onCallEnd" }, 100, ZRCallLogEntry::kNotConnected, 0 },
        { "hangs up after 10 s", std::nullopt, 10.0, { "onCallConnected", "onCallEnd" }, 0,
            ZRCallLogEntry::kConnected, 10 },
        // Not a cancelled call: a started second counts.
        { "hangs up within a second", std::nullopt, 0.4, { "onCallConnected", "onCallEnd" }, 0,
            ZRCallLogEntry::kConnected, 1 },
        { "hangs up after 2.5 s", std::nullopt, 2.5, { "onCallConnected", "onCallEnd" }, 0,
            ZRCallLogEntry::kConnected, 3 },
        { "stays", std::nullopt, std::nullopt, { "onCallConnected" }, -1, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine = std::make_shared<ZREngineObj>();
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
        ZRSimulation simulation;
        simulation.dialFailure = c.dialFailure;
        simulation.endDelay = c.endDelay;
        engine->setSimulation(simulation);
        engine->dialOut("5005", true);
        // Lets the call connect first, so that the steps below count from the connection.
        advanceEngine(1);
        // Twenty steps of 0.5 s make 10 s, just enough for the longest end delay in the table.
        for (int step = 0; step < 20; ++step) // half seconds, so that the end comes on time
            advanceEngine(0.5);
        EXPECT_EQ(recorder->names(), c.events);
        if (c.code < 0) {
            EXPECT_TRUE(engine->getCallLog().empty());
            continue;
        }
        EXPECT_EQ(recorder->events().back().detail["err"]["code"], c.code);
        auto log = engine->getCallLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0]->status(), c.status);
        EXPECT_EQ(log[0]->duration(), c.duration);
    }
}

TEST_F(EngineTest, WithoutAConnectDelayACallWaitsForTheScriptAndASecondDialIsRefused)
{
    // Starts from the engine's present settings, so only the connect delay changes.
    auto simulation = engine->simulation();
    simulation.connectDelay.reset();
    engine->setSimulation(simulation);
    engine->dialOut("8001", false);
    advanceEngine(600);
    EXPECT_EQ(recorder->count(), 0u);

    // The first call has not connected after ten minutes but still counts as in progress, so this
    // dial is refused with an error and leaves the first call alone.
    engine->dialOut("8002", true);
    ASSERT_TRUE(engine->settle());
    ASSERT_EQ(recorder->names(), std::vector<std::string> { "onError" });
    EXPECT_EQ(recorder->events()[0].detail["code"], ZREngineObj::kCallInProgress);

    engine->script().onCallConnected(ZRCallInfo::make("8001", "", true));
    ASSERT_TRUE(engine->settle());
    // The third argument above marks the call as audio only, which leaves one entry sent and one
    // received.
    EXPECT_EQ(engine->getStats().size(), 2u); // audio only

    // Nothing to dial ends at once and leaves no log entry.
    engine->script().onCallEnd(ZRCallInfo::make("8001"));
    ASSERT_TRUE(engine->settle());
    // Nothing stands before the star, so the number is empty although a password is given.
    engine->dialOut("*1234", true);
    ASSERT_TRUE(engine->settle());
    auto events = recorder->events();
    EXPECT_EQ(events.back().name, "onCallEnd");
    EXPECT_EQ(events.back().detail["err"]["code"], ZREngineObj::kBadAddress);
    EXPECT_EQ(engine->getCallLog().size(), 1u); // the scripted call only
}

// Runs two registrations that succeed and one that fails for want of a user name. The protocol
// comes back as a number, 2 for tls and 0 for UDP, whichever case its letters have in the table.
TEST_F(EngineTest, RegistrationReportsProgressThenItsOutcomeAndSignOutClearsIt)
{
    struct Case {
        std::string username;
        std::string protocol;
        int32_t finalState;
        int32_t transport;
        bool registered;
    };
    for (const Case& c : std::vector<Case> {
             { "visitor-1", "tls", 1, 2, true }, { "visitor-2", "UDP", 1, 0, true }, { "", "tls", 2, 2, false } }) {
        SCOPED_TRACE(c.username + "/" + c.protocol);
        engine = std::make_shared<ZREngineObj>();
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
        engine->registerSIPServer("sip.example.org", "Guest", c.username, "", c.protocol);
        // Progress is reported without any time passing; the outcome follows half a second later.
        ASSERT_TRUE(engine->settle());
        ASSERT_EQ(recorder->names(), std::vector<std::string> { "onRegisterInfo" });
        EXPECT_EQ(recorder->events()[0].detail["state"], ZRRegisterInfo::kStateProgress);
        advanceEngine(0.5);
        auto events = recorder->events();
        // The progress report, then the final state, then onSIPRegister with the plain yes or no.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[1].detail["state"], c.finalState);
        EXPECT_EQ(events[1].detail["transProtocol"], c.transport);
        EXPECT_EQ(events[1].detail["externalServer"], "sip.example.org");
        EXPECT_EQ(events[2].name, "onSIPRegister");
        EXPECT_EQ(events[2].detail, c.registered);

        engine->avlogout();
        ASSERT_TRUE(engine->settle());
        events = recorder->events();
        if (c.registered) {
            // Signing out adds two events to the three before, the cleared state and onSIPRegister
            // with false. A registration that failed has nothing to clear and adds none.
            ASSERT_EQ(events.size(), 5u);
            EXPECT_EQ(events[3].detail["state"], ZRRegisterInfo::kStateCleared);
            EXPECT_EQ(events[4].detail, false);
        } else {
            EXPECT_EQ(events.size(), 3u);
        }
    }
}

TEST_F(EngineTest, SignOutDropsARegistrationStillUnderWay)
{
    engine->registerSIPServer("", "Guest", "visitor", "", "tls");
    engine->avlogout();
    // Well past the half second after which the outcome would have come.
    advanceEngine(5);
    // The progress report may be out already (then the sign-out clears it); the success
    // never comes.
    for (auto& event : recorder->events())
        EXPECT_FALSE(event.name == "onSIPRegister" && event.detail == true);
}

TEST_F(EngineTest, EncryptPasswordGivesTheLowerCaseHexSha1)
{
    // The last input holds a two-byte UTF-8 character: the digest is taken over the bytes as they
    // are given.
    std::vector<std::pair<std::string, std::string>> cases {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
        { "p\xc3\xa4ss", "b5af3570e138c0cfedc29ed84a6adae941dfd2ea" },
    };
    for (auto& [clear, encoded] : cases)
        EXPECT_EQ(engine->encryptPassword(clear), encoded) << clear;
}

TEST_F(EngineTest, ValidatePasswordAnswersZeroOnlyForAPasswordThePolicyAccepts)
{
    auto policy = engine->getPasswordPolicy();
    EXPECT_EQ(policy->minLength(), 4);
    EXPECT_EQ(policy->maxLength(), 16);
    EXPECT_EQ(policy->typeCount(), 0);
    // Both limits are inclusive: lengths 4 and 16 pass, while 3 and 17 are refused, each with its
    // own code.
    std::vector<std::pair<std::string, int32_t>> cases {
        { "abc", ZREngineObj::kPasswordTooShort },
        { "abcd", ZREngineObj::kPasswordValid },
        { "\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81", ZREngineObj::kPasswordValid }, // four characters
        { std::string(16, 'x'), ZREngineObj::kPasswordValid },
        { std::string(17, 'x'), ZREngineObj::kPasswordTooLong },
    };
    for (auto& [password, result] : cases)
        EXPECT_EQ(engine->validatePassword(password), result) << password;
}

TEST_F(EngineTest, SignInToAnAddressThatNamesNoServerReportsBadAddress)
{
    // Covers an empty host, a path, a user part, a space, ports that are too large or not numbers,
    // and an unclosed bracket. The port can be wrong in the host text as well as in the separate
    // argument.
    std::vector<std::pair<std::string, int32_t>> cases {
        { "", 0 },
        { "example.org/evil?x=", 0 },
        { "user@example.org", 0 },
        { "exa mple.org", 0 },
        { "example.org:99999", 0 },
        { "example.org:abc", 0 },
        { "example.org", 70000 },
        { "example.org", -1 },
        { "[::1", 0 },
    };
    for (auto& [host, port] : cases)
        engine->avlogin(host, port, "alice", engine->encryptPassword("pw"));
    ASSERT_TRUE(engine->settle());
    auto events = recorder->events();
    // Each sign-in gives exactly one error, so none is silently dropped and none reports twice.
    // Settling is enough, as these errors need no answer from the network.
    ASSERT_EQ(events.size(), cases.size());
    for (auto& e : events) {
        EXPECT_EQ(e.name, "onError");
        EXPECT_EQ(e.detail["code"], ZREngineObj::kBadAddress);
    }
}

TEST_F(EngineTest, SignInWithNoServerListeningReportsANetworkError)
{
    engine->avlogin("127.0.0.1", closedPort(), "alice", engine->encryptPassword("pw"));
    // The refused connection comes back in real time, which moving the manual clock would not
    // bring about, so the test pumps until something is recorded.
    ASSERT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
    auto events = recorder->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "onError");
    EXPECT_EQ(events[0].detail["code"], ZREngineObj::kNetworkError);
    EXPECT_TRUE(events[0].onEngineThread);
    EXPECT_EQ(engine->getUserInfo(), nullptr);
}

TEST_F(EngineTest, SignOutDropsTheAnswerOfASignInUnderWay)
{
    // Hold the engine thread so that the answer can only be looked at after the sign-out.
    foundation::Semaphore gate;
    // The engine thread stays in this step until the signal below. The limit on the wait keeps it
    // from blocking for good if the signal does not come.
    engine->script().run([&] { gate.wait(5); });
    engine->avlogin("127.0.0.1", closedPort(), "alice", "pw");
    engine->avlogout();
    // Once no work is pending on the global queues the connection attempt is over, and its result
    // can only be waiting behind the blocked step.
    ASSERT_TRUE(pumpUntil([] { return foundation::globalPendingCount() == 0; }));
    gate.signal();
    // Runs what queued up behind the gate. The sign-out came before the result is looked at, so
    // not even the network error may be reported.
    ASSERT_TRUE(engine->settle());
    EXPECT_EQ(recorder->count(), 0u);
}

TEST_F(EngineTest, TheEngineLogNamesOperationsAndEventsButNoSecret)
{
    auto dir = tempFolder() / "Log";
    engine->setLog(1, dir.string(), "zrsdk", 4096);
    engine->enableLog(true);
    engine->validatePassword("Sekr1t-Pa55");
    // The space in the host gives a bad address at once, so the log gets its onError without any
    // network.
    engine->avlogin("bad host", 0, "alice", engine->encryptPassword("Sekr1t-Pa55"));
    engine->registerSIPServer("", "Guest", "visitor", "sip-Sekr1t", "tls");
    engine->dialOut("8001*774411", false);
    engine->hangUp();
    // The error and the end of the call are logged as they are delivered, so the file is read only
    // after this.
    ASSERT_TRUE(engine->settle());
    std::string log = readFile(engine->logFilePath());
    for (const char* name : { "avlogin", "registerSIPServer", "dialOut", "onError", "onCallEnd" })
        EXPECT_NE(log.find(name), std::string::npos) << name;
    std::string encoded = engine->encryptPassword("Sekr1t-Pa55");
    // The first text is common to the account password and the SIP password, the second is the
    // encoded form handed to avlogin, and the last is the call password dialled after the star.
    for (const std::string& secret : { std::string("Sekr1t"), encoded, std::string("774411") })
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;

    // Past its size the log moves aside and a fresh one begins.
    for (int i = 0; i < 200; ++i)
        engine->micEnabled();
    // Two hundred recorded calls write more than the 4096 bytes set above, so at least one
    // changeover must have happened. The current file stays within the limit.
    EXPECT_TRUE(std::filesystem::exists(dir / "zrsdk.log.1"));
    EXPECT_LE(std::filesystem::file_size(dir / "zrsdk.log"), 4096u);
}

TEST_F(EngineTest, TheChosenCameraIsKeptInTheConfigurationFile)
{
    engine->initialize(tempFolder().string(), "config");
    EXPECT_EQ(engine->getDevice(ZRDevice::kCamera)->name(), "in_video:0");
    engine->switchCamera();
    EXPECT_EQ(engine->getDevice(ZRDevice::kCamera)->name(), "in_video:1");
    // An unknown device type gives null instead of a default device.
    EXPECT_EQ(engine->getDevice(9), nullptr);

    // The first engine is still alive here, so the choice must have been written when the camera
    // was switched and not when the engine is destroyed. Until it is initialized, the second
    // engine shows the default.
    auto next = std::make_shared<ZREngineObj>();
    EXPECT_EQ(next->getDevice(ZRDevice::kCamera)->name(), "in_video:0");
    next->initialize(tempFolder().string(), "config");
    EXPECT_EQ(next->getDevice(ZRDevice::kCamera)->name(), "in_video:1");
}

TEST_F(EngineTest, TheCallLogIsKeptInTheConfigurationFile)
{
    engine->initialize(tempFolder().string(), "config");
    // Derives the other fields from the status: a missed call is incoming and audio only, the
    // others are outgoing with video, and only a connected one has a duration.
    auto entry = [](int64_t id, const char* peer, int32_t status) {
        auto made = std::make_shared<ZRCallLogEntry>();
        made->setId(id);
        made->setPeer(peer);
        made->setDisplayName(std::string("name of ") + peer);
        made->setStartTime(1'714'987'800);
        made->setDuration(status == ZRCallLogEntry::kConnected ? 65 : 0);
        made->setStatus(status);
        made->setDir(status == ZRCallLogEntry::kMissed ? ZRCallLogEntry::kIncoming : ZRCallLogEntry::kOutgoing);
        made->setIsAudioOnly(status == ZRCallLogEntry::kMissed);
        return made;
    };
    engine->setCallLog({ entry(7, "8003", ZRCallLogEntry::kMissed), entry(5, "8002", ZRCallLogEntry::kConnected),
        entry(2, "8001", ZRCallLogEntry::kNotConnected) });
    // Takes out the middle entry, which leaves 7 and 2 and shows that a removal reaches the file
    // too.
    engine->removeCallLog(5);
    // A call that ends takes the next id, and its entry is kept too.
    engine->dialOut("8004", true);
    // The default delay passes, so the call is logged as connected. Its id is 8, one above the
    // highest kept id of 7.
    advanceEngine(1);
    engine->hangUp();
    ASSERT_TRUE(engine->settle());

    auto next = std::make_shared<ZREngineObj>();
    next->initialize(tempFolder().string(), "config");
    auto log = next->getCallLog();
    // Newest first: 8 from the call just ended, then 7 and 2 from the list that was set.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0]->id(), 8);
    // Looks for 8004 at position 0 only, so the peer may go on with a domain but must begin with
    // the number.
    EXPECT_EQ(log[0]->peer().rfind("8004", 0), 0u);
    EXPECT_EQ(log[0]->status(), ZRCallLogEntry::kConnected);
    EXPECT_EQ(log[1]->id(), 7);
    EXPECT_EQ(log[1]->peer(), "8003");
    EXPECT_EQ(log[1]->displayName(), "name of 8003");
    EXPECT_EQ(log[1]->startTime(), 1'714'987'800u);
    EXPECT_EQ(log[1]->duration(), 0);
    EXPECT_EQ(log[1]->status(), ZRCallLogEntry::kMissed);
    EXPECT_EQ(log[1]->dir(), ZRCallLogEntry::kIncoming);
    EXPECT_TRUE(log[1]->isAudioOnly());
    EXPECT_EQ(log[2]->id(), 2);
    EXPECT_EQ(log[2]->status(), ZRCallLogEntry::kNotConnected);
    EXPECT_FALSE(log[2]->isAudioOnly());

    // The size set at start-up holds for what was kept.
    next->setCallLogMaxSize(1);
    // Reads the file after the second engine has cut its log to one entry. The newest one, 8, is
    // what remains.
    auto third = std::make_shared<ZREngineObj>();
    third->initialize(tempFolder().string(), "config");
    ASSERT_EQ(third->getCallLog().size(), 1u);
    EXPECT_EQ(third->getCallLog()[0]->id(), 8);
}

TEST_F(EngineTest, AKeptCallLogEntryThatIsNotAsWrittenIsSkipped)
{
    const json good = { { "id", 3 }, { "peer", "8001" }, { "displayName", "a" }, { "startTime", 10 },
        { "duration", 4 }, { "status", 0 }, { "dir", 1 }, { "isAudioOnly", false } };
    // Copies the good entry and spoils a single field, so each skipped entry has one reason. A
    // null value removes the key instead of storing null.
    auto changed = [&](const char* key, json value) {
        json made = good;
        if (value.is_null())
            made.erase(key);
        else
            made[key] = std::move(value);
        return made;
    };
    // One good entry and ten bad ones: values out of range such as id 0 or status 3, wrong types
    // such as an id given as text, a missing duration, and two elements that are not objects.
    json log = json::array({ good, changed("id", 0), changed("id", "4"), changed("peer", 8001),
        changed("startTime", -1), changed("duration", nullptr), changed("status", 3), changed("dir", 2),
        changed("isAudioOnly", 1), json("text"), json::array() });
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before initialize reads it.
    std::ofstream(tempFolder() / "config") << json { { "camera", 1 }, { "callLog", log } }.dump();
    engine->initialize(tempFolder().string(), "config");
    auto kept = engine->getCallLog();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->id(), 3);
    // The camera stands in the same file: bad log entries must not cost the other settings.
    EXPECT_EQ(engine->getDevice(ZRDevice::kCamera)->name(), "in_video:1");

    // A file that is not JSON leaves the log empty and the engine working.
    std::ofstream(tempFolder() / "config", std::ios::trunc) << "{\"callLog\": [";
    auto next = std::make_shared<ZREngineObj>();
    next->initialize(tempFolder().string(), "config");
    EXPECT_TRUE(next->getCallLog().empty());
}

TEST_F(EngineTest, ScriptedNotificationsArePostedByTheEngineOnItsThread)
{
    std::atomic<int> heard { 0 };
    std::atomic<bool> onEngine { false };
    // A plain pointer written on the engine thread, so both the observer and the final check take
    // the mutex for it.
    const void* sender = nullptr;
    std::mutex mutex;
    foundation::NotificationCenter::defaultCenter().addObserver(
        "REFRESH_LAYOUT", nullptr, [&](const foundation::Notification& n) {
            std::lock_guard lock(mutex);
            sender = n.object;
            onEngine = engine->isEngineThread();
            ++heard;
        });
    engine->script().after(1).postNotification("REFRESH_LAYOUT");
    advanceEngine(0.5);
    EXPECT_EQ(heard.load(), 0);
    advanceEngine(0.5);
    EXPECT_EQ(heard.load(), 1);
    EXPECT_TRUE(onEngine.load());
    std::lock_guard lock(mutex);
    // The notification names the engine itself as its object.
    EXPECT_EQ(sender, engine.get());
}

TEST_F(EngineTest, SettleAlsoWaitsForWhatDeliveryStartsAndADelegateMayCallBack)
{
    // A delegate that hangs up as soon as the call connects, from the engine thread.
    class HangsUp : public AVEngineDelegate {
    public:
        explicit HangsUp(ZREngineObj* engine)
            : engine_(engine)
        {
        }
        // Calls back into the engine from inside one of its own callbacks. This would block if the
        // engine called delegates while holding a lock that hangUp needs.
        void onCallConnected(const std::shared_ptr<ZRCallInfo>&) override { engine_->hangUp(); }
        void onCallEnd(const std::shared_ptr<ZRCallInfo>&) override { ++ended; }
        std::atomic<int> ended { 0 };

    private:
        ZREngineObj* engine_;
    };
    auto delegate = std::make_shared<HangsUp>(engine.get());
    engine->setAVDelegate(delegate);
    engine->dialOut("8001", false);
    // The connection delivered here leads to a hang-up, which leads to onCallEnd. Settling must
    // wait for that further event as well, or the count would still be zero.
    advanceEngine(1.0);
    EXPECT_EQ(delegate->ended.load(), 1);
}

TEST_F(EngineTest, OperationsFromManyThreadsWhileEventsAreDeliveredAreAllRecorded)
{
    auto simulation = engine->simulation();
    // Calls connect without the clock moving, so connections can be delivered while the threads
    // are still at work.
    simulation.connectDelay = 0.0;
    engine->setSimulation(simulation);
    for (int i = 0; i < 50; ++i)
        engine->script().onNetworkQuality(static_cast<float>(i)).onMicMutedShow(i % 2);
    engine->clearOperations();
    // More than the 100 calls dialled below, so no entry is pushed out before they are counted.
    engine->setCallLogMaxSize(200);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                engine->enableMic(i % 2 == 0);
                engine->getStats();
                // A single thread dials, so each dial is followed by its own hang-up, and a
                // refusal can only come from the previous call still ending.
                if (t == 0) {
                    engine->dialOut("800" + std::to_string(i), i % 2 == 0);
                    engine->hangUp();
                }
                engine->getCallLog();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(engine->settle());
    // One for setCallLogMaxSize, three calls in each of 100 rounds on four threads, and 200 for
    // the dials and hang-ups of the first thread: 1401 in all. Scripted events are not operations.
    EXPECT_EQ(engine->operations().size(), 1u + 4 * 300 + 200);
    // Each dial either made a call, which the log keeps, or met the one before still ending.
    size_t refused = 0;
    // The name is tested first because details of other events can be bare numbers, which would
    // throw when asked for a key. Each match adds one.
    for (auto& event : recorder->events())
        refused += event.name == "onError" && event.detail["code"] == ZREngineObj::kCallInProgress;
    EXPECT_EQ(engine->getCallLog().size() + refused, 100u);
}

} // namespace
