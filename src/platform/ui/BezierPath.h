#pragma once

#include "platform/ui/Geometry.h"

#include <vector>

namespace ui {

class GraphicsContext;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// A path of lines and cubic curves in points (y down) with the settings it is stroked and
// filled with. Arcs and quadratic curves are kept as cubic curves.
class BezierPath {
public:
    struct Element {
        enum class Type { MoveTo, LineTo, CurveTo, Close } type;
        Point points[3]; // MoveTo/LineTo: points[0]; CurveTo: control 1, control 2, end
    };
    enum Corner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, AllCorners = 15 };

    BezierPath() = default;

    static BezierPath rect(const Rect& r);
    // The ellipse inscribed in the rectangle.
    static BezierPath oval(const Rect& r);
    // Circular corners; the radius is limited to half the shorter side.
    static BezierPath roundedRect(const Rect& r, double cornerRadius);
    static BezierPath roundedRect(const Rect& r, unsigned corners, Size radii);
    static BezierPath arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void quadCurveTo(Point end, Point control);
    // Angles in radians from the positive x axis; clockwise as seen on the screen, where y
    // grows downwards, so clockwise means growing angles. A line joins the current point
    // to the arc's start, if there is a current point.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void append(const BezierPath& other);
    void removeAllPoints();
    void applyTransform(const AffineTransform& t);

    bool isEmpty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return hasCurrent_; }
    Point currentPoint() const { return current_; }
    // The smallest rectangle holding every point, control points included.
    Rect bounds() const;
    // Whether a fill of the path covers the point, by its own fill rule.
    bool contains(Point p) const;
    const std::vector<Element>& elements() const { return elements_; }

    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    LineCap lineCapStyle() const { return lineCap_; }
    void setLineCapStyle(LineCap c) { lineCap_ = c; }
    LineJoin lineJoinStyle() const { return lineJoin_; }
    void setLineJoinStyle(LineJoin j) { lineJoin_ = j; }
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double m) { miterLimit_ = m; }
    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool on) { evenOdd_ = on; }
    // Dash lengths in points, starting phase points into the pattern; empty for solid lines.
    void setLineDash(std::vector<double> pattern, double phase = 0)
    {
        dash_ = std::move(pattern);
        dashPhase_ = phase;
    }
    const std::vector<double>& lineDash() const { return dash_; }
    double lineDashPhase() const { return dashPhase_; }

    // Drawn with the context's colours, alpha and blend mode and the path's own line and
    // fill settings; the context's own path and settings are left as they were.
    void fill(GraphicsContext& context) const;
    void stroke(GraphicsContext& context) const;
    // Narrows the context's clip to the path, by the path's fill rule.
    void addClip(GraphicsContext& context) const;
    // The same in the current context (GraphicsContext::current()); nothing without one.
    void fill() const;
    void stroke() const;
    void addClip() const;

private:
    void ensureCurrent();

    std::vector<Element> elements_;
    Point current_;
    Point subpathStart_;
    bool hasCurrent_ = false;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    double miterLimit_ = 10;
    bool evenOdd_ = false;
    std::vector<double> dash_;
    double dashPhase_ = 0;
};

} // namespace ui
