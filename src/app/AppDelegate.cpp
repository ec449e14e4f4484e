#include "app/AppDelegate.h"

#include "app/AppHooks.h"
#include "app/DashBoardViewController.h"
#include "components/ClientState.h"
#include "components/LoginInfo.h"
#include "components/NetworkStatusMonitor.h"
#include "components/PublicUtil.h"
#include "engine/GlobalManager.h"
#include "platform/foundation/Dispatch.h"
#include "components/QNLogFileWrapper.h"
#include "platform/foundation/LogSinks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "server/CloudManager.h"

#include <mutex>
#include <system_error>
#include <vector>

namespace {

std::mutex gLinkMutex;
std::string gLastAcceptedLink;

} // namespace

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

std::optional<ui::InterfaceOrientationMask> AppDelegate::supportedInterfaceOrientations(
    ui::Application&, ui::Window*)
{
    return allowRotation() ? ui::OrientationMask::Landscape : ui::OrientationMask::Portrait;
}

void AppDelegate::setLastAcceptedLink(std::string link)
{
    std::lock_guard lock(gLinkMutex);
    gLastAcceptedLink = std::move(link);
}

std::string AppDelegate::lastAcceptedLink()
{
    std::lock_guard lock(gLinkMutex);
    return gLastAcceptedLink;
}

void AppDelegate::joinConfByUrl()
{
    auto info = CloudManager::sharedInstance()->currentLoginInfo();
    if (!info || !info->isLogined())
        return;
    const std::string link = lastAcceptedLink();
    const std::string prefix = kJoinMeetingPrefix;
    if (link.size() < prefix.size())
        return;
    std::vector<std::string> pieces;
    std::string rest = link.substr(prefix.size());
    for (size_t start = 0;;) {
        size_t slash = rest.find('/', start);
        pieces.push_back(rest.substr(start, slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (pieces.size() < 3)
        return;
    const std::string conference = !pieces[2].empty() && pieces[2] != "NO" ? pieces[0] + "*" + pieces[2] : pieces[0];
    auto manager = GlobalManager::shareManager();
    if (!manager->isCallWindowShowing())
        joinConf(conference, pieces[1] != "1");
}

void AppDelegate::joinConf(const std::string& conference, bool withVideoEnable)
{
    if (!PublicUtil::validateSipServer())
        return;
    foundation::dispatchMain([conference, withVideoEnable] {
        GlobalManager::shareManager()->joinMeetingWithUserName(
            conference.substr(0, conference.find('*')), conference, withVideoEnable);
    });
}
