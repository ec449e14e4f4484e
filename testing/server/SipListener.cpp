/*
 * Runs a listening TCP socket on a background thread that accepts connections and closes them at
 * once. start() opens the socket and a wake pipe, then launches run(), which sleeps in poll() on
 * both. setReachable() closes or reopens the socket on the same port while the thread keeps
 * running, and stop() ends the thread and frees the descriptors. mutex_ guards the shared
 * descriptors and flags, and a byte in the pipe makes run() read them again after a change.
 */
#include "server/SipListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace emulator {

SipListener::~SipListener()
{
    stop();
}

int SipListener::openSocket(int port) const
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int yes = 1;
    // Connections are closed from this side first, so they can linger in TIME_WAIT on the port;
    // without this option bind() could fail when setReachable() reopens it.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host_.c_str(), &address.sin_addr) != 1
        || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void SipListener::start(const std::string& host, int port)
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        throw std::runtime_error("emulator: the SIP listener is already started");
    // Must be set before openSocket(), which reads host_ both here and on each later reopening.
    host_ = host;
    listenFd_ = openSocket(port);
    if (listenFd_ < 0)
        throw std::runtime_error("emulator: cannot listen on the SIP port " + std::to_string(port));
    // With port 0 the system picks the port, so the real number is read back; setReachable() needs
    // it to return to the same one.
    sockaddr_in bound {};
    socklen_t length = sizeof bound;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.sin_port);
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        throw std::runtime_error("emulator: no pipe for the SIP listener");
    }
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void SipListener::run()
{
    for (;;) {
        int fd;
        int wake;
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
            fd = listenFd_;
            wake = wake_[0];
        }
        pollfd fds[2] = { { wake, POLLIN, 0 }, { fd, POLLIN, 0 } };
        // While switched off there is no socket to watch, so poll() gets only the pipe and sleeps
        // until setReachable() or stop() writes to it.
        int count = fd >= 0 ? 2 : 1;
        if (::poll(fds, static_cast<nfds_t>(count), -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            char drain[16];
            while (::read(wake, drain, sizeof drain) > 0) { }
            continue; // listenFd_ may have changed
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            std::lock_guard lock(mutex_);
            // The lock was free during poll(), so setReachable() may have closed this descriptor
            // and its number may now belong to something else. The socket is non-blocking, so the
            // loop ends once the queue is empty.
            if (listenFd_ == fd) {
                int client;
                while ((client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
                    ::close(client);
            }
        }
    }
}

void SipListener::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            return;
        stopping_ = true;
        char byte = 0;
        [[maybe_unused]] auto ignored = ::write(wake_[1], &byte, 1);
    }
    // Joined with the mutex released, because run() needs it to see stopping_; the descriptors are
    // closed only after the thread can no longer use them.
    thread_.join();
    std::lock_guard lock(mutex_);
    if (listenFd_ >= 0)
        ::close(listenFd_);
    ::close(wake_[0]);
    ::close(wake_[1]);
    listenFd_ = -1;
    wake_[0] = wake_[1] = -1;
}

int SipListener::port() const
{
    std::lock_guard lock(mutex_);
    return port_;
}

bool SipListener::setReachable(bool reachable)
{
    std::lock_guard lock(mutex_);
    if (!thread_.joinable())
        return false;
    if (reachable == (listenFd_ >= 0))
        return true;
    if (reachable) {
        listenFd_ = openSocket(port_);
    } else {
        // The thread may be in poll() on it, which keeps the socket alive past close();
        // shutting it down first stops it listening at once.
        ::shutdown(listenFd_, SHUT_RDWR);
        ::close(listenFd_);
        listenFd_ = -1;
    }
    char byte = 0;
    [[maybe_unused]] auto ignored = ::write(wake_[1], &byte, 1);
    return reachable == (listenFd_ >= 0);
}

bool SipListener::reachable() const
{
    std::lock_guard lock(mutex_);
    return listenFd_ >= 0;
}

} // namespace emulator
