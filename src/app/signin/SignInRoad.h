#pragma once

#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The client's main road, run by the sign-in screen: the capability query, the
// password encoded as the server asks, the engine's sign-in with host and port apart, then
// the call manager's sign-in success (the account stored, the token handed over, contacts
// and users preloaded into the account's database). It prints what the client then holds
// and signs out. Main thread, with the sandbox set up.
class SignInRoad {
public:
    static constexpr int kRoadFailed = 1;

    struct Account {
        std::string name;
        std::string password;
    };

    // An error the road stops on: one line for the user.
    struct Error {
        std::string message;
        int status = kRoadFailed;
    };

    // Keeps the last transport failure the log reports ("error ---GET: ..."), so that a road
    // that stops on it can say why. The transport never logs an address, a token or a body.
    class TransportFailures : public spdlog::sinks::base_sink<std::mutex> {
    public:
        std::string last();

    protected:
        void sink_it_(const spdlog::details::log_msg& message) override;
        void flush_() override { }

    private:
        std::string last_;
    };

    // The failures are read from the log sink given, which the caller has configured.
    explicit SignInRoad(std::shared_ptr<TransportFailures> failures);

    // The whole road against the server, with the main window and the sign-in screen set up
    // first. needsAes: a server other than the local emulator, which reads only the AES form
    // of the password. Prints the holdings and the sign-out to out; the error, when there is
    // one, is returned and nothing is left signed in that the road could sign out.
    std::optional<Error> run(const std::string& server, const Account& account, bool needsAes, std::ostream& out);

private:
    std::shared_ptr<TransportFailures> failures_;
};
