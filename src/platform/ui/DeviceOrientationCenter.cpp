/*
 * Keeps the device's orientation and passes it on. Turning the device and forcing an orientation
 * meet in apply, which announces a changed value and then asks the application to rotate; forcing
 * also records the value first.
 */
#include "platform/ui/DeviceOrientationCenter.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"

namespace ui {

DeviceOrientationCenter& DeviceOrientationCenter::shared()
{
    // Created on first use and never deleted, so it outlives static destruction at exit.
    static DeviceOrientationCenter* center = new DeviceOrientationCenter();
    return *center;
}

void DeviceOrientationCenter::turnDevice(DeviceOrientation orientation)
{
    assertMainThread();
    apply(orientation);
}

void DeviceOrientationCenter::setOrientation(DeviceOrientation orientation)
{
    assertMainThread();
    forced_.push_back(orientation);
    // The 65th value pushes out the oldest, while the count goes on to 65.
    if (forced_.size() > forcedKept)
        forced_.pop_front();
    ++forcedCount_;
    apply(orientation);
}

InterfaceOrientation DeviceOrientationCenter::interfaceOrientationFor(DeviceOrientation orientation)
{
    switch (orientation) {
    case DeviceOrientation::Portrait:
    case DeviceOrientation::PortraitUpsideDown:
    case DeviceOrientation::LandscapeLeft:
    case DeviceOrientation::LandscapeRight:
        // The cast needs these four orientations to have equal numbers in both enums.
        return static_cast<InterfaceOrientation>(static_cast<int>(orientation));
    default:
        return InterfaceOrientation::Unknown;
    }
}

void DeviceOrientationCenter::apply(DeviceOrientation orientation)
{
    if (orientation != orientation_) {
        // Stored before posting, so observers that ask for the orientation get the new one.
        orientation_ = orientation;
        foundation::NotificationCenter::defaultCenter().post(
            didChangeNotification, nullptr, {{"orientation", static_cast<int>(orientation)}});
    }
    // Asked even when the value did not change: the allowed orientations may have.
    auto interface = interfaceOrientationFor(orientation);
    if (interface != InterfaceOrientation::Unknown)
        Application::shared().rotateInterface(interface);
}

// Sets the fields directly: nothing is posted and the interface is not rotated.
void DeviceOrientationCenter::reset()
{
    orientation_ = DeviceOrientation::Portrait;
    forced_.clear();
    forcedCount_ = 0;
}

} // namespace ui
