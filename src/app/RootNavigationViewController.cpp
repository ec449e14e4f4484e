#include "app/RootNavigationViewController.h"

#include <mutex>

std::shared_ptr<RootNavigationViewController> RootNavigationViewController::sharedInstance()
{
    static std::mutex mutex;
    static std::shared_ptr<RootNavigationViewController>* instance = nullptr; // for the life of the process
    std::lock_guard lock(mutex);
    if (!instance)
        instance = new std::shared_ptr<RootNavigationViewController>(std::make_shared<RootNavigationViewController>());
    return *instance;
}
