#pragma once

#include <mutex>
#include <string>
#include <thread>

namespace emulator {

// A stand-in for the internal SIP server as far as a TCP probe can tell: a loopback
// listener that accepts each connection and closes it at once. Switched off, its port
// refuses connections; switched on again, it listens on the same port.
class SipListener {
public:
    SipListener() = default;
    ~SipListener();
    SipListener(const SipListener&) = delete;
    SipListener& operator=(const SipListener&) = delete;

    // Listens on host:port (0: a free port). Throws std::runtime_error when it cannot.
    void start(const std::string& host, int port);
    void stop();

    int port() const;
    // Off: connections are refused. On: accepted and closed. False when the port could
    // not be taken back.
    bool setReachable(bool reachable);
    bool reachable() const;

private:
    int openSocket(int port) const; // a listening socket, or -1
    void run();

    mutable std::mutex mutex_;
    std::string host_;
    int port_ = 0;
    int listenFd_ = -1;
    int wake_[2] = { -1, -1 }; // a byte here wakes the thread to look at listenFd_ again
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace emulator
