#pragma once

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Gradient.h"
#include "platform/ui/Image.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace ui {

// 2-D drawing over cairo: a bitmap context (an image context) or a context over a cairo
// drawing that the caller owns (the renderer's). Coordinates are points with y growing
// downwards; the scale maps points to pixels. The path being built belongs to the context
// and is used up by a fill, stroke or clip; save and restore cover the transform, the clip
// and every setting, not the path. One thread at a time.
//
// Text is not drawn here: the renderer draws it with pango on cairo() of the same context.
class GraphicsContext {
public:
    enum class BlendMode {
        Normal,
        Multiply,
        Screen,
        Overlay,
        Darken,
        Lighten,
        Clear,
        Copy,
        SourceIn,
        SourceOut,
        SourceAtop,
        DestinationOver,
        DestinationIn,
        DestinationOut,
        DestinationAtop,
        XOR,
        PlusLighter,
    };
    enum class PathDrawingMode { Fill, EOFill, Stroke, FillStroke, EOFillStroke };
    // Whether a gradient also paints before its start and after its end, with its end colours.
    enum GradientOptions : unsigned { DrawsBeforeStartLocation = 1, DrawsAfterEndLocation = 2 };

    // A bitmap of size points at scale, transparent, or black when opaque (an opaque
    // context's image has no alpha: every pixel comes out opaque).
    GraphicsContext(Size size, double scale = 1.0, bool opaque = false);
    // Over the caller's cairo drawing; its transform at this moment is the origin of ctm().
    GraphicsContext(cairo_t* cr, Size size, double scale);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    // A copy of a bitmap context's pixels so far; none for a context over another drawing
    // or an empty one.
    std::shared_ptr<Image> makeImage() const;
    cairo_t* cairo() const { return cr_; }

    // The image-context stack of the calling thread, as drawing code expects it: begin
    // pushes a new bitmap context and makes it current; end pops it.
    static GraphicsContext& beginImageContext(Size size, bool opaque, double scale);
    static std::shared_ptr<Image> imageFromCurrentImageContext();
    static void endImageContext();
    // The context that drawing without an explicit context goes to; none when empty.
    static GraphicsContext* current();
    // For the renderer: make a context of its own current while a view draws.
    static void pushContext(GraphicsContext& context);
    static void popContext();

    void save();
    void restore();

    // Transform: each applies before the ones already there (in user space).
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians); // positive turns clockwise on the screen
    void concat(const AffineTransform& t);
    AffineTransform ctm() const; // user space to points

    // Path, in user space at the moment of adding.
    void beginPath();
    void moveTo(double x, double y);
    void addLineTo(double x, double y);
    void addCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void addQuadCurveTo(double cx, double cy, double x, double y);
    // The arc flag of the drawing context: clockwise means decreasing angles in user space,
    // which shows counter-clockwise on the screen (y down). BezierPath::addArc takes the
    // screen's sense instead.
    void addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);
    void addPath(const BezierPath& path);
    void closePath();
    bool isPathEmpty() const;

    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(PathDrawingMode mode);
    void clip();
    void eoClip();
    void clipToRect(const Rect& r);
    Rect clipBoundingBox() const;

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void strokeRectWithWidth(const Rect& r, double width);
    void clearRect(const Rect& r); // to transparent, whatever the blend mode
    void fillEllipseInRect(const Rect& r);
    void strokeEllipseInRect(const Rect& r);
    // Pairs of points, each pair one segment.
    void strokeLineSegments(const std::vector<Point>& points);

    void setFillColor(const Color& c) { state_.fill = c; }
    void setStrokeColor(const Color& c) { state_.stroke = c; }
    Color fillColor() const { return state_.fill; }
    Color strokeColor() const { return state_.stroke; }
    // A width of 0 draws the thinnest line the device shows.
    void setLineWidth(double w) { state_.lineWidth = w; }
    double lineWidth() const { return state_.lineWidth; }
    void setLineCap(LineCap c) { state_.cap = c; }
    void setLineJoin(LineJoin j) { state_.join = j; }
    void setMiterLimit(double m) { state_.miterLimit = m; }
    void setLineDash(double phase, std::vector<double> lengths)
    {
        state_.dashPhase = phase;
        state_.dash = std::move(lengths);
    }
    // Multiplies everything drawn afterwards.
    void setAlpha(double a) { state_.alpha = a; }
    double alpha() const { return state_.alpha; }
    void setBlendMode(BlendMode m) { state_.blend = m; }
    BlendMode blendMode() const { return state_.blend; }
    void setShouldAntialias(bool on) { state_.antialias = on; }

    // Paint the clip area; see GradientOptions for what lies outside the gradient's run.
    void drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
        double endRadius, unsigned options);

    // The image upright in the rectangle, scaled to fill it; a resizable image keeps its
    // caps and fills the middle by its resizing mode.
    void drawImage(const Image& image, const Rect& rect);
    void drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha);
    // The image's coverage painted in a colour (how template images show).
    void drawImageTinted(const Image& image, const Rect& rect, const Color& tint);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double lineWidth = 1;
        LineCap cap = LineCap::Butt;
        LineJoin join = LineJoin::Miter;
        double miterLimit = 10;
        std::vector<double> dash;
        double dashPhase = 0;
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
        bool antialias = true;
    };
    friend class BezierPath;

    void applyCommon();
    void applyStroke(double width, LineCap cap, LineJoin join, double miter, const std::vector<double>& dash,
        double phase);
    void setSourceColor(const Color& c);
    void fillCurrent(bool evenOdd, bool preserve);
    void strokeCurrent(bool preserve);
    void paintImage(const Image& image, const Rect& rect, const Color* tint, BlendMode mode, double alpha);
    void paintPattern(cairo_pattern_t* pattern);
    void replay(const BezierPath& path);

    cairo_t* cr_ = nullptr;
    cairo_surface_t* surface_ = nullptr; // a bitmap context's own
    std::vector<uint8_t> pixels_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool ownsCairo_ = false;
    Size size_;
    double scale_ = 1;
    bool opaque_ = false;
    double base_[6] = {1, 0, 0, 1, 0, 0}; // the cairo matrix that user space starts from
    State state_;
    std::vector<State> saved_;
};

} // namespace ui
