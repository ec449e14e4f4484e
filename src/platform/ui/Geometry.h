/*
 * Value types for points, sizes, rectangles and affine transforms, with the arithmetic that layout
 * and drawing need. Rect stores its size as given, even negative, and its overlap and hit tests
 * work on normalised edges. AffineTransform builds its changes through concat, and applyToRect
 * joins the two types by mapping corners. The methods return new values and leave the object as it
 * was, so a dropped result has no effect.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

// Geometry in points, as on the mobile platform; y grows downwards.
struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // The min and max edges hold for negative sizes too: origin.x 10 with width -4 gives minX 6
    // and maxX 10.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    // A negative size counts as empty here, although contains can still accept points between its
    // edges.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // A point on the right or bottom edge is outside, as on the platform.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& r) const
    {
        // The comparisons are strict, so rectangles that merely share an edge do not intersect.
        return !isEmpty() && !r.isEmpty() && minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() && r.minY() < maxY();
    }
    Rect intersection(const Rect& r) const
    {
        if (!intersects(r))
            return Rect();
        double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
        double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    Rect unionWith(const Rect& r) const
    {
        // An empty rectangle adds nothing, not even its position; when both are empty the result
        // is r.
        if (isEmpty())
            return r;
        if (r.isEmpty())
            return *this;
        double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
        double x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    // Nothing is clamped: insetting a width of 10 by 6 leaves -2, which isEmpty reports. Negative
    // insets grow the rectangle.
    Rect insetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy); }
    Rect inset(const EdgeInsets& i) const
    {
        return Rect(origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom);
    }
    Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }
    bool operator==(const Rect&) const = default;
};

// An affine transform [a b 0; c d 0; tx ty 1], applied to row vectors as on the platform.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians)
    {
        double cs = std::cos(radians), sn = std::sin(radians);
        // A positive quarter turn takes (1, 0) to (0, 1), which is clockwise on screen because y
        // grows downwards.
        return {cs, sn, -sn, cs, 0, 0};
    }
    // this, then other.
    AffineTransform concat(const AffineTransform& o) const
    {
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
            tx * o.b + ty * o.d + o.ty};
    }
    // The new step runs before the existing transform, so scale(2, 2).translated(5, 0) ends with
    // tx 10, not 5.
    AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
    AffineTransform inverted() const
    {
        double det = a * d - b * c;
        // With a zero determinant, as for scale(0, 1), no inverse exists and the transform comes
        // back unchanged.
        if (det == 0)
            return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Exact comparison: a rotation undone by its opposite may miss identity through rounding.
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const AffineTransform&) const = default;
};

// The upright box around the mapped rectangle. All four corners are needed, since a turn can make
// any of them the extreme: (0, 0, 4, 2) turned by a quarter becomes about (-2, 0, 2, 4).
inline Rect applyToRect(const AffineTransform& t, const Rect& r)
{
    Point p[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}), t.apply({r.minX(), r.maxY()}),
        t.apply({r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::string toString(const Rect& r);
std::string toString(const Point& p);
std::string toString(const Size& s);

} // namespace ui
