/*
 * Probes whether a host accepts TCP connections. connectToHost stores a fresh Attempt in current_
 * and runs tryConnect on a global queue; the answer comes back over the main queue to finish,
 * which reports it only while that Attempt is still the current one. disconnect empties current_
 * and signals the attempt's eventfd, which wakes the waiting poll. The mutex guards current_
 * alone, and the callbacks run outside it.
 */
#include "server/AsyncSocket.h"

#include "platform/foundation/Dispatch.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Errno values are positive, so -1 cannot be mistaken for one.
enum : int { kCancelled = -1 };

// Waits for fd to become writable (the connect finished) or for the cancel event.
// Answers 0 when connected, kCancelled, or an errno.
int awaitConnect(int fd, int cancelFd, SteadyClock::time_point deadline)
{
    for (;;) {
        // The cast drops fractions: with 0.6 ms left the count is 0 and the wait ends as timed
        // out. Recomputing it on each pass keeps interrupted polls from extending the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0)
            return ETIMEDOUT;
        pollfd fds[2] = { { fd, POLLOUT, 0 }, { cancelFd, POLLIN, 0 } };
        const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (ready == 0)
            return ETIMEDOUT;
        // Checked before the socket, so a cancel wins when both become ready together.
        if (fds[1].revents & POLLIN)
            return kCancelled;
        if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
            // Writable means only that the connect has ended. SO_ERROR tells how: 0 for success,
            // otherwise its errno.
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                return errno;
            return error;
        }
    }
}

// One non-blocking connect per resolved address, all within one connect time. Every
// socket is closed before this returns: the answer is all a probe needs.
int tryConnect(const std::string& host, uint16_t port, double timeout, int cancelFd)
{
    // Fixed before the name lookup, so time spent resolving is taken from what the connects have
    // left.
    const auto deadline = SteadyClock::now()
        + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeout));
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    const std::string service = std::to_string(port);
    // Resolver codes are not errno values; only EAI_SYSTEM leaves the cause in errno, and the rest
    // are reported as an unreachable host.
    if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses); rc != 0)
        return rc == EAI_SYSTEM ? errno : EHOSTUNREACH;

    int result = EHOSTUNREACH;
    for (addrinfo* a = addresses; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            result = errno;
            continue;
        }
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            result = 0;
        else if (errno == EINPROGRESS)
            result = awaitConnect(fd, cancelFd, deadline);
        else
            result = errno;
        ::close(fd);
        // A refused address leads on to the next one. A timeout ends the loop, because all
        // addresses share the one deadline.
        if (result == 0 || result == kCancelled || result == ETIMEDOUT)
            break;
    }
    ::freeaddrinfo(addresses);
    return result;
}

} // namespace

// Shared by the socket object and the queued work, so the eventfd stays open until neither can use
// it any more.
struct AsyncSocket::Attempt {
    std::string host;
    uint16_t port = 0;
    int cancelFd = -1;

    Attempt(std::string h, uint16_t p)
        : host(std::move(h))
        , port(p)
        , cancelFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }
    ~Attempt()
    {
        if (cancelFd >= 0)
            ::close(cancelFd);
    }
    void cancel() const
    {
        // Nothing reads the counter back, so the event stays readable: a cancel sent before the
        // poll begins, or between two addresses, is still seen.
        if (cancelFd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(cancelFd, &one, sizeof one);
        }
    }
};

std::shared_ptr<AsyncSocket> AsyncSocket::create(Connected connected, Failed failed, double connectTimeout)
{
    return std::make_shared<AsyncSocket>(std::move(connected), std::move(failed), connectTimeout);
}

// A connect time of zero or less is replaced by the default of 3 seconds.
AsyncSocket::AsyncSocket(Connected connected, Failed failed, double connectTimeout)
    : connected_(std::move(connected))
    , failed_(std::move(failed))
    , connectTimeout_(connectTimeout > 0 ? connectTimeout : kDefaultConnectTimeout)
{
}

AsyncSocket::~AsyncSocket()
{
    disconnect();
}

bool AsyncSocket::connectToHost(const std::string& host, uint16_t port)
{
    // Comes before the checks, so a call that returns false has still cancelled the earlier
    // attempt.
    disconnect();
    if (host.empty() || port == 0)
        return false;
    auto attempt = std::make_shared<Attempt>(host, port);
    if (attempt->cancelFd < 0)
        return false;
    {
        std::lock_guard lock(mutex_);
        current_ = attempt;
    }
    // The queued work holds the object weakly and the Attempt strongly: dropping the last outside
    // reference can end the object while the probe still runs. The object must be owned by a
    // shared_ptr, as create arranges, or no outcome is reported.
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    const double timeout = connectTimeout_;
    foundation::dispatchGlobal([weak, attempt, timeout] {
        const int error = tryConnect(attempt->host, attempt->port, timeout, attempt->cancelFd);
        if (error == kCancelled)
            return;
        foundation::dispatchMain([weak, attempt, error] {
            if (auto self = weak.lock())
                self->finish(attempt, error);
        });
    });
    return true;
}

void AsyncSocket::finish(const std::shared_ptr<Attempt>& attempt, int error)
{
    {
        std::lock_guard lock(mutex_);
        if (current_ != attempt)
            return; // cancelled meanwhile
        // Cleared before the callback, which may therefore start the next attempt at once and sees
        // isConnecting as false.
        current_.reset();
    }
    if (error == 0) {
        if (connected_)
            connected_(*this, attempt->host, attempt->port);
    } else if (failed_) {
        failed_(*this, attempt->host, attempt->port, error);
    }
}

void AsyncSocket::disconnect()
{
    std::shared_ptr<Attempt> attempt;
    {
        std::lock_guard lock(mutex_);
        attempt = std::move(current_);
        current_.reset();
    }
    if (attempt)
        attempt->cancel();
}

bool AsyncSocket::isConnecting() const
{
    std::lock_guard lock(mutex_);
    return current_ != nullptr;
}
