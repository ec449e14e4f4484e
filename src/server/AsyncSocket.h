#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// A TCP connection attempt whose outcome arrives on the main queue: enough to tell whether
// a server answers on a port. The attempt runs non-blocking on a global queue, gives up
// after the connect time, and closes its connection as soon as it has its answer, so no
// socket is held between probes. A new attempt, disconnect() or the end of the object
// cancels the one in progress; a cancelled attempt reports nothing.
class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
public:
    using Connected = std::function<void(AsyncSocket&, const std::string& host, uint16_t port)>;
    // errno of the last address tried (ETIMEDOUT when the connect time ran out).
    using Failed = std::function<void(AsyncSocket&, const std::string& host, uint16_t port, int error)>;

    static constexpr double kDefaultConnectTimeout = 3.0;

    static std::shared_ptr<AsyncSocket> create(
        Connected connected, Failed failed = {}, double connectTimeout = kDefaultConnectTimeout);

    // Starts an attempt (after cancelling the one in progress). False when it cannot be
    // started: no host, or port 0.
    bool connectToHost(const std::string& host, uint16_t port);
    // Cancels the attempt in progress, if any.
    void disconnect();
    // Whether an attempt has not reported yet.
    bool isConnecting() const;

    double connectTimeout() const { return connectTimeout_; }

    AsyncSocket(Connected connected, Failed failed, double connectTimeout);
    ~AsyncSocket();
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

private:
    struct Attempt;

    void finish(const std::shared_ptr<Attempt>& attempt, int error);

    const Connected connected_;
    const Failed failed_;
    const double connectTimeout_;
    mutable std::mutex mutex_;
    std::shared_ptr<Attempt> current_;
};
