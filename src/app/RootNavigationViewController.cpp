#include "app/RootNavigationViewController.h"

#include <mutex>

namespace {

std::mutex gMutex;
// Only ever moves to a newer object; never destroyed.
std::shared_ptr<RootNavigationViewController>& gShared = *new std::shared_ptr<RootNavigationViewController>;

} // namespace

std::shared_ptr<RootNavigationViewController> RootNavigationViewController::sharedInstance()
{
    std::lock_guard lock(gMutex);
    if (!gShared)
        gShared = std::make_shared<RootNavigationViewController>();
    return gShared;
}

void RootNavigationViewController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    std::lock_guard lock(gMutex);
    gShared = std::static_pointer_cast<RootNavigationViewController>(sharedController());
}
