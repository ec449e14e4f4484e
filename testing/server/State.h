#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace emulator {

// A sign-in account of the conferencing server.
struct Account {
    int64_t id = 0;
    std::string account; // the sign-in name
    std::string password; // as the user types it; the sign-in route decides how to compare it
    std::string name; // display name
};

// A conference's whiteboard on the whiteboard server: the access token that admits to it
// and whether a board is running.
struct WhiteboardRoom {
    std::string jwt;
    bool started = false;
};

// The server's data, in memory. Each resource group keeps its tables in Data and its
// seed under a key of its own in the seed document; route files change Data inside locked().
class State {
public:
    struct Data {
        std::map<int64_t, Account> accounts;
        std::map<std::string, int64_t> tokens; // session token -> account id
        std::map<std::string, WhiteboardRoom> whiteboards; // conference text -> room
    };

    // Runs fn with the data under the state's one lock (handlers are short; one lock keeps
    // every compound change consistent).
    template <class F> decltype(auto) locked(F&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(data_);
    }
    template <class F> decltype(auto) locked(F&& fn) const
    {
        std::lock_guard lock(mutex_);
        return fn(static_cast<const Data&>(data_));
    }

    // Adds the seed document's records: {"accounts": [{"id", "account", "password", "name"}]}.
    // Throws std::invalid_argument naming the first malformed record.
    void seed(const nlohmann::json& document);
    // A first account or two.
    static nlohmann::json defaultSeed();

    std::optional<Account> findAccount(const std::string& account) const;
    void addAccount(const Account& account);

    // Session tokens: random, one per sign-in.
    std::string issueToken(int64_t accountId);
    void revokeToken(const std::string& token);
    std::optional<int64_t> accountForToken(const std::string& token) const;

    // The room's access token, made on first use (the same token on later calls).
    std::string whiteboardToken(const std::string& room);
    void setWhiteboardStarted(const std::string& room, bool started);
    // Whether jwt admits to the room; nullopt when it does not.
    std::optional<bool> whiteboardStarted(const std::string& room, const std::string& jwt) const;

    // Random hexadecimal text of the given number of bytes (tokens, identifiers).
    static std::string randomHex(size_t bytes);

private:
    mutable std::mutex mutex_;
    Data data_;
};

} // namespace emulator
