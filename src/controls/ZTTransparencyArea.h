#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

// One hole of a feature guide: a rectangle in the guide's own coordinates and the radius
// of its corners.
class ZTTransparencyArea {
public:
    static std::shared_ptr<ZTTransparencyArea> areaWithRect(const ui::Rect& rect, double radius);

    const ui::Rect& rect() const { return rect_; }
    void setRect(const ui::Rect& rect) { rect_ = rect; }
    double radius() const { return radius_; }
    void setRadius(double radius) { radius_ = radius; }

private:
    ui::Rect rect_;
    double radius_ = 0;
};
