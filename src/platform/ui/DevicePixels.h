#pragma once

#include "platform/ui/Geometry.h"

#include <cairo.h>

#include <cmath>

namespace ui {

// A rectangle of whole device pixels.
struct DevicePixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The rectangle (user space) in device pixels when the drawing's transform only scales and
// moves it, and it lands on whole pixels; false when turned, sheared, flipped, empty or
// between pixels. Pixels made once for such a rectangle can be copied in again unchanged.
inline bool wholeDevicePixels(cairo_t* cr, const Rect& r, DevicePixelRect& out)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0))
        return false;
    const double edges[4] = {m.xx * r.minX() + m.x0, m.yy * r.minY() + m.y0, m.xx * r.maxX() + m.x0,
        m.yy * r.maxY() + m.y0};
    int whole[4];
    for (int i = 0; i < 4; ++i) {
        const double v = std::round(edges[i]);
        if (!(std::fabs(edges[i] - v) <= 1e-6) || std::fabs(v) > 1e7)
            return false;
        whole[i] = int(v);
    }
    out = {whole[0], whole[1], whole[2] - whole[0], whole[3] - whole[1]};
    return out.width > 0 && out.height > 0;
}

} // namespace ui
