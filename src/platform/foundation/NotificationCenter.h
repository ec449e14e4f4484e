#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

struct Notification {
    std::string name;
    const void* object = nullptr; // the sender, compared by address only
    nlohmann::json userInfo;
};

// Observers by name and optional sender; a post calls the matching observers at once,
// on the posting thread, in the order they were added.
class NotificationCenter {
public:
    using Token = uint64_t;
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // An empty name matches every name; a null sender matches every sender. The owner,
    // when given, lets removeObserver(owner) drop all of its observers at once.
    Token addObserver(std::string name, const void* sender, Handler handler, const void* owner = nullptr);
    void removeObserver(Token token);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const std::string& name, const void* sender = nullptr, nlohmann::json userInfo = nullptr);

    size_t observerCount() const;
    void removeAll();

private:
    struct Entry {
        Token token;
        std::string name;
        const void* sender;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    Token next_ = 0;
};

} // namespace foundation
