/*
 * Checks that the root certificate set on the engine decides by itself whether a sign-in may
 * connect. SetUp scripts an accepting reply for every test, so trust is the only thing left that
 * can make a sign-in fail. Each test therefore sets the trust it wants before it calls signIn,
 * which waits for the first event and returns it.
 */
#include "support/EmulatorFixture.h"
#include "zrsdk/EngineRecorder.h"

#include "platform/foundation/TrustStore.h"
#include "zrsdk/ZREngineObj.h"

using fenwa::test::EngineRecorder;

namespace {

constexpr const char* kLoginPath = "/api/rest/v2.0/login";
// An account id and a token are enough for a sign-in to succeed; the terminal profile may be
// absent.
constexpr const char* kAnswer = R"({"token":"tok-7","profile":{"id":7,"name":"li"}})";

class EngineRootCATest : public fenwa::test::EmulatorFixture {
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        engine = std::make_shared<ZREngineObj>();
        recorder = std::make_shared<EngineRecorder>(engine.get());
        engine->setAVDelegate(recorder);
        server->script("PUT", kLoginPath, { 200, kAnswer });
    }
    void TearDown() override
    {
        // Released before the base fixture's own teardown, so the engine does not outlive what it
        // was talking to.
        engine.reset();
        EmulatorFixture::TearDown();
    }
    EngineRecorder::Event signIn()
    {
        engine->avlogin("127.0.0.1", server->port(), "li", engine->encryptPassword("Secret#1"));
        EXPECT_TRUE(pumpUntil([&] { return recorder->count() > 0; }));
        EXPECT_TRUE(engine->settle());
        auto events = recorder->events();
        return events.empty() ? EngineRecorder::Event {} : events.front();
    }

    std::shared_ptr<ZREngineObj> engine;
    std::shared_ptr<EngineRecorder> recorder;
};

TEST_F(EngineRootCATest, TheGivenRootCertificateIsTheOnlyOneTrusted)
{
    // The client's own trust setting is the system's store, which does not know the
    // emulator's authority: only the engine's own setting lets the sign-in through.
    foundation::TrustStore::setCAFile("");
    engine->setRootCA(server->caFile());
    EXPECT_EQ(signIn().name, "onLoginSucceed");
}

TEST_F(EngineRootCATest, NoRootCertificateRefusesTheConnectionInsteadOfTrustingAnyPeer)
{
    engine->setRootCA("");
    auto event = signIn();
    EXPECT_EQ(event.name, "onError");
    EXPECT_EQ(event.detail["code"], ZREngineObj::kNetworkError);
    // The connection must end before the request, so that no password is sent to an unverified
    // peer.
    EXPECT_TRUE(server->requests().empty());
}

} // namespace
