#include "app/signin/PersonalInfoNextController.h"

#include <algorithm>

namespace {
constexpr double kPortraitMaxSide = 640;
}

ui::Size PersonalInfoNextController::scaledSizeForMaxSize(ui::Size size)
{
    if (size.width < kPortraitMaxSide || size.width <= 0 || size.height <= 0)
        return size;
    if (size.width >= size.height)
        return { size.width * kPortraitMaxSide / size.height, kPortraitMaxSide };
    return { kPortraitMaxSide, size.height * kPortraitMaxSide / size.width };
}

ui::Rect PersonalInfoNextController::fillingRect(ui::Size source, ui::Size target)
{
    if (source.width <= 0 || source.height <= 0)
        return { 0, 0, target.width, target.height };
    const double scale = std::max(target.width / source.width, target.height / source.height);
    const double width = source.width * scale, height = source.height * scale;
    return { (target.width - width) / 2, (target.height - height) / 2, width, height };
}
