/*
 * Formats points, sizes and rectangles as compact, comma-separated text in parentheses.
 */
#include "platform/ui/Geometry.h"

#include <cstdio>

namespace ui {

namespace {
// %g keeps six significant digits and drops trailing zeros: 12.50 gives "12.5".
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v); // no "-0"
    return buf;
}
} // namespace

std::string toString(const Point& p) { return "(" + num(p.x) + "," + num(p.y) + ")"; }
std::string toString(const Size& s) { return "(" + num(s.width) + "," + num(s.height) + ")"; }
std::string toString(const Rect& r) { return "(" + num(r.origin.x) + "," + num(r.origin.y) + "," + num(r.size.width) + "," + num(r.size.height) + ")"; }

} // namespace ui
