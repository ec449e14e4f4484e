/*
 * Keeps a path and its paint settings for whoever draws the layer; the setters just store their
 * values and trigger nothing themselves.
 */
#pragma once

#include "platform/ui/Layer.h"
#include "platform/ui/BezierPath.h"

namespace ui {

// With two nested loops drawn in the same direction, NonZero fills the inner one too, while
// EvenOdd leaves it as a hole.
enum class FillRule { NonZero, EvenOdd };

// A layer that draws a path; as a mask it lets through what its path fills.
class ShapeLayer : public Layer {
public:
    const BezierPath& path() const { return path_; }
    void setPath(BezierPath p) { path_ = std::move(p); }
    std::optional<Color> fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> c) { fillColor_ = c; }
    std::optional<Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> c) { strokeColor_ = c; }
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w) { lineWidth_ = w; }
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule r) { fillRule_ = r; }
    std::string className() const override { return "ShapeLayer"; }

private:
    BezierPath path_;
    // Fills by default; for an outline alone, clear this and set a stroke colour.
    std::optional<Color> fillColor_ = Color::black();
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    FillRule fillRule_ = FillRule::NonZero;
};

} // namespace ui
