#include "app/DashBoardViewController.h"

#include "platform/foundation/Timer.h"
#include "server/CloudManager.h"

#include <mutex>

namespace {

constexpr double kRegisterInterval = 5.0;
constexpr int kMostRegisterTicks = 10;

std::mutex gInstanceMutex;
std::shared_ptr<DashBoardViewController> gInstance;

} // namespace

std::shared_ptr<DashBoardViewController> DashBoardViewController::getInstance()
{
    std::lock_guard lock(gInstanceMutex);
    return gInstance;
}

void DashBoardViewController::viewDidLoad()
{
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance)
        gInstance = shared_from_this();
}

DashBoardViewController::~DashBoardViewController()
{
    if (registerTimer_)
        registerTimer_->invalidate();
}

void DashBoardViewController::beginRegister()
{
    // A timer still running from an earlier start would tick on for ever: it is stopped.
    if (registerTimer_)
        registerTimer_->invalidate();
    registerTicks_ = 0;
    std::weak_ptr<DashBoardViewController> weak = weak_from_this();
    registerTimer_ = foundation::Timer::scheduled(kRegisterInterval, true, [weak](foundation::Timer&) {
        if (auto self = weak.lock())
            self->didRegister();
    });
}

void DashBoardViewController::beginUnRegister() { }

void DashBoardViewController::didRegister()
{
    if (registerTicks_ > kMostRegisterTicks)
        return;
    if (registerTicks_++ <= 0) {
        CloudManager::sharedInstance()->asyncUpdateTerminalSettings();
    } else if (registerTimer_ && registerTimer_->isValid()) {
        registerTimer_->invalidate();
        registerTimer_.reset();
    }
}
