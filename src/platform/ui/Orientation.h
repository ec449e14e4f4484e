#pragma once

#include <cstdint>

namespace ui {

// Interface orientations and the masks of supported ones, with the platform's values
// (portrait 1, upside down 2, landscape right 3, landscape left 4; the mask of an
// orientation is 1 << its value, so landscape is 24 and all orientations 30).
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4
};

// How the device is held, with the platform's values. The device's landscape left (home
// button on the right) is the interface's landscape right, so the two share their values.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

using InterfaceOrientationMask = uint32_t;
namespace OrientationMask {
constexpr InterfaceOrientationMask Portrait = 1u << 1;
constexpr InterfaceOrientationMask PortraitUpsideDown = 1u << 2;
constexpr InterfaceOrientationMask LandscapeRight = 1u << 3;
constexpr InterfaceOrientationMask LandscapeLeft = 1u << 4;
constexpr InterfaceOrientationMask Landscape = LandscapeLeft | LandscapeRight;
constexpr InterfaceOrientationMask All = Portrait | PortraitUpsideDown | Landscape;
constexpr InterfaceOrientationMask AllButUpsideDown = Portrait | Landscape;
} // namespace OrientationMask

constexpr InterfaceOrientationMask maskOf(InterfaceOrientation o) { return 1u << static_cast<unsigned>(o); }
constexpr bool isLandscape(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

} // namespace ui
