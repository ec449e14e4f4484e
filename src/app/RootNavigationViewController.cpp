/*
 * Switches the main window's root between the sign-in screen and the dashboard, both made through
 * the interface factory. The latest root navigation to load its view is kept in a shared pointer
 * under a mutex. The two sign-in values live in ClientState, so all objects of this class read and
 * write the same ones.
 */
#include "app/RootNavigationViewController.h"

#include "app/AppDelegate.h"
#include "app/DashBoardViewController.h"
#include "app/ViewControllerCustom.h"
#include "app/signin/LoginViewController.h"
#include "components/ClientState.h"
#include "components/QNLogWrapper.h"
#include "platform/ui/InterfaceFactory.h"
#include "platform/ui/Window.h"

#include <mutex>

namespace {

// Guards gShared, which sharedInstance and viewDidLoad both touch.
std::mutex gMutex;
// Only ever moves to a newer object; never destroyed.
std::shared_ptr<RootNavigationViewController>& gShared = *new std::shared_ptr<RootNavigationViewController>;

} // namespace

std::shared_ptr<RootNavigationViewController> RootNavigationViewController::sharedInstance()
{
    std::lock_guard lock(gMutex);
    // The object is built while the lock is held. The mutex is not recursive and viewDidLoad takes
    // it too, so construction must not load the view.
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

void RootNavigationViewController::registerInterfaces()
{
    // Both goto methods come through here, so each storyboard is tested first and an earlier
    // registration stays in place.
    auto& factory = ui::InterfaceFactory::shared();
    // The sign-in screen sits in a navigation container: its settings and visitor
    // screens, and the forced password change, are pushed over it.
    if (!factory.hasStoryboard(kLoginStoryboard))
        factory.registerInitialController(kLoginStoryboard,
            [] { return std::make_shared<ui::NavigationController>(std::make_shared<LoginViewController>()); });
    if (!factory.hasStoryboard(kDashboardStoryboard))
        factory.registerController(
            kDashboardStoryboard, kDashboardIdentifier, [] { return std::make_shared<DashBoardViewController>(); });
}

void RootNavigationViewController::gotoLogin()
{
    AppDelegate* app = AppDelegate::shared();
    if (!app || !app->window()) {
        QNLogWrapper::logError("gotoLogin: no main window");
        return;
    }
    // Has to come before the lookup below, which needs the storyboard's registration.
    registerInterfaces();
    app->window()->setRootViewController(ui::InterfaceFactory::shared().instantiateInitialViewController(kLoginStoryboard));
}

void RootNavigationViewController::gotoDashboard()
{
    AppDelegate* app = AppDelegate::shared();
    if (!app || !app->window()) {
        QNLogWrapper::logError("gotoDashboard: no main window");
        return;
    }
    // The dashboard belongs to this object, so another root navigation would build its own.
    if (!dashBoard_) {
        registerInterfaces();
        dashBoard_ = std::dynamic_pointer_cast<DashBoardViewController>(
            ui::InterfaceFactory::shared().instantiateViewController(kDashboardStoryboard, kDashboardIdentifier));
        // The cast gives null for a missing controller and for one of another type, as when the
        // storyboard was registered elsewhere; a plain dashboard then takes its place.
        if (!dashBoard_)
            dashBoard_ = std::make_shared<DashBoardViewController>();
    }
    app->window()->setRootViewController(dashBoard_);
    dashBoard_->setSelectedIndex(0);
    dashBoard_->setSelectedIndex(2);
    dashBoard_->setSelectedIndex(0);
    // Runs on every visit, also with a reused dashboard, so it has to tolerate one that has
    // already joined.
    dashBoard_->addDelegate();
}

void RootNavigationViewController::createBackItem() { ViewControllerCustom::createBackItem(*this); }
