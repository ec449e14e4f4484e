#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ScriptMessageHandler.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The script message handlers of the web views that share it, by name. Pages post to a
// name; the handler registered under it hears the message. Handlers are not owned.
class UserContentController {
public:
    // False, changing nothing, when the name is already taken.
    bool addScriptMessageHandler(ScriptMessageHandler* handler, const std::string& name);
    bool addScriptMessageHandler(const std::shared_ptr<ScriptMessageHandler>& handler, const std::string& name);
    void removeScriptMessageHandler(const std::string& name);
    void removeAllScriptMessageHandlers() { handlers_.clear(); }
    // None when no live handler has the name.
    std::shared_ptr<ScriptMessageHandler> handler(const std::string& name) const;
    std::vector<std::string> handlerNames() const;

private:
    std::map<std::string, DelegateRef<ScriptMessageHandler>> handlers_;
};

} // namespace ui
