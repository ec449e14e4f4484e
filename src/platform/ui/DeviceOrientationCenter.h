#pragma once

#include "platform/ui/Orientation.h"

#include <vector>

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
    // The application forces an orientation; every forced value is recorded in order.
    void setOrientation(DeviceOrientation orientation);
    const std::vector<DeviceOrientation>& forcedOrientations() const { return forced_; }

    // The interface orientation a device orientation asks for; Unknown for face up or down.
    static InterfaceOrientation interfaceOrientationFor(DeviceOrientation orientation);

    void reset(); // upright, nothing forced

private:
    DeviceOrientationCenter() = default;
    void apply(DeviceOrientation orientation);

    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
    std::vector<DeviceOrientation> forced_;
};

} // namespace ui
