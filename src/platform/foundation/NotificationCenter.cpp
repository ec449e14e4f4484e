/*
 * Keeps a list of observers and calls those that match a posted name and sender. A post copies the
 * matching handlers under the mutex, then runs them without it, so a handler may add or remove
 * observers or post again without deadlock. An observer added during a post is not in that copy
 * and first hears the next one.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never deleted, so code that runs during static destruction can still use the center.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* sender, Handler handler, const void* owner)
{
    std::lock_guard lock(mutex_);
    Token token = ++next_;
    // The handler is held by shared pointer so that a post's copy keeps it alive when it removes
    // its own entry while running.
    entries_.push_back(Entry{token, std::move(name), sender, owner, std::make_shared<Handler>(std::move(handler))});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
}

void NotificationCenter::removeObserver(const void* owner)
{
    // Observers added without an owner are stored with a null owner; without this check a null
    // argument would remove all of them.
    if (!owner)
        return;
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    if (!owner)
        return;
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::post(const std::string& name, const void* sender, nlohmann::json userInfo)
{
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_) {
            if ((e.name.empty() || e.name == name) && (!e.sender || e.sender == sender))
                matching.emplace_back(e.token, e.handler);
        }
    }
    if (userInfo.is_null())
        userInfo = nlohmann::json::object();
    Notification note{name, sender, std::move(userInfo)};
    for (const auto& [token, handler] : matching) {
        {
            // An observer removed by an earlier handler of this post is not called.
            std::lock_guard lock(mutex_);
            const Token current = token; // a lambda may not capture a structured binding (C++20)
            if (std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.token == current; }))
                continue;
        }
        (*handler)(note);
    }
}

size_t NotificationCenter::observerCount() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void NotificationCenter::removeAll()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace foundation
