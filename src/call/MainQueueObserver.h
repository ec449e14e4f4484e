#pragma once

#include <functional>
#include <string>

// Observes a notification on the default centre and runs the handler on the main thread:
// at once when the post comes from it, else queued there, since some posts come from the
// engine's thread and the handlers touch timers and views.
struct MainQueueObserver {
    static void add(const std::string& name, const void* owner, std::function<void()> handler);
};
