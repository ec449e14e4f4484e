/*
 * Records drawing commands as a flat list of elements in call order and computes a bounding box
 * from them. The static factories build a path holding a single shape, and the add methods append
 * to an existing one. No geometry is checked or simplified on the way in, so bounds() works from
 * the stored values as they are.
 */
#include "platform/ui/Path.h"

#include <algorithm>

namespace ui {

Path Path::rect(const Rect& r)
{
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r)
{
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius)
{
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

// The initializers follow Element's field order: type, points, rect, center, radius, start angle,
// end angle, clockwise. Adding or moving a field means updating each push_back here.
void Path::moveTo(Point p) { elements_.push_back({ElementType::MoveTo, {p}, {}, {}, 0, 0, 0, false}); }
void Path::lineTo(Point p) { elements_.push_back({ElementType::LineTo, {p}, {}, {}, 0, 0, 0, false}); }
void Path::curveTo(Point c1, Point c2, Point end)
{
    elements_.push_back({ElementType::CurveTo, {c1, c2, end}, {}, {}, 0, 0, 0, false});
}
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    elements_.push_back({ElementType::Arc, {}, {}, center, radius, startAngle, endAngle, clockwise});
}
void Path::close() { elements_.push_back({ElementType::Close, {}, {}, {}, 0, 0, 0, false}); }
void Path::addRect(const Rect& r) { elements_.push_back({ElementType::Rect, {}, r, {}, 0, 0, 0, false}); }
void Path::addEllipse(const Rect& r) { elements_.push_back({ElementType::Ellipse, {}, r, {}, 0, 0, 0, false}); }
void Path::addRoundedRect(const Rect& r, double radius)
{
    elements_.push_back({ElementType::RoundedRect, {}, r, {}, radius, 0, 0, false});
}
void Path::append(const Path& other) { elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end()); }

Rect Path::bounds() const
{
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto grow = [&](double a0, double b0, double a1, double b1) {
        if (!any) {
            // The first box replaces the zeros; merging with them would pull the origin into the
            // bounds of a path that lies far from it.
            x0 = a0, y0 = b0, x1 = a1, y1 = b1;
            any = true;
            return;
        }
        x0 = std::min(x0, a0), y0 = std::min(y0, b0), x1 = std::max(x1, a1), y1 = std::max(y1, b1);
    };
    for (auto& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo:
        case ElementType::LineTo:
        case ElementType::CurveTo:
            // Control points count too, so the box can exceed the curve: from (0,0) to (100,0)
            // with controls (0,40) and (100,40), the curve peaks at 30 but the box is 40 high.
            for (auto& p : e.points)
                grow(p.x, p.y, p.x, p.y);
            break;
        case ElementType::Arc:
            // The angles are ignored, so a quarter arc takes as much room as its full circle.
            grow(e.center.x - e.radius, e.center.y - e.radius, e.center.x + e.radius, e.center.y + e.radius);
            break;
        case ElementType::Rect:
        case ElementType::Ellipse:
        case ElementType::RoundedRect:
            grow(e.rect.minX(), e.rect.minY(), e.rect.maxX(), e.rect.maxY());
            break;
        case ElementType::Close:
            break;
        }
    }
    // A path with nothing but Close elements also gets the default Rect.
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

} // namespace ui
