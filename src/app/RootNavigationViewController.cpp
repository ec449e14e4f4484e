#include "app/RootNavigationViewController.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "components/ClientState.h"
#include "components/QNLogWrapper.h"
#include "platform/ui/Window.h"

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
    ClientState::setLastModifiedTime(0);
    ClientState::setIsClickLoginBtn(false);
}

int64_t RootNavigationViewController::lastModifiedTime() const
{
    return ClientState::lastModifiedTime();
}

void RootNavigationViewController::setLastModifiedTime(int64_t millis)
{
    ClientState::setLastModifiedTime(millis);
}

bool RootNavigationViewController::isClickLoginBtn() const
{
    return ClientState::isClickLoginBtn();
}

void RootNavigationViewController::setIsClickLoginBtn(bool value)
{
    ClientState::setIsClickLoginBtn(value);
}

void RootNavigationViewController::gotoDashboard()
{
    if (!dashBoard_)
        dashBoard_ = std::make_shared<DashBoardViewController>();
    AppDelegate* app = AppDelegate::shared();
    if (!app || !app->window()) {
        QNLogWrapper::logError("gotoDashboard: no main window");
        return;
    }
    app->window()->setRootViewController(dashBoard_);
}
