/*
 * Tries the connection probe against real loopback sockets in each way it can end: accepted,
 * refused, unanswered, cancelled or never started. The callbacks of makeProbe append to outcomes;
 * waitForOutcome pumps the main loop until enough have come, and idle drains the background work
 * so that a test can also show that nothing came.
 */
#include "support/RuntimeFixture.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "server/AsyncSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// A loopback listening socket of the test's own, which never accepts by itself.
class Listener {
public:
    // The small backlog is what the timeout tests use: with 0, one finished connection fills the
    // queue and the next handshake gets no answer.
    explicit Listener(int backlog = 8)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port is left at 0, so the system picks a free one, and getsockname writes it back
        // into address. The order is fixed: each call needs the one before it, and || stops at the
        // first failure, leaving port 0 after the failure is recorded.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, backlog) != 0
            || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listening socket";
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // Marks the socket as gone, so the destructor does not close the same number again after
        // an explicit close.
        fd_ = -1;
    }
    uint16_t port() const { return port_; }
    // The next connection waiting in the queue, or -1.
    int acceptWaiting() const { return ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// A finished connect from a socket of the test's own, filling a one-place queue.
int connectBlocking(uint16_t port)
{
    // Connecting to a listening socket finishes in the kernel, without an accept on the other
    // side, so this returns with the place in the queue taken. The caller must keep the descriptor
    // open as long as the queue has to stay full, and closes it itself.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        ADD_FAILURE() << "connect: " << errno;
    return fd;
}

class SipServerProbeTest : public fenwa::test::RuntimeFixture {
protected:
    struct Outcome {
        std::string host;
        uint16_t port = 0;
        int error = 0; // 0: connected
        bool onMain = false;
    };
    // Both callbacks write to the fixture's list through this, so a probe must not outlive the
    // fixture; the tests keep theirs as locals.
    std::shared_ptr<AsyncSocket> makeProbe(double timeout = AsyncSocket::kDefaultConnectTimeout)
    {
        return AsyncSocket::create(
            [this](AsyncSocket&, const std::string& host, uint16_t port) {
                outcomes.push_back({ host, port, 0, foundation::RunLoop::isMainThread() });
            },
            [this](AsyncSocket&, const std::string& host, uint16_t port, int error) {
                outcomes.push_back({ host, port, error, foundation::RunLoop::isMainThread() });
            },
            timeout);
    }
    bool waitForOutcome(size_t n = 1, double timeout = 5.0)
    {
        // Stops at n or more, so a test that means exactly n checks the size itself afterwards.
        return pumpUntil([&] { return outcomes.size() >= n; }, timeout);
    }
    bool idle()
    {
        // First the background work, then the main queue: a worker may post its result to the main
        // queue as its last act, and the other order would miss it.
        bool done = pumpUntil([] { return foundation::globalPendingCount() == 0; }, 2.0);
        foundation::RunLoop::main().runPending();
        return done;
    }

    std::vector<Outcome> outcomes;
};

TEST_F(SipServerProbeTest, AnAcceptingServerIsReportedConnectedAndTheConnectionIsClosedAtOnce)
{
    Listener listener;
    auto probe = makeProbe();
    ASSERT_TRUE(probe->connectToHost("127.0.0.1", listener.port()));
    // Results come on the main thread, which is not pumped before waitForOutcome, so the attempt
    // still counts as running here.
    EXPECT_TRUE(probe->isConnecting());
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].error, 0);
    EXPECT_EQ(outcomes[0].host, "127.0.0.1");
    EXPECT_EQ(outcomes[0].port, listener.port());
    EXPECT_TRUE(outcomes[0].onMain);
    EXPECT_FALSE(probe->isConnecting());

    // The server's end sees the probe gone: end of stream, not a connection left open.
    int peer = listener.acceptWaiting();
    ASSERT_GE(peer, 0);
    char byte;
    // A read of 0 means the probe's end has closed. The accepted socket does not block, so a
    // connection left open would give -1 here and not hang the test.
    EXPECT_EQ(::read(peer, &byte, 1), 0);
    ::close(peer);
}

TEST_F(SipServerProbeTest, ANameWithSeveralAddressesConnectsThroughTheOneThatListens)
{
    Listener listener; // IPv4 only; "localhost" may name ::1 first
    auto probe = makeProbe();
    // When the first address refuses, the probe must go on to the next and report only the final
    // success.
    ASSERT_TRUE(probe->connectToHost("localhost", listener.port()));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes.at(0).error, 0);
}

TEST_F(SipServerProbeTest, ARefusedPortIsReportedAsAFailure)
{
    uint16_t port;
    {
        Listener gone;
        // The listener is closed at the end of this block, which leaves a port number that was
        // free a moment ago and that nobody listens on now.
        port = gone.port();
    }
    auto probe = makeProbe();
    ASSERT_TRUE(probe->connectToHost("127.0.0.1", port));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(outcomes.at(0).error, ECONNREFUSED);
    EXPECT_TRUE(outcomes.at(0).onMain);
}

TEST_F(SipServerProbeTest, AServerThatNeverAnswersIsGivenUpAfterTheConnectTime)
{
    // A queue of one place, taken: the next handshake is never answered.
    Listener full(0);
    int first = connectBlocking(full.port());
    auto probe = makeProbe(0.3);
    ASSERT_TRUE(probe->connectToHost("127.0.0.1", full.port()));
    // The 5 s only bound the test; the outcome is due after the probe's own 0.3 s.
    ASSERT_TRUE(waitForOutcome(1, 5.0));
    EXPECT_EQ(outcomes.at(0).error, ETIMEDOUT);
    ::close(first);
}

TEST_F(SipServerProbeTest, ANewProbeOrTheProbesEndCancelsTheOneInProgress)
{
    Listener full(0);
    int first = connectBlocking(full.port());
    Listener open;

    auto probe = makeProbe(30); // a hanging attempt would hold a worker for 30 s
    ASSERT_TRUE(probe->connectToHost("127.0.0.1", full.port()));
    ASSERT_TRUE(probe->connectToHost("127.0.0.1", open.port()));
    ASSERT_TRUE(waitForOutcome());
    // Waits 2 s at most, far less than the 30 s of the attempt, so passing means the worker was
    // released early and did not run into its timeout.
    EXPECT_TRUE(idle()) << "the cancelled attempt stopped waiting";
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].port, open.port());

    ASSERT_TRUE(probe->connectToHost("127.0.0.1", full.port()));
    probe->disconnect();
    EXPECT_FALSE(probe->isConnecting());
    ASSERT_TRUE(probe->connectToHost("127.0.0.1", full.port()));
    // Dropping the probe in mid-attempt must cancel it just as disconnect does, with no callback
    // into a probe that is gone.
    probe.reset();
    EXPECT_TRUE(idle());
    // Still the one success from the open listener, after three attempts on the full queue were
    // given up.
    EXPECT_EQ(outcomes.size(), 1u) << "nothing reported for cancelled attempts";
    ::close(first);
}

TEST_F(SipServerProbeTest, NoHostOrNoPortStartsNothing)
{
    auto probe = makeProbe();
    EXPECT_FALSE(probe->connectToHost("", 5061));
    EXPECT_FALSE(probe->connectToHost("127.0.0.1", 0));
    EXPECT_FALSE(probe->isConnecting());
    // The refusal shows in the return value at once; draining the queues makes sure no late
    // outcome follows it.
    EXPECT_TRUE(idle());
    EXPECT_TRUE(outcomes.empty());
}

} // namespace
