#include "app/DashBoardViewController.h"

#include "platform/foundation/Timer.h"
#include "server/CloudManager.h"

#include <mutex>

namespace {

constexpr double kRegisterInterval = 5.0;
constexpr int kMostRegisterTicks = 10;

// One of each for all dashboards, kept (never destroyed) for the life of the process.
// Main thread, except the record, which is read from anywhere.
std::mutex gInstanceMutex;
std::shared_ptr<DashBoardViewController>& gInstance = *new std::shared_ptr<DashBoardViewController>;
int gRegisterTicks = 0;
std::shared_ptr<foundation::Timer>& gRegisterTimer = *new std::shared_ptr<foundation::Timer>;

} // namespace

std::shared_ptr<DashBoardViewController> DashBoardViewController::getInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance;
}

void DashBoardViewController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance)
        gInstance = std::static_pointer_cast<DashBoardViewController>(sharedController());
}

DashBoardViewController::~DashBoardViewController() = default;

void DashBoardViewController::addDelegate()
{
    auto cloud = CloudManager::sharedInstance();
    cloud->removeDelegate(this);
    cloud->addDelegate(std::static_pointer_cast<DashBoardViewController>(sharedController()));
}

void DashBoardViewController::beginRegister()
{
    // A timer still running from an earlier start would tick on for ever: it is stopped.
    if (gRegisterTimer)
        gRegisterTimer->invalidate();
    gRegisterTicks = 0;
    std::weak_ptr<DashBoardViewController> weak = std::static_pointer_cast<DashBoardViewController>(sharedController());
    gRegisterTimer = foundation::Timer::scheduled(kRegisterInterval, true, [weak](foundation::Timer& timer) {
        if (auto self = weak.lock())
            self->didRegister();
        else
            timer.invalidate();
    });
}

void DashBoardViewController::beginUnRegister() { }

void DashBoardViewController::didRegister()
{
    if (gRegisterTicks > kMostRegisterTicks)
        return;
    if (gRegisterTicks++ <= 0) {
        CloudManager::sharedInstance()->asyncUpdateTerminalSettings();
    } else if (gRegisterTimer && gRegisterTimer->isValid()) {
        gRegisterTimer->invalidate();
        gRegisterTimer.reset();
    }
}
