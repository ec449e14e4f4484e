/*
 * Derives bounds, insets and status bar height from one stored portrait size and the current
 * orientation, so turning the interface never rewrites the size.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const
{
    if (isLandscape(orientation_))
        return Rect(0, 0, portrait_.height, portrait_.width);
    return Rect(0, 0, portrait_.width, portrait_.height);
}

bool Screen::isPad() const { return std::min(portrait_.width, portrait_.height) >= 768; }

bool Screen::hasNotch() const
{
    // The longer side is compared, so the order of width and height doesn't matter. The match is
    // exact: 812 counts, 811 doesn't.
    double h = std::max(portrait_.width, portrait_.height);
    return !isPad() && (h == 812 || h == 896);
}

double Screen::statusBarHeight() const { return hasNotch() && !isLandscape(orientation_) ? 44 : 20; }

EdgeInsets Screen::safeAreaInsets() const
{
    if (!hasNotch())
        return {};
    if (isLandscape(orientation_))
        return {0, 44, 21, 44};
    return {44, 0, 34, 0};
}

void Screen::configure(Size portraitSize, double scale)
{
    portrait_ = portraitSize;
    scale_ = scale;
}

void Screen::reset()
{
    portrait_ = phoneSize;
    scale_ = 2;
    orientation_ = InterfaceOrientation::Portrait;
}

} // namespace ui
