/*
 * One shared object owns the sensor and passes the kind of each sample's gravity to the callback
 * given at the start.
 */
#include "app/MotionManager.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/MotionSensor.h"

#include <cmath>

MotionManager& MotionManager::shareManager()
{
    static MotionManager* manager = new MotionManager();
    return *manager;
}

int MotionManager::kindOf(double x, double y)
{
    // The larger axis decides and a tie goes to y: (0.3, -0.9) gives 1, (0.9, 0.3) gives 2 and (0,
    // 0) gives 0.
    if (std::fabs(y) >= std::fabs(x))
        return y >= 0 ? 0 : 1;
    return x >= 0 ? 2 : 3;
}

void MotionManager::startMotionManager(DeviceMotionTypeBlock callback)
{
    if (!cmmotionManager_)
        cmmotionManager_ = std::make_unique<services::MotionSensor>();
    cmmotionManager_->setDeviceMotionUpdateInterval(kUpdateInterval);
    if (!cmmotionManager_->isDeviceMotionAvailable())
        return;
    cmmotionManager_->startDeviceMotionUpdates(foundation::RunLoop::current(),
        [callback = std::move(callback)](const services::MotionSensor::Sample& sample) {
            if (callback)
                callback(kindOf(sample.gravity.x, sample.gravity.y));
        });
}
