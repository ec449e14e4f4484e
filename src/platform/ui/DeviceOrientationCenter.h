#pragma once

#include "platform/ui/Orientation.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace ui {

// How the device is held. The driver and tests turn the device; the application may
// force an orientation, as the platform's device "orientation" key does. Either way the
// change is announced (no sender; userInfo {"orientation": value}) and the interface is
// asked to follow, which it does when the key window's screens allow it. Main thread.
class DeviceOrientationCenter {
public:
    static constexpr const char* didChangeNotification = "DeviceOrientationDidChangeNotification";

    static DeviceOrientationCenter& shared();

    DeviceOrientation orientation() const { return orientation_; }
    // The device was turned (driver, tests).
    void turnDevice(DeviceOrientation orientation);
    // The application forces an orientation. The latest forced values are kept in order
    // (the motion feed forces one ten times a second, so not all of them), with a count.
    static constexpr size_t forcedKept = 64;
    void setOrientation(DeviceOrientation orientation);
    const std::deque<DeviceOrientation>& forcedOrientations() const { return forced_; }
    uint64_t forcedCount() const { return forcedCount_; }

    // The interface orientation a device orientation asks for; Unknown for face up or down.
    static InterfaceOrientation interfaceOrientationFor(DeviceOrientation orientation);

    void reset(); // upright, nothing forced

private:
    DeviceOrientationCenter() = default;
    void apply(DeviceOrientation orientation);

    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    std::deque<DeviceOrientation> forced_;
    uint64_t forcedCount_ = 0;
};

} // namespace ui
