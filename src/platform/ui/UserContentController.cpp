/*
 * Keeps script message handlers in a map keyed by name, and finding one locks its reference, which
 * gives null once the handler has gone.
 */
#include "platform/ui/UserContentController.h"

namespace ui {

bool UserContentController::addScriptMessageHandler(ScriptMessageHandler* handler, const std::string& name)
{
    // A name stays taken until it is removed, even if its handler has gone.
    if (!handler || handlers_.count(name))
        return false;
    handlers_[name].set(handler);
    return true;
}

bool UserContentController::addScriptMessageHandler(
    const std::shared_ptr<ScriptMessageHandler>& handler, const std::string& name)
{
    if (!handler || handlers_.count(name))
        return false;
    handlers_[name].set(handler);
    return true;
}

void UserContentController::removeScriptMessageHandler(const std::string& name) { handlers_.erase(name); }

std::shared_ptr<ScriptMessageHandler> UserContentController::handler(const std::string& name) const
{
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : it->second.lock();
}

std::vector<std::string> UserContentController::handlerNames() const
{
    // The map yields the names in sorted order, not in order of registration.
    std::vector<std::string> names;
    for (const auto& [name, ref] : handlers_)
        names.push_back(name);
    return names;
}

} // namespace ui
