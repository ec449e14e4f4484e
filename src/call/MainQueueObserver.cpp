/*
 * Registers a handler wrapped in a check of the posting thread, which chooses between a direct
 * call and the main queue each time the notification is posted.
 */
#include "call/MainQueueObserver.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

void MainQueueObserver::add(const std::string& name, const void* owner, std::function<void()> handler)
{
    foundation::NotificationCenter::defaultCenter().addObserver(name, nullptr,
        [handler = std::move(handler)](auto&&...) {
            if (foundation::RunLoop::isMainThread())
                handler();
            else
                foundation::dispatchMain(handler);
        },
        owner);
}
