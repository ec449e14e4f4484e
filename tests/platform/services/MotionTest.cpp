/*
 * Moves the fixture's clock by hand and checks when motion samples fall due, which gravity they
 * carry and what ends them. Availability and gravity are set through static calls on the sensor
 * class, so one test could colour the next; the fixture resets them before and after every test.
 */
#include "support/RuntimeFixture.h"

#include "platform/services/MotionSensor.h"

#include <vector>

using services::MotionSensor;

namespace {

class Motion : public fenwa::test::RuntimeFixture {
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        MotionSensor::resetForTesting();
    }
    void TearDown() override
    {
        MotionSensor::resetForTesting();
        RuntimeFixture::TearDown();
    }
};

TEST_F(Motion, SamplesArriveAtTheIntervalOnTheClockWithTheCurrentGravity)
{
    MotionSensor sensor;
    sensor.setDeviceMotionUpdateInterval(0.1);
    std::vector<int64_t> times;
    std::vector<double> ys;
    sensor.startDeviceMotionUpdates(foundation::RunLoop::main(), [&](const MotionSensor::Sample& s) {
        EXPECT_TRUE(foundation::RunLoop::isMainThread());
        times.push_back(s.timestampMicros);
        ys.push_back(s.gravity.y);
    });
    EXPECT_TRUE(sensor.isDeviceMotionActive());
    advance(0.05);
    EXPECT_TRUE(times.empty());
    advance(0.25); // 0.1, 0.2 and 0.3 s
    MotionSensor::setGravity({0, 0.9, 0}); // turned upside down
    // The steps add up to 0.05 + 0.25 + 0.1 = 0.4 s, so one more sample falls due, and it is the
    // only one to see the new gravity.
    advance(0.1);
    EXPECT_EQ(times, (std::vector<int64_t>{100000, 200000, 300000, 400000}));
    EXPECT_EQ(ys, (std::vector<double>{-1, -1, -1, 0.9}));
    ASSERT_TRUE(sensor.deviceMotion());
    EXPECT_DOUBLE_EQ(sensor.deviceMotion()->gravity.y, 0.9);

    sensor.stopDeviceMotionUpdates();
    advance(1);
    EXPECT_EQ(times.size(), 4u);
}

TEST_F(Motion, NothingIsDeliveredWithoutTheServiceOrAfterTheSensorIsGone)
{
    int samples = 0;
    MotionSensor::setDeviceMotionAvailable(false);
    {
        MotionSensor sensor;
        EXPECT_FALSE(sensor.isDeviceMotionAvailable());
        // Starting while the service is off must leave the sensor inactive instead of waiting for
        // the service to return.
        sensor.startDeviceMotionUpdates(foundation::RunLoop::main(), [&](const auto&) { ++samples; });
        EXPECT_FALSE(sensor.isDeviceMotionActive());
    }
    MotionSensor::setDeviceMotionAvailable(true);
    {
        MotionSensor sensor;
        // No stop call follows: the sensor is destroyed while running, and the advance below would
        // expose a timer that outlived it.
        sensor.startDeviceMotionUpdates(foundation::RunLoop::main(), [&](const auto&) { ++samples; });
    }
    advance(1);
    EXPECT_EQ(samples, 0);
}

} // namespace
