/*
 * Makes a new shared hole from a rectangle in guide coordinates and a corner radius.
 */
#include "controls/ZTTransparencyArea.h"

std::shared_ptr<ZTTransparencyArea> ZTTransparencyArea::areaWithRect(const ui::Rect& rect, double radius)
{
    auto area = std::make_shared<ZTTransparencyArea>();
    area->setRect(rect);
    area->setRadius(radius);
    return area;
}
