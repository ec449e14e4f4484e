#pragma once

#include "platform/ui/Geometry.h"

#include <string>
#include <vector>

namespace ui {

// A vector path: what shape layers mask with and what drawing code strokes and fills.
// Rectangles, ellipses and rounded rectangles are kept as such, so that a reader sees
// the shape that was asked for.
class Path {
public:
    enum class ElementType { MoveTo, LineTo, CurveTo, Arc, Close, Rect, Ellipse, RoundedRect };
    struct Element {
        ElementType type;
        std::vector<Point> points; // MoveTo, LineTo: 1; CurveTo: 2 controls then the end point
        Rect rect; // Rect, Ellipse, RoundedRect
        Point center; // Arc
        double radius = 0; // Arc, RoundedRect
        double startAngle = 0, endAngle = 0;
        bool clockwise = false;
        bool operator==(const Element&) const = default;
    };

    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void append(const Path& other);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // Smallest rectangle holding every point, control point and arc circle.
    Rect bounds() const;
    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
};

} // namespace ui
