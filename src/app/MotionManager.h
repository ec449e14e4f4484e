#pragma once

#include <functional>
#include <memory>

namespace services {
class MotionSensor;
}

// The shared wrapper of the device-motion service: it turns each sample's gravity into
// one of four orientation kinds. Main thread.
class MotionManager {
public:
    // 0 upside down, 1 upright, 2 and 3 on either side (x >= 0 and x < 0).
    using DeviceMotionTypeBlock = std::function<void(int kind)>;

    static constexpr double kUpdateInterval = 0.1;

    // Made once and kept for the life of the process.
    static MotionManager& shareManager();

    // The kind of a gravity sample, tested in the order of the kinds.
    static int kindOf(double x, double y);

    // Samples every 0.1 s on the current run loop when device motion is available; each
    // one's kind goes to the callback.
    void startMotionManager(DeviceMotionTypeBlock callback);

    const DeviceMotionTypeBlock& deviceMotionTypeBlock() const { return deviceMotionTypeBlock_; }
    void setDeviceMotionTypeBlock(DeviceMotionTypeBlock block) { deviceMotionTypeBlock_ = std::move(block); }
    // The platform's motion service, made on the first start.
    services::MotionSensor* cmmotionManager() const { return cmmotionManager_.get(); }

private:
    MotionManager() = default;
    std::unique_ptr<services::MotionSensor> cmmotionManager_;
    DeviceMotionTypeBlock deviceMotionTypeBlock_;
};
