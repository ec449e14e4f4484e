/*
 * Ties the application delegate to the main window kept in ClientState, and passes network changes
 * on to the server client and the dashboard. Creating the delegate installs the AppHooks, and
 * destroying it ends its notifications and gives up its window. On a network change the monitor is
 * read afresh, CloudManager is updated, and then the dashboard registers or unregisters.
 */
#include "app/AppDelegate.h"

#include "app/AppHooks.h"
#include "app/DashBoardViewController.h"
#include "components/ClientState.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"


AppDelegate::AppDelegate()
{
    AppHooks::install();
}

AppDelegate::~AppDelegate()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    if (reachability_)
        reachability_->stopNotifier();
    // Another delegate may have set its own main window since, so the shared one is cleared only
    // while it is still this delegate's.
    auto mine = window_.lock();
    if (mine && ClientState::mainWindow() == mine)
        ClientState::setMainWindow(nullptr);
}

std::shared_ptr<ui::Window> AppDelegate::window() const
{
    return ClientState::mainWindow();
}

void AppDelegate::setWindow(std::shared_ptr<ui::Window> window)
{
    window_ = window;
    ClientState::setMainWindow(std::move(window));
}

AppDelegate* AppDelegate::shared()
{
    return dynamic_cast<AppDelegate*>(ui::Application::shared().delegate());
}

void AppDelegate::updateNetworkStatus(uint32_t)
{
    const uint32_t status = NetworkStatusMonitor::getInstance()->getNetworkStatus();
    auto cloud = CloudManager::sharedInstance();
    if (status == 0) {
        cloud->setNetworkType(0);
        return;
    }
    auto dashboard = DashBoardViewController::getInstance();
    auto info = cloud->currentLoginInfo();
    if (info && info->isLogined()) {
        // The old SIP choice is cleared and the type set before registering, so that registration
        // starts from the new network's values. Status 1 becomes type 2; any other non-zero status
        // becomes 1.
        cloud->setSipServerAddress(std::nullopt);
        cloud->setSipServerNetWork(std::nullopt);
        cloud->setNetworkType(status == 1 ? 2 : 1);
        if (dashboard)
            dashboard->beginRegister();
        cloud->updateCallSpeed();
    } else if (dashboard) {
        dashboard->beginUnRegister();
    }
}
