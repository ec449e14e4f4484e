#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Orientation.h"

namespace ui {

// The device's screen: its size in points (portrait), its scale and the orientation of the
// interface, which turns its bounds. 375 x 667 points at scale 2 unless a test or the
// start-up sets another device.
class Screen {
public:
    static constexpr Size phoneSize{375, 667};
    static constexpr Size phonePlusSize{414, 736};
    static constexpr Size phoneXSize{375, 812}; // the 812-point-high phones
    static constexpr Size phoneXRSize{414, 896};
    static constexpr Size padSize{768, 1024};

    static Screen& main();

    // In the current interface orientation: landscape swaps width and height.
    Rect bounds() const;
    Size portraitSize() const { return portrait_; }
    double scale() const { return scale_; }
    InterfaceOrientation orientation() const { return orientation_; }
    bool isPad() const;
    // Phones with a sensor housing: 812 or 896 points high.
    bool hasNotch() const;
    // Height of the status bar when shown: 44 on notched phones, else 20.
    double statusBarHeight() const;
    // Space kept free of the rounded corners and the home indicator.
    EdgeInsets safeAreaInsets() const;

    void configure(Size portraitSize, double scale);
    void setOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }
    // Back to a portrait 375 x 667 screen at scale 2.
    void reset();

private:
    Size portrait_ = phoneSize;
    double scale_ = 2;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
};

} // namespace ui
