/*
 * Builds a path as a list of move, line, cubic and close elements and draws it by replaying that
 * list into a cairo context. The shape builders go through moveTo, lineTo, curveTo and close,
 * which keep the current point and the subpath's start in step with the list; non-finite points
 * are dropped on the way in. Filling, stroking and clipping first set aside the path the context
 * already holds, replay this one, and then put the saved path back.
 */
#include "platform/ui/BezierPath.h"

#include "platform/ui/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kTwoPi = 2 * M_PI;

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

BezierPath BezierPath::rect(const Rect& r)
{
    BezierPath p;
    p.moveTo({r.minX(), r.minY()});
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

BezierPath BezierPath::oval(const Rect& r)
{
    // Starts at the rightmost point and runs through the bottom, left and top. For a 100 by 50
    // rectangle at the origin the first quarter goes from (100, 25) to (50, 50) with controls near
    // (100, 38.8) and (77.6, 50).
    BezierPath p;
    const double k = 0.5522847498307936; // 4/3 (sqrt 2 - 1): a quarter circle as one cubic
    const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    p.curveTo({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    p.curveTo({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    p.curveTo({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    p.close();
    return p;
}

BezierPath BezierPath::roundedRect(const Rect& r, double cornerRadius)
{
    return roundedRect(r, AllCorners, {cornerRadius, cornerRadius});
}

BezierPath BezierPath::roundedRect(const Rect& r, unsigned corners, Size radii)
{
    // Each radius is capped by half of its own side, independently of the other: in a 100 by 40
    // rectangle radii of 30 and 30 become 30 and 20. A non-finite radius counts as 0.
    const double rx = std::clamp(std::isfinite(radii.width) ? radii.width : 0.0, 0.0, r.width() / 2);
    const double ry = std::clamp(std::isfinite(radii.height) ? radii.height : 0.0, 0.0, r.height() / 2);
    if (rx <= 0 || ry <= 0 || !(corners & AllCorners))
        return rect(r);
    const double k = 0.5522847498307936;
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    BezierPath p;
    // Clockwise on the screen from the top edge; a corner not rounded stays square.
    p.moveTo({(corners & TopLeft) ? x0 + rx : x0, y0});
    // Each rounded corner is a line to where its curve begins and one cubic to where it ends, with
    // both controls k of the radius along the edges towards the corner.
    if (corners & TopRight) {
        p.lineTo({x1 - rx, y0});
        p.curveTo({x1, y0 + ry}, {x1 - rx + k * rx, y0}, {x1, y0 + ry - k * ry});
    } else {
        p.lineTo({x1, y0});
    }
    if (corners & BottomRight) {
        p.lineTo({x1, y1 - ry});
        p.curveTo({x1 - rx, y1}, {x1, y1 - ry + k * ry}, {x1 - rx + k * rx, y1});
    } else {
        p.lineTo({x1, y1});
    }
    if (corners & BottomLeft) {
        p.lineTo({x0 + rx, y1});
        p.curveTo({x0, y1 - ry}, {x0 + rx - k * rx, y1}, {x0, y1 - ry + k * ry});
    } else {
        p.lineTo({x0, y1});
    }
    // No else here: with a square top left corner the path began at (x0, y0), so close() draws the
    // left edge.
    if (corners & TopLeft) {
        p.lineTo({x0, y0 + ry});
        p.curveTo({x0 + rx, y0}, {x0, y0 + ry - k * ry}, {x0 + rx - k * rx, y0});
    }
    p.close();
    return p;
}

BezierPath BezierPath::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    BezierPath p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

void BezierPath::ensureCurrent()
{
    // Lets a path begin with a line or curve: cairo and later elements need a MoveTo first, so one
    // is added at current_, which is a default Point in a new or cleared path.
    if (!hasCurrent_)
        moveTo(current_);
}

void BezierPath::moveTo(Point p)
{
    if (!finite(p))
        return;
    elements_.push_back({Element::Type::MoveTo, {p, {}, {}}});
    // The start is remembered because close() returns the current point to it.
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void BezierPath::lineTo(Point p)
{
    // Checked before ensureCurrent, so a rejected point leaves no stray MoveTo behind.
    if (!finite(p))
        return;
    ensureCurrent();
    elements_.push_back({Element::Type::LineTo, {p, {}, {}}});
    current_ = p;
}

void BezierPath::curveTo(Point end, Point c1, Point c2)
{
    if (!finite(end) || !finite(c1) || !finite(c2))
        return;
    ensureCurrent();
    // Stored in drawing order, controls first and end last, unlike the parameters.
    elements_.push_back({Element::Type::CurveTo, {c1, c2, end}});
    current_ = end;
}

void BezierPath::quadCurveTo(Point end, Point c)
{
    if (!finite(end) || !finite(c))
        return;
    ensureCurrent();
    // The equal cubic has its controls two thirds of the way from each end to the quadratic's
    // control. From (0, 0) to (90, 0) with control (30, 60) they are (20, 40) and (50, 40).
    Point s = current_;
    curveTo(end, {s.x + 2.0 / 3 * (c.x - s.x), s.y + 2.0 / 3 * (c.y - s.y)},
        {end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)});
}

void BezierPath::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    if (!finite(center) || !std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    // A negative radius collapses the arc to its centre.
    radius = std::max(radius, 0.0);
    double sweep = endAngle - startAngle;
    // Full turns are added until the sweep's sign fits the direction: 0 to π/2 counterclockwise
    // becomes -3π/2, the long way round. A sweep of 0 stays 0.
    if (clockwise) {
        while (sweep < 0)
            sweep += kTwoPi;
    } else {
        while (sweep > 0)
            sweep -= kTwoPi;
    }
    // More than one turn is cut to exactly one, so such an arc ends where it starts.
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
    Point start {center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (hasCurrent_)
        lineTo(start);
    else
        moveTo(start);
    // One cubic per quarter turn at most, as a longer piece would stray from the circle. The small
    // subtraction keeps rounding from splitting an exact quarter in two; a sweep of 2 radians
    // gives two pieces of 1 radian. At least one piece keeps the division below defined.
    int n = std::max(1, int(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
    double step = sweep / n;
    // Distance of the controls along the tangents, as a fraction of the radius: about 0.552 for a
    // quarter turn. It takes the sign of step, so the same formulas serve both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    double a = startAngle;
    for (int i = 0; i < n && sweep != 0; ++i) {
        double b = a + step;
        Point p0 {center.x + radius * std::cos(a), center.y + radius * std::sin(a)};
        Point p3 {center.x + radius * std::cos(b), center.y + radius * std::sin(b)};
        Point c1 {p0.x - k * radius * std::sin(a), p0.y + k * radius * std::cos(a)};
        Point c2 {p3.x + k * radius * std::sin(b), p3.y - k * radius * std::cos(b)};
        curveTo(p3, c1, c2);
        a = b;
    }
}

void BezierPath::close()
{
    if (!hasCurrent_)
        return;
    elements_.push_back({Element::Type::Close, {}});
    // hasCurrent_ stays true, so a line added after closing continues from the subpath's start.
    current_ = subpathStart_;
}

void BezierPath::append(const BezierPath& other)
{
    for (const auto& e : other.elements_)
        elements_.push_back(e);
    // Later lines continue from the end of the appended path. Line and fill settings of the other
    // path are not taken over.
    if (other.hasCurrent_) {
        hasCurrent_ = true;
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
    }
}

void BezierPath::removeAllPoints()
{
    // Only the geometry goes; line width, caps, joins, dashes and fill rule stay for reuse.
    elements_.clear();
    hasCurrent_ = false;
    current_ = subpathStart_ = {};
}

void BezierPath::applyTransform(const AffineTransform& t)
{
    for (auto& e : elements_) {
        // Number of points in use: three for a curve, none for Close, one for the rest.
        int n = e.type == Element::Type::CurveTo ? 3 : e.type == Element::Type::Close ? 0 : 1;
        for (int i = 0; i < n; ++i)
            e.points[i] = t.apply(e.points[i]);
    }
    // Moved along with the elements, so that lines added later join up. The line width is not
    // scaled.
    current_ = t.apply(current_);
    subpathStart_ = t.apply(subpathStart_);
}

Rect BezierPath::bounds() const
{
    // The first point seeds the box, so a path far from the origin does not stretch back to it.
    // Curves can stay well inside the result: controls at height 40 over a flat base give a height
    // of 40, though the curve peaks at 30.
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& e : elements_) {
        int n = e.type == Element::Type::CurveTo ? 3 : e.type == Element::Type::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const Point& p = e.points[i];
            if (!any) {
                x0 = x1 = p.x, y0 = y1 = p.y, any = true;
                continue;
            }
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

bool BezierPath::contains(Point p) const
{
    if (elements_.empty() || !finite(p))
        return false;
    // Nothing is painted: cairo_in_fill tests the geometry alone and ignores the surface's size,
    // so one pixel is enough for a point anywhere.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    GraphicsContext context(cr, {1, 1}, 1);
    context.addPath(*this);
    cairo_set_fill_rule(cr, evenOdd_ ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, p.x, p.y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

void BezierPath::fill(GraphicsContext& context) const
{
    cairo_t* cr = context.cairo();
    // Copied before cairo_new_path, which discards the context's path.
    cairo_path_t* saved = cairo_copy_path(cr);
    cairo_new_path(cr);
    context.replay(*this);
    context.fillCurrent(evenOdd_, false);
    // A failed copy is not appended, since that would put the cairo context into an error state.
    // It must still be destroyed.
    if (saved->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
}

void BezierPath::stroke(GraphicsContext& context) const
{
    cairo_t* cr = context.cairo();
    cairo_path_t* saved = cairo_copy_path(cr);
    cairo_new_path(cr);
    context.replay(*this);
    context.applyCommon();
    context.setSourceColor(context.state_.stroke);
    // Width, cap, join, miter limit and dashes come from the path, while the colour is the
    // context's stroke colour.
    context.applyStroke(lineWidth_, lineCap_, lineJoin_, miterLimit_, dash_, dashPhase_);
    cairo_stroke(cr);
    // cairo_stroke has consumed the replayed path, so only the saved one is left afterwards.
    if (saved->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
}

void BezierPath::addClip(GraphicsContext& context) const
{
    cairo_t* cr = context.cairo();
    cairo_path_t* saved = cairo_copy_path(cr);
    cairo_new_path(cr);
    context.replay(*this);
    // The fill rule is chosen by which method is called. It matters where subpaths overlap: a ring
    // of two rectangles wound the same way keeps its hole only under even-odd.
    if (evenOdd_)
        context.eoClip();
    else
        context.clip();
    if (saved->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
}

void BezierPath::fill() const
{
    // Looked up on each call, so the path is tied to no context and can be drawn into several.
    if (auto* c = GraphicsContext::current())
        fill(*c);
}

void BezierPath::stroke() const
{
    if (auto* c = GraphicsContext::current())
        stroke(*c);
}

void BezierPath::addClip() const
{
    if (auto* c = GraphicsContext::current())
        addClip(*c);
}

} // namespace ui
