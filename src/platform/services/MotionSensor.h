#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class RunLoop;
class Timer;
} // namespace foundation

namespace services {

// The device-motion service. There is no sensor behind it: every sensor reads the one
// simulated device, whose gravity tests and the driver set, and delivers a sample at each
// update interval on the loop it was started on, paced by that loop's clock.
class MotionSensor {
public:
    // In units of g, device coordinates: x to the right, y to the top edge, z out of the
    // screen. An upright phone reads (0, -1, 0).
    struct Gravity {
        double x = 0, y = -1, z = 0;
    };
    struct Sample {
        Gravity gravity;
        int64_t timestampMicros = 0; // the loop's clock when the sample was taken
    };
    using Handler = std::function<void(const Sample&)>;

    MotionSensor();
    ~MotionSensor();
    MotionSensor(const MotionSensor&) = delete;
    MotionSensor& operator=(const MotionSensor&) = delete;

    double deviceMotionUpdateInterval() const { return interval_; }
    // Takes effect at the next start; at least 0.01 s.
    void setDeviceMotionUpdateInterval(double seconds);
    bool isDeviceMotionAvailable() const;
    bool isDeviceMotionActive() const { return timer_ != nullptr; }
    // Starts (or restarts) updates on the loop; the first sample comes one interval later.
    void startDeviceMotionUpdates(foundation::RunLoop& loop, Handler handler);
    void stopDeviceMotionUpdates();
    // The latest sample delivered; none before the first.
    std::optional<Sample> deviceMotion() const;

    // The simulated device, shared by every sensor; any thread.
    static void setGravity(Gravity gravity);
    static Gravity gravity();
    static void setDeviceMotionAvailable(bool available);
    static void resetForTesting(); // upright, available

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<foundation::Timer> timer_;
    double interval_ = 0.01;
};

} // namespace services
