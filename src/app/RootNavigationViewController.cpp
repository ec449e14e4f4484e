#include "app/RootNavigationViewController.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "components/QNLogWrapper.h"
#include "platform/ui/Window.h"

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

void RootNavigationViewController::gotoDashboard()
{
    if (!dashBoard_)
        dashBoard_ = std::make_shared<DashBoardViewController>();
    AppDelegate* app = AppDelegate::current();
    if (!app || !app->window()) {
        QNLogWrapper::logError("gotoDashboard: no main window");
        return;
    }
    app->window()->setRootViewController(dashBoard_);
}
