/*
 * Delivers samples of one process-wide gravity value to each sensor's handler from a repeating
 * timer. The static setters change the shared device under deviceMutex; the timer callback copies
 * its gravity into a Sample, stores that in the sensor's State and then calls the handler. State
 * has its own mutex, so deviceMotion can be read while the loop delivers.
 */
#include "platform/services/MotionSensor.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <mutex>

namespace services {

namespace {
std::mutex deviceMutex;
MotionSensor::Gravity deviceGravity;
bool deviceAvailable = true;
} // namespace

struct MotionSensor::State {
    mutable std::mutex mutex;
    std::optional<Sample> latest;
};

MotionSensor::MotionSensor() : state_(std::make_shared<State>()) {}

MotionSensor::~MotionSensor() { stopDeviceMotionUpdates(); }

void MotionSensor::setDeviceMotionUpdateInterval(double seconds) { interval_ = std::max(seconds, 0.01); }

bool MotionSensor::isDeviceMotionAvailable() const
{
    std::lock_guard lock(deviceMutex);
    return deviceAvailable;
}

void MotionSensor::startDeviceMotionUpdates(foundation::RunLoop& loop, Handler handler)
{
    // The old timer goes first, so a restart never leaves two running, and a start while the
    // device is unavailable leaves the sensor inactive.
    stopDeviceMotionUpdates();
    if (!isDeviceMotionAvailable())
        return;
    // The timer gets a weak reference, so it doesn't keep the state of a destroyed sensor alive.
    std::weak_ptr<State> weak = state_;
    timer_ = foundation::Timer::scheduled(loop, interval_, true, [weak, handler = std::move(handler)](foundation::Timer&) {
        auto state = weak.lock();
        if (!state)
            return;
        Sample sample{gravity(), foundation::Clock::current().nowMicros()};
        {
            // Held for the store only: the handler runs unlocked, as it may call deviceMotion,
            // which takes this same non-recursive mutex.
            std::lock_guard lock(state->mutex);
            state->latest = sample;
        }
        if (handler)
            handler(sample);
    });
}

void MotionSensor::stopDeviceMotionUpdates()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

std::optional<MotionSensor::Sample> MotionSensor::deviceMotion() const
{
    std::lock_guard lock(state_->mutex);
    return state_->latest;
}

void MotionSensor::setGravity(Gravity gravity)
{
    std::lock_guard lock(deviceMutex);
    deviceGravity = gravity;
}

MotionSensor::Gravity MotionSensor::gravity()
{
    std::lock_guard lock(deviceMutex);
    return deviceGravity;
}

void MotionSensor::setDeviceMotionAvailable(bool available)
{
    std::lock_guard lock(deviceMutex);
    deviceAvailable = available;
}

void MotionSensor::resetForTesting()
{
    std::lock_guard lock(deviceMutex);
    deviceGravity = Gravity{};
    deviceAvailable = true;
}

} // namespace services
