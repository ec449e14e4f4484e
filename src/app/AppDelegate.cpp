#include "app/AppDelegate.h"

#include "app/AppHooks.h"
#include "app/DashBoardViewController.h"
#include "components/ClientState.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/QNLogFileWrapper.h"
#include "platform/foundation/LogSinks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"

#include <system_error>

AppDelegate::AppDelegate()
{
    AppHooks::install();
}

AppDelegate::~AppDelegate()
{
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

void AppDelegate::setQNLog(const std::filesystem::path& logsDirectory)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(logsDirectory, ec);

    // A large log is carried over to the second file before the file logger opens it.
    const fs::path current = logsDirectory / kLogFileName;
    const fs::path previous = logsDirectory / kPreviousLogFileName;
    if (fs::is_regular_file(current, ec) && fs::file_size(current, ec) > kLogFileCarryOverSize && !ec) {
        fs::remove(previous, ec);
        if (fs::copy_file(current, previous, ec))
            fs::remove(current, ec);
    }

    QNLogFileWrapper manager(logsDirectory, kLogFileName);
    foundation::LogSinks::configure({
        foundation::LogSinks::systemLog(),
        foundation::LogSinks::console(),
        manager.fileSink(kMaximumLogFileSize),
    });
}
