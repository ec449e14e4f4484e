/*
 * Draws paths, gradients and images through cairo, either into a bitmap of its own or into a cairo
 * context it is given. Colours, line settings, blend mode and alpha wait in state_ and are passed
 * to cairo when something is drawn, while the matrix, clip and path live in cairo itself; save and
 * restore keep the two in step. A per-thread stack tracks the current context. Images are cut into
 * slices, and repeated scalings of the same pixels come from a shared cache. Non-finite numbers
 * are kept from the drawing calls because they would put cairo into a lasting error state.
 */
#include "platform/ui/GraphicsContext.h"

#include "platform/ui/DevicePixels.h"

#include <cairo.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace ui {

namespace {

// owned also tells the two kinds of entry apart: endImageContext removes only entries that have
// it, popContext only those without.
struct StackEntry {
    GraphicsContext* context;
    std::unique_ptr<GraphicsContext> owned; // set for image contexts begun here
};

// One stack per thread, so a context begun on one thread is not current on another.
std::vector<StackEntry>& contextStack()
{
    thread_local std::vector<StackEntry> stack;
    return stack;
}

cairo_operator_t toCairo(GraphicsContext::BlendMode m)
{
    using B = GraphicsContext::BlendMode;
    switch (m) {
    case B::Normal:
        return CAIRO_OPERATOR_OVER;
    case B::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case B::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case B::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case B::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case B::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case B::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case B::Copy:
        return CAIRO_OPERATOR_SOURCE;
    case B::SourceIn:
        return CAIRO_OPERATOR_IN;
    case B::SourceOut:
        return CAIRO_OPERATOR_OUT;
    case B::SourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case B::DestinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case B::DestinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case B::DestinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case B::DestinationAtop:
        return CAIRO_OPERATOR_DEST_ATOP;
    case B::XOR:
        return CAIRO_OPERATOR_XOR;
    case B::PlusLighter:
        return CAIRO_OPERATOR_ADD;
    }
    // Reached only by a value outside the enumeration, which then draws as Normal.
    return CAIRO_OPERATOR_OVER;
}

// Blend modes other than Normal act only inside the shape drawn, as on the platform;
// cairo's own operators may reach the whole clip, so those shapes are drawn as a clip.
bool needsClipPaint(GraphicsContext::BlendMode m) { return m != GraphicsContext::BlendMode::Normal; }

bool finite(double v) { return std::isfinite(v); }
bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const Rect& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Rounds up to whole pixels, with a small slack so that rounding noise adds no extra pixel:
// 20.0000000001 gives 20, while 20.5 gives 21. Returns 0 for an empty or non-finite size and -1
// for one beyond the limit, which the constructor refuses.
int pixelsFor(double points, double scale)
{
    double v = std::ceil(points * scale - 1e-9);
    if (!std::isfinite(v) || v <= 0)
        return 0;
    return v > Image::kMaxSide ? -1 : int(v);
}

// Spreads the stops over a run lengthened by before and after, given as shares of the original
// run. Location 0 lands at before / span and location 1 at (1 + before) / span, so the caller must
// lengthen the pattern's geometry by the same shares. The gradient needs at least one colour,
// because front and back are read.
void addStops(cairo_pattern_t* p, const Gradient& g, double alpha, double before, double after)
{
    const auto& colors = g.colors();
    const auto& locations = g.locations();
    double span = 1 + before + after;
    if (before > 0) {
        const Color& c = colors.front();
        // Padding repeats the outermost stop without end. A transparent one here leaves the area
        // before the start unpainted; with before at 0 the first colour carries on instead.
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        const Color& c = colors[i];
        cairo_pattern_add_color_stop_rgba(p, (locations[i] + before) / span, c.r, c.g, c.b, c.a * alpha);
    }
    if (after > 0) {
        const Color& c = colors.back();
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    }
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
}

// How far past its ends (as a share of its run) a gradient fades out where it must not
// paint: far below a pixel for any drawable size.
constexpr double kGradientEdge = 1e-6;

} // namespace

// Sets up a bitmap whose user space is in points. A refused or empty size still gets a 0 by 0
// surface, so that later drawing calls have a valid cairo context to work on.
GraphicsContext::GraphicsContext(Size size, double scale, bool opaque)
    : size_(size)
    , scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0)
    , opaque_(opaque)
{
    int w = pixelsFor(size.width, scale_), h = pixelsFor(size.height, scale_);
    // Widened to 64 bits before multiplying, since the product of two allowed sides might not fit
    // an int.
    if (w < 0 || h < 0 || int64_t(w) * h > Image::kMaxPixels) {
        spdlog::warn("graphics: refusing a bitmap context of {} x {} points at scale {}", size.width, size.height,
            scale_);
        w = h = 0;
    }
    pixelWidth_ = w;
    pixelHeight_ = h;
    if (w > 0 && h > 0) {
        // The surface draws straight into pixels_, so the vector must not be resized while the
        // surface exists. Zero bytes are fully transparent pixels.
        pixels_.assign(size_t(w) * h * 4, 0);
        surface_ = cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    } else {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    }
    cr_ = cairo_create(surface_);
    ownsCairo_ = true;
    // Painted before the scale is set; a paint covers the whole surface whatever the matrix is.
    if (opaque_) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
    }
    cairo_scale(cr_, scale_, scale_);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Recorded after scaling, so that ctm() starts out as the identity for the caller.
    base_[0] = m.xx, base_[1] = m.yx, base_[2] = m.xy, base_[3] = m.yy, base_[4] = m.x0, base_[5] = m.y0;
}

// Draws into a cairo context that someone else also uses. The reference keeps it alive, and the
// save here is undone by the destructor, which gives back its matrix, clip and other settings.
// base_ takes the matrix found on entry, so ctm() reports only what is added later.
GraphicsContext::GraphicsContext(cairo_t* cr, Size size, double scale)
    : cr_(cairo_reference(cr))
    , size_(size)
    , scale_(std::isfinite(scale) && scale > 0 ? scale : 1.0)
{
    cairo_save(cr_);
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    base_[0] = m.xx, base_[1] = m.yx, base_[2] = m.xy, base_[3] = m.yy, base_[4] = m.x0, base_[5] = m.y0;
}

GraphicsContext::~GraphicsContext()
{
    // Undoes the saves the caller left open and then the constructor's own; a shared cairo context
    // would otherwise keep them. A context of its own is simply destroyed.
    if (!ownsCairo_) {
        for (size_t i = 0; i < saved_.size(); ++i)
            cairo_restore(cr_);
        cairo_restore(cr_);
    }
    cairo_destroy(cr_);
    if (surface_) {
        // Finishing makes cairo let go of pixels_ before the vector is freed, even if something
        // still holds a reference to the surface.
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }
}

// Returns a snapshot: the pixels are copied, so later drawing does not change the image. A context
// without a bitmap or with an empty one gives null.
std::shared_ptr<Image> GraphicsContext::makeImage() const
{
    if (!surface_ || pixelWidth_ <= 0 || pixelHeight_ <= 0)
        return nullptr;
    // Completes pending drawing, so that the bytes read next are current.
    cairo_surface_flush(surface_);
    auto image = std::make_shared<Image>(pixelWidth_, pixelHeight_, scale_);
    std::memcpy(image->data(), pixels_.data(), pixels_.size());
    if (opaque_) {
        // No alpha: what was drawn with some transparency lies over the black start.
        uint8_t* p = image->data();
        for (size_t i = 0, n = pixels_.size() / 4; i < n; ++i, p += 4) {
            uint32_t v;
            std::memcpy(&v, p, 4);
            // In ARGB32 the alpha is the top byte of a native 32-bit word and the colours are
            // already multiplied by it. Over black those colours stay as they are, so only the
            // alpha changes: 0x80402010 becomes 0xFF402010.
            v |= 0xFF000000u;
            std::memcpy(p, &v, 4);
        }
    }
    return image;
}

// The stack owns the new context; the returned reference is good until endImageContext removes it.
GraphicsContext& GraphicsContext::beginImageContext(Size size, bool opaque, double scale)
{
    auto context = std::make_unique<GraphicsContext>(size, scale, opaque);
    GraphicsContext* raw = context.get();
    contextStack().push_back({raw, std::move(context)});
    return *raw;
}

std::shared_ptr<Image> GraphicsContext::imageFromCurrentImageContext()
{
    auto& stack = contextStack();
    // Only the top entry counts: while a pushed context lies above an image context, the result is
    // null.
    if (stack.empty() || !stack.back().owned)
        return nullptr;
    return stack.back().context->makeImage();
}

void GraphicsContext::endImageContext()
{
    auto& stack = contextStack();
    // A mismatched call leaves the stack untouched, so a pushed context is not removed by mistake.
    if (stack.empty() || !stack.back().owned) {
        spdlog::warn("graphics: no image context to end");
        return;
    }
    stack.pop_back();
}

GraphicsContext* GraphicsContext::current()
{
    auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

// The stack keeps only the pointer, so the caller must keep the context alive until popContext.
void GraphicsContext::pushContext(GraphicsContext& context) { contextStack().push_back({&context, nullptr}); }

void GraphicsContext::popContext()
{
    auto& stack = contextStack();
    if (stack.empty() || stack.back().owned) {
        spdlog::warn("graphics: popContext without a pushed context");
        return;
    }
    stack.pop_back();
}

// Both halves are saved together: cairo keeps the matrix and clip, saved_ keeps the settings held
// in state_.
void GraphicsContext::save()
{
    cairo_save(cr_);
    saved_.push_back(state_);
}

void GraphicsContext::restore()
{
    // An extra restore is ignored, because cairo treats one without a matching save as a lasting
    // error.
    if (saved_.empty())
        return;
    cairo_restore(cr_);
    state_ = std::move(saved_.back());
    saved_.pop_back();
}

void GraphicsContext::translate(double dx, double dy)
{
    if (finite(dx) && finite(dy))
        cairo_translate(cr_, dx, dy);
}

// Goes through concat so that a factor of 0 meets its check for flat transforms.
void GraphicsContext::scaleBy(double sx, double sy) { concat(AffineTransform::scale(sx, sy)); }

void GraphicsContext::rotate(double radians)
{
    if (finite(radians))
        cairo_rotate(cr_, radians);
}

// The new transform applies to coordinates before the existing ones do, so later drawing happens
// in its space. One with a non-finite entry is ignored.
void GraphicsContext::concat(const AffineTransform& t)
{
    double det = t.a * t.d - t.b * t.c;
    if (!finite(t.a) || !finite(t.b) || !finite(t.c) || !finite(t.d) || !finite(t.tx) || !finite(t.ty))
        return;
    if (det == 0) {
        // A flat transform draws nothing; cairo would stop drawing for good, so clip
        // everything away instead (undone by restore).
        cairo_reset_clip(cr_);
        // Also drops any path under construction, so that only the empty rectangle forms the clip.
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0, 0, 0, 0);
        cairo_clip(cr_);
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

// Takes the base matrix back out of cairo's current one. In a context of scale 2 moved by (10, 5),
// cairo holds scale 2 and offset (20, 10); multiplying by the inverse of the base leaves scale 1
// and offset (10, 5).
AffineTransform GraphicsContext::ctm() const
{
    cairo_matrix_t m, base, r;
    cairo_get_matrix(cr_, &m);
    cairo_matrix_init(&base, base_[0], base_[1], base_[2], base_[3], base_[4], base_[5]);
    cairo_matrix_invert(&base);
    cairo_matrix_multiply(&r, &m, &base);
    return {r.xx, r.yx, r.xy, r.yy, r.x0, r.y0};
}

void GraphicsContext::beginPath() { cairo_new_path(cr_); }

void GraphicsContext::moveTo(double x, double y)
{
    if (finite(x) && finite(y))
        cairo_move_to(cr_, x, y);
}

void GraphicsContext::addLineTo(double x, double y)
{
    if (finite(x) && finite(y))
        cairo_line_to(cr_, x, y);
}

void GraphicsContext::addCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (finite(c1x) && finite(c1y) && finite(c2x) && finite(c2y) && finite(x) && finite(y))
        cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}

// Raises the quadratic curve to the cubic one cairo can draw, with each control point two thirds
// of the way from an end to the quadratic's control. From (0, 0) by (3, 3) to (6, 0), the controls
// are (2, 2) and (4, 2).
void GraphicsContext::addQuadCurveTo(double cx, double cy, double x, double y)
{
    if (!finite(cx) || !finite(cy) || !finite(x) || !finite(y))
        return;
    // Without a current point the curve starts at its control point.
    double x0 = x, y0 = y;
    if (cairo_has_current_point(cr_))
        cairo_get_current_point(cr_, &x0, &y0);
    else
        cairo_move_to(cr_, cx, cy), x0 = cx, y0 = cy;
    cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y),
        x, y);
}

void GraphicsContext::addArc(double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise)
{
    if (!finite(cx) || !finite(cy) || !finite(radius) || !finite(startAngle) || !finite(endAngle))
        return;
    // A negative radius counts as 0. cairo_arc runs towards growing angles and cairo_arc_negative
    // towards shrinking ones; both first join the arc to the current point with a line, if there
    // is one.
    radius = std::max(radius, 0.0);
    if (clockwise)
        cairo_arc_negative(cr_, cx, cy, radius, startAngle, endAngle);
    else
        cairo_arc(cr_, cx, cy, radius, startAngle, endAngle);
}

void GraphicsContext::addRect(const Rect& r)
{
    if (finite(r))
        cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
}

void GraphicsContext::addEllipseInRect(const Rect& r)
{
    if (finite(r))
        replay(BezierPath::oval(r));
}

void GraphicsContext::addPath(const BezierPath& path) { replay(path); }

// Appends the elements to the current path without starting a new one, so several shapes can be
// gathered before one fill or stroke.
void GraphicsContext::replay(const BezierPath& path)
{
    for (const auto& e : path.elements()) {
        // The number of entries in e.points that the element uses; only those are checked,
        // whatever the others hold.
        int points = e.type == BezierPath::Element::Type::CurveTo ? 3 : e.type == BezierPath::Element::Type::Close ? 0 : 1;
        if (!std::all_of(e.points, e.points + points, [](Point p) { return finite(p); }))
            continue; // cairo would stop drawing for good
        switch (e.type) {
        case BezierPath::Element::Type::MoveTo:
            cairo_move_to(cr_, e.points[0].x, e.points[0].y);
            break;
        case BezierPath::Element::Type::LineTo:
            cairo_line_to(cr_, e.points[0].x, e.points[0].y);
            break;
        case BezierPath::Element::Type::CurveTo:
            cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case BezierPath::Element::Type::Close:
            cairo_close_path(cr_);
            break;
        }
    }
}

void GraphicsContext::closePath() { cairo_close_path(cr_); }

// cairo has no direct question for this that also counts a lone move, so the path is copied and
// its length read.
bool GraphicsContext::isPathEmpty() const
{
    cairo_path_t* path = cairo_copy_path(cr_);
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

// Runs before each fill, stroke or pattern, because setting a value in state_ alone does not reach
// cairo.
void GraphicsContext::applyCommon()
{
    cairo_set_operator(cr_, toCairo(state_.blend));
    cairo_set_antialias(cr_, state_.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::setSourceColor(const Color& c)
{
    // The context's alpha multiplies the colour's: 0.5 and 0.5 give 0.25. A non-finite context
    // alpha counts as 1.
    double alpha = std::clamp(finite(state_.alpha) ? state_.alpha : 1.0, 0.0, 1.0);
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0) * alpha);
}

void GraphicsContext::applyStroke(double width, LineCap cap, LineJoin join, double miter,
    const std::vector<double>& dash, double phase)
{
    // A zero, negative or non-finite width becomes about one device pixel. At scale 2, one device
    // pixel measures 0.5 in user space, so the width is 0.5; hypot keeps this right when the
    // drawing is turned.
    if (!finite(width) || width <= 0) {
        double dx = 1, dy = 0;
        cairo_device_to_user_distance(cr_, &dx, &dy);
        width = std::hypot(dx, dy);
    }
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
            : cap == LineCap::Square               ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
            : join == LineJoin::Bevel                ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_MITER);
    // A limit below 1 or a non-finite one falls back to 10.
    cairo_set_miter_limit(cr_, finite(miter) && miter >= 1 ? miter : 10);
    // cairo reports a lasting error for a negative dash or a pattern of zeros only, so such lists
    // draw a solid line: {4, 2} is used, {0, 0} is not. The solid case has to be set too, or the
    // dash of an earlier stroke would remain.
    bool valid = !dash.empty();
    double total = 0;
    for (double d : dash) {
        valid = valid && finite(d) && d >= 0;
        total += valid ? d : 0;
    }
    if (valid && total > 0)
        cairo_set_dash(cr_, dash.data(), int(dash.size()), finite(phase) ? phase : 0);
    else
        cairo_set_dash(cr_, nullptr, 0, 0);
}

// Fills the current path with the fill colour. With preserve the path stays for a following
// stroke; otherwise it is used up, whichever way it was painted.
void GraphicsContext::fillCurrent(bool evenOdd, bool preserve)
{
    applyCommon();
    setSourceColor(state_.fill);
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (needsClipPaint(state_.blend)) {
        // The save confines the temporary clip to this paint. cairo does not keep the path in its
        // saved state, so the path survives the restore and has to be cleared by hand when it is
        // not wanted.
        cairo_save(cr_);
        cairo_clip_preserve(cr_);
        cairo_paint(cr_);
        cairo_restore(cr_);
        if (!preserve)
            cairo_new_path(cr_);
    } else if (preserve) {
        cairo_fill_preserve(cr_);
    } else {
        cairo_fill(cr_);
    }
}

void GraphicsContext::strokeCurrent(bool preserve)
{
    applyCommon();
    setSourceColor(state_.stroke);
    // Set at stroke time, so a zero width is resolved with the matrix in force now, not the one in
    // force when the width was chosen.
    applyStroke(state_.lineWidth, state_.cap, state_.join, state_.miterLimit, state_.dash, state_.dashPhase);
    if (preserve)
        cairo_stroke_preserve(cr_);
    else
        cairo_stroke(cr_);
}

void GraphicsContext::fillPath() { fillCurrent(false, false); }
void GraphicsContext::eoFillPath() { fillCurrent(true, false); }
void GraphicsContext::strokePath() { strokeCurrent(false); }

void GraphicsContext::drawPath(PathDrawingMode mode)
{
    switch (mode) {
    case PathDrawingMode::Fill:
        fillCurrent(false, false);
        break;
    case PathDrawingMode::EOFill:
        fillCurrent(true, false);
        break;
    case PathDrawingMode::Stroke:
        strokeCurrent(false);
        break;
    case PathDrawingMode::FillStroke:
        // The fill keeps the path for the stroke, which comes second and so covers the inner half
        // of the fill's edge.
        fillCurrent(false, true);
        strokeCurrent(false);
        break;
    case PathDrawingMode::EOFillStroke:
        fillCurrent(true, true);
        strokeCurrent(false);
        break;
    }
}

// Intersects the clip with the current path and uses the path up. A clip can only shrink this way;
// restore brings the wider one back.
void GraphicsContext::clip()
{
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr_, state_.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr_);
}

void GraphicsContext::eoClip()
{
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr_, state_.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr_);
}

// Drops the path under construction. A non-finite rectangle adds nothing, and clipping to the
// empty path then hides everything until restore.
void GraphicsContext::clipToRect(const Rect& r)
{
    cairo_new_path(cr_);
    addRect(r);
    clip();
}

Rect GraphicsContext::clipBoundingBox() const
{
    double x0, y0, x1, y1;
    // The extents come back in user space under the current matrix, so the same clip reads
    // differently after a transform.
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void GraphicsContext::fillRect(const Rect& r)
{
    // Starts afresh, so a path under construction is lost rather than filled along with the
    // rectangle.
    cairo_new_path(cr_);
    addRect(r);
    fillCurrent(false, false);
}

void GraphicsContext::strokeRect(const Rect& r)
{
    cairo_new_path(cr_);
    addRect(r);
    strokeCurrent(false);
}

void GraphicsContext::strokeRectWithWidth(const Rect& r, double width)
{
    // The width is changed only for this stroke, since applyStroke reads it from state_.
    double saved = state_.lineWidth;
    state_.lineWidth = width;
    strokeRect(r);
    state_.lineWidth = saved;
}

void GraphicsContext::clearRect(const Rect& r)
{
    // The operator is set directly and undone by the restore, so state_.blend is not involved. In
    // an opaque context the cleared pixels come out black, because makeImage fills in their alpha.
    cairo_save(cr_);
    cairo_new_path(cr_);
    addRect(r);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void GraphicsContext::fillEllipseInRect(const Rect& r)
{
    cairo_new_path(cr_);
    addEllipseInRect(r);
    fillCurrent(false, false);
}

void GraphicsContext::strokeEllipseInRect(const Rect& r)
{
    cairo_new_path(cr_);
    addEllipseInRect(r);
    strokeCurrent(false);
}

// Takes the points in pairs, each pair a separate line: 5 points give 2 lines and the last is
// ignored. They are stroked as one path, so a translucent colour does not build up where lines
// cross.
void GraphicsContext::strokeLineSegments(const std::vector<Point>& points)
{
    cairo_new_path(cr_);
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        if (!finite(points[i]) || !finite(points[i + 1]))
            continue;
        cairo_move_to(cr_, points[i].x, points[i].y);
        cairo_line_to(cr_, points[i + 1].x, points[i + 1].y);
    }
    strokeCurrent(false);
}

// Paints the whole clip, not the current path; callers clip first to bound it. The context's alpha
// is applied here once, which is why the gradients pass 1.0 to addStops.
void GraphicsContext::paintPattern(cairo_pattern_t* pattern)
{
    applyCommon();
    cairo_set_source(cr_, pattern);
    cairo_paint_with_alpha(cr_, std::clamp(finite(state_.alpha) ? state_.alpha : 1.0, 0.0, 1.0));
}

void GraphicsContext::drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options)
{
    // With equal ends there is no direction to run in, so nothing is drawn.
    if (g.colors().empty() || !finite(start) || !finite(end) || (start.x == end.x && start.y == end.y))
        return;
    // An option bit sets the share to 0, so the end colour carries on outwards. Without it the run
    // gains a sliver for the transparent stop: from x = 0 to 100, the pattern starts at -0.0001.
    double before = (options & DrawsBeforeStartLocation) ? 0 : kGradientEdge;
    double after = (options & DrawsAfterEndLocation) ? 0 : kGradientEdge;
    double dx = end.x - start.x, dy = end.y - start.y;
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x - before * dx, start.y - before * dy,
        end.x + after * dx, end.y + after * dy);
    addStops(p, g, 1.0, before, after);
    paintPattern(p);
    cairo_pattern_destroy(p);
}

void GraphicsContext::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
    double endRadius, unsigned options)
{
    if (g.colors().empty() || !finite(startCenter) || !finite(endCenter) || !finite(startRadius)
        || !finite(endRadius))
        return;
    startRadius = std::max(startRadius, 0.0);
    endRadius = std::max(endRadius, 0.0);
    // Negative when the circles shrink. The share before the start takes off before * dr and the
    // share after the end adds after * dr, so each can drive a radius below zero in one direction
    // only. From radius 0 to 50 the limit is 0 / 50, so before becomes 0 and no transparent stop
    // is added there.
    double dr = endRadius - startRadius;
    double before = (options & DrawsBeforeStartLocation) ? 0 : kGradientEdge;
    double after = (options & DrawsAfterEndLocation) ? 0 : kGradientEdge;
    // The circles run on past the ends; keep their radii from going below zero.
    if (dr > 0)
        before = std::min(before, startRadius / dr);
    if (dr < 0)
        after = std::min(after, endRadius / -dr);
    double dx = endCenter.x - startCenter.x, dy = endCenter.y - startCenter.y;
    cairo_pattern_t* p = cairo_pattern_create_radial(startCenter.x - before * dx, startCenter.y - before * dy,
        startRadius - before * dr, endCenter.x + after * dx, endCenter.y + after * dy, endRadius + after * dr);
    addStops(p, g, 1.0, before, after);
    paintPattern(p);
    cairo_pattern_destroy(p);
}

namespace {

// Pictures drawn at a pixel size other than their own: the resampled pixels of each part and
// size, kept under the picture's contents stamp, so that drawing it again at that size is a
// copy rather than another pass of the filter. A size is kept from its second drawing on, so
// a one-off (a picture scaled once, a size passing by in an animation) costs nothing. Bounded
// by bytes; least recently drawn first out.
class ResampledImages {
public:
    // Everything that decides the resampled bytes: which contents, which part of them and the
    // target size. The position on the target is left out, so the same picture drawn elsewhere
    // finds the same entry.
    struct Key {
        uint64_t stamp;
        int sx, sy, sw, sh; // the part of the picture, pixels
        int dw, dh; // the size it is drawn at, device pixels
        bool operator==(const Key&) const = default;
    };

    // 1048576 pixels of 4 bytes take 4 MiB, an eighth of kBudgetBytes.
    static constexpr int64_t kMaxEntryPixels = int64_t(1) << 20;

    static ResampledImages& shared()
    {
        static ResampledImages* cache = new ResampledImages; // outlives every static drawing
        return *cache;
    }

    // The kept pixels (ARGB32, rows dw * 4 bytes), or none. They are handed out as plain
    // memory, never as a shared cairo surface, so threads drawing one picture share nothing
    // that cairo counts or caches.
    std::shared_ptr<const std::vector<uint8_t>> find(const Key& key, cairo_surface_t* part)
    {
        // Held through the resampling too, so a second thread that wants the same key waits and
        // then finds the result instead of filtering again.
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) {
            // The first drawing only leaves a note of the key. The caller gets null and filters
            // the picture itself.
            remember(key);
            return nullptr;
        }
        // Moves the entry to the front as the latest drawn. Splicing a list keeps its iterators
        // valid, so index_ needs no update.
        order_.splice(order_.begin(), order_, it->second);
        Entry& entry = *it->second;
        if (entry.pixels)
            return entry.pixels;
        entry.pixels = resample(part, key);
        // After a failure the entry stays without pixels and adds no bytes; the next drawing tries
        // again.
        if (!entry.pixels)
            return nullptr;
        // A reference of its own, taken before trim may remove entries. Pixels handed out stay
        // alive through such references after their entry has gone.
        auto found = entry.pixels;
        bytes_ += entryBytes(key);
        trim();
        return found;
    }

private:
    struct Entry {
        Key key;
        std::shared_ptr<const std::vector<uint8_t>> pixels; // none until drawn twice
    };
    // Mixes in each field of the key. Two keys with the same hash are still told apart by
    // operator==.
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            size_t h = std::hash<uint64_t> {}(k.stamp);
            for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh})
                h = h * 1000003u ^ std::hash<int> {}(v);
            return h;
        }
    };

    static constexpr size_t kBudgetBytes = size_t(32) << 20;
    // Limits the notes without pixels as well, since they count no bytes against the budget.
    static constexpr size_t kMaxEntries = 2048;

    // Used both when bytes are added and when they are taken off, so that bytes_ stays exact. The
    // factors are widened before multiplying.
    static size_t entryBytes(const Key& k) { return size_t(k.dw) * size_t(k.dh) * 4; }

    // Filters the part to exactly dw by dh pixels in new memory, or returns null when cairo cannot
    // make the surface. part has its own origin at the part's corner, so sx and sy are not needed
    // here.
    static std::shared_ptr<const std::vector<uint8_t>> resample(cairo_surface_t* part, const Key& k)
    {
        auto pixels = std::make_shared<std::vector<uint8_t>>(entryBytes(k), 0);
        cairo_surface_t* out
            = cairo_image_surface_create_for_data(pixels->data(), CAIRO_FORMAT_ARGB32, k.dw, k.dh, k.dw * 4);
        if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(out);
            return nullptr;
        }
        cairo_t* cr = cairo_create(out);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
        cairo_matrix_t m;
        // A pattern matrix leads from the target back to the source: 100 pixels drawn 50 wide give
        // a factor of 2, so target x = 10 reads source x = 20.
        cairo_matrix_init_scale(&m, double(k.sw) / k.dw, double(k.sh) / k.dh);
        cairo_pattern_set_matrix(pattern, &m);
        // Beyond the edge the filter sees the edge pixels again; transparent surroundings would
        // fade the border.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_destroy(cr);
        // Ends cairo's use of the memory, so that the vector can be shared as plain bytes.
        cairo_surface_finish(out);
        cairo_surface_destroy(out);
        return pixels;
    }

    // Expects a key that is not in index_, as find has just checked with the lock held.
    void remember(const Key& key)
    {
        order_.push_front({key, nullptr});
        index_.emplace(key, order_.begin());
        trim();
    }

    void trim()
    {
        // Drops entries from the back until both limits hold; one without pixels frees a place but
        // no bytes.
        while (!order_.empty() && (bytes_ > kBudgetBytes || order_.size() > kMaxEntries)) {
            Entry& last = order_.back();
            if (last.pixels)
                bytes_ -= entryBytes(last.key);
            // Removed from the index first, because last.key lives in the list node that pop_back
            // destroys.
            index_.erase(last.key);
            order_.pop_back();
        }
    }

    std::mutex mutex_;
    // Latest drawn first. A list, because index_ stores iterators that must survive moves and
    // removals of other entries.
    std::list<Entry> order_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    // The sum of entryBytes over the entries that hold pixels.
    size_t bytes_ = 0;
};

} // namespace

void GraphicsContext::drawImage(const Image& image, const Rect& rect)
{
    paintImage(image, rect, nullptr, state_.blend, 1.0);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha)
{
    paintImage(image, rect, nullptr, mode, alpha);
}

void GraphicsContext::drawImageTinted(const Image& image, const Rect& rect, const Color& tint)
{
    paintImage(image, rect, &tint, state_.blend, 1.0);
}

// Draws the image into the rectangle, as one piece or as nine when it is resizable: corners keep
// their size, edges and centre stretch or tile. With a tint, only the image's alpha is used, as a
// mask for that colour. The path, clip and settings of the context are the same afterwards.
void GraphicsContext::paintImage(const Image& image, const Rect& rect, const Color* tint, BlendMode mode, double alpha)
{
    const int w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0 || !finite(rect) || rect.isEmpty())
        return;
    // cairo reads a source surface only.
    cairo_surface_t* src = cairo_image_surface_create_for_data(const_cast<uint8_t*>(image.data()),
        CAIRO_FORMAT_ARGB32, w, h, image.stride());
    const double s = image.scale();
    // The call's alpha and the context's multiply; a non-finite one counts as 1.
    alpha = std::clamp(finite(alpha) ? alpha : 1.0, 0.0, 1.0) * std::clamp(finite(state_.alpha) ? state_.alpha : 1.0,
        0.0, 1.0);

    // One piece to draw. The source is in image pixels and dest in user space, so the image's
    // scale has to be bridged when they are matched.
    struct Slice {
        double sx, sy, sw, sh; // pixels of the image
        Rect dest;
        bool tile;
    };
    std::vector<Slice> slices;
    const Rect r(rect.minX(), rect.minY(), rect.width(), rect.height());
    if (!image.isResizable()) {
        slices.push_back({0, 0, double(w), double(h), r, false});
    } else {
        // Caps in pixels of the image, shrunk together when they do not fit it.
        EdgeInsets caps = image.capInsets();
        // Converts points to whole image pixels, held between 0 and the length of that side.
        auto px = [&](double points, int limit) { return std::clamp(std::round(points * s), 0.0, double(limit)); };
        double pl = px(caps.left, w), pr = px(caps.right, w), pt = px(caps.top, h), pb = px(caps.bottom, h);
        // Caps of 8 and 8 on 10 pixels give a factor of 0.625 and become 5 and 5. The second is
        // taken as the remainder, so together they fill the side exactly.
        if (pl + pr > w) {
            double f = w / (pl + pr);
            pl = std::floor(pl * f), pr = w - pl;
        }
        if (pt + pb > h) {
            double f = h / (pt + pb);
            pt = std::floor(pt * f), pb = h - pt;
        }
        // Caps in points of the destination, shrunk together when the rectangle is smaller.
        double dl = pl / s, dr = pr / s, dt = pt / s, db = pb / s;
        // Caps of 10 and 10 in a width of 15 become 7.5 each; the middle is then 0 wide and is
        // skipped below.
        if (dl + dr > r.width()) {
            double f = r.width() / (dl + dr);
            dl *= f, dr *= f;
        }
        if (dt + db > r.height()) {
            double f = r.height() / (dt + db);
            dt *= f, db *= f;
        }
        // A middle with no pixels of its own repeats the row or column at the cap's edge.
        double mx = pl, mw = w - pl - pr, my = pt, mh = h - pt - pb;
        // With caps of 5 and 5 on 10 pixels, column 5 is repeated. The limit of w - 1 keeps the
        // column inside the image when the left cap takes up the whole width.
        if (mw <= 0)
            mx = std::min(pl, double(w - 1)), mw = 1;
        if (mh <= 0)
            my = std::min(pt, double(h - 1)), mh = 1;
        const bool tile = image.resizingMode() == Image::ResizingMode::Tile;
        // Index 0 is the left cap, 1 the middle and 2 the right cap; the row arrays run from top
        // to bottom in the same way. Corners never tile, only pieces in the middle row or column
        // do.
        const double colSrcX[3] = {0, mx, double(w) - pr}, colSrcW[3] = {pl, mw, pr};
        const double colDstX[3] = {r.minX(), r.minX() + dl, r.maxX() - dr};
        const double colDstW[3] = {dl, r.width() - dl - dr, dr};
        const double rowSrcY[3] = {0, my, double(h) - pb}, rowSrcH[3] = {pt, mh, pb};
        const double rowDstY[3] = {r.minY(), r.minY() + dt, r.maxY() - db};
        const double rowDstH[3] = {dt, r.height() - dt - db, db};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                slices.push_back({colSrcX[col], rowSrcY[row], colSrcW[col], rowSrcH[row],
                    Rect(colDstX[col], rowDstY[row], colDstW[col], rowDstH[row]), tile && (row == 1 || col == 1)});
    }

    // Drawing an image leaves the path being built alone.
    cairo_path_t* path = cairo_copy_path(cr_);
    // Covers the antialiasing and operator set for the slices, so the caller's values return at
    // the end.
    cairo_save(cr_);
    cairo_set_antialias(cr_, state_.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr_, toCairo(mode));
    for (const Slice& slice : slices) {
        // Absent caps and squeezed middles end up here; a zero size would also spoil the divisions
        // below.
        if (slice.sw <= 0 || slice.sh <= 0 || slice.dest.width() <= 1e-9 || slice.dest.height() <= 1e-9)
            continue;
        // A surface of the slice alone, so that padding and repeating work on its own edges and do
        // not draw in pixels from its neighbours.
        cairo_surface_t* sub = cairo_surface_create_for_rectangle(src, slice.sx, slice.sy, slice.sw, slice.sh);
        cairo_surface_t* resampled = nullptr;
        // Holds the cached pixels while the surface below reads them, even if the cache drops the
        // entry meanwhile.
        std::shared_ptr<const std::vector<uint8_t>> kept;
        DevicePixelRect d;
        // Cut to whole numbers and compared below: a slice with a fractional source edge does not
        // match its copy and goes past the cache.
        const int isx = int(slice.sx), isy = int(slice.sy), isw = int(slice.sw), ish = int(slice.sh);
        // Drawn at its own size it needs no filter; a part bigger than an eighth of the budget
        // is filtered each time rather than kept.
        if (!slice.tile && isx == slice.sx && isy == slice.sy && isw == slice.sw && ish == slice.sh
            && wholeDevicePixels(cr_, slice.dest, d) && (d.width != isw || d.height != ish)
            && int64_t(d.width) * d.height <= ResampledImages::kMaxEntryPixels)
            kept = ResampledImages::shared().find({image.contentsStamp(), isx, isy, isw, ish, d.width, d.height}, sub);
        // Null on the first drawing at this size or when the slice does not qualify; the slice
        // itself is then the source and is filtered as it is drawn.
        if (kept)
            resampled = cairo_image_surface_create_for_data(
                const_cast<uint8_t*>(kept->data()), CAIRO_FORMAT_ARGB32, d.width, d.height, d.width * 4);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(resampled ? resampled : sub);
        cairo_matrix_t m;
        if (resampled) {
            // Device pixels onto the kept pixels, one to one.
            cairo_get_matrix(cr_, &m);
            // The current matrix leads from user space to device pixels; taking off the corner
            // gives positions in the kept pixels. For a rectangle starting at device x = 40, pixel
            // 40 reads column 0.
            m.x0 -= d.x;
            m.y0 -= d.y;
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        } else if (slice.tile) {
            // Tiles keep the image's own size: one pixel is 1 / scale points.
            cairo_matrix_init_scale(&m, s, s);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        } else {
            cairo_matrix_init_scale(&m, slice.sw / slice.dest.width(), slice.sh / slice.dest.height());
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        }
        // The move is applied before the scale. For 20 pixels drawn over 10 points from x = 100,
        // the factor is 2 and x = 105 reads (105 - 100) * 2 = 10.
        if (!resampled)
            cairo_matrix_translate(&m, -slice.dest.x(), -slice.dest.y());
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_save(cr_);
        cairo_new_path(cr_);
        // The paint below covers the whole clip and the pattern goes on past its edges, so the
        // destination has to bound it. The inner save removes this clip before the next slice.
        cairo_rectangle(cr_, slice.dest.x(), slice.dest.y(), slice.dest.width(), slice.dest.height());
        cairo_clip(cr_);
        if (tint) {
            cairo_set_source_rgba(cr_, tint->r, tint->g, tint->b, std::clamp(tint->a, 0.0, 1.0) * alpha);
            // Paints the tint through the image's alpha, so the image's own colours have no
            // effect.
            cairo_mask(cr_, pattern);
        } else {
            cairo_set_source(cr_, pattern);
            cairo_paint_with_alpha(cr_, alpha);
        }
        cairo_restore(cr_);
        cairo_pattern_destroy(pattern);
        // Finished while kept still holds the memory that the surface points to.
        if (resampled) {
            cairo_surface_finish(resampled);
            cairo_surface_destroy(resampled);
        }
        cairo_surface_destroy(sub);
    }
    cairo_restore(cr_);
    // The path was cleared for each slice. It goes back after the restore, under the same matrix
    // it was copied with, as cairo gives copied paths in user space.
    cairo_new_path(cr_);
    // Appending a failed copy would pass its error on to the context.
    if (path->status == CAIRO_STATUS_SUCCESS)
        cairo_append_path(cr_, path);
    cairo_path_destroy(path);
    // Makes cairo let go of the image's memory, which belongs to the caller.
    cairo_surface_finish(src);
    cairo_surface_destroy(src);
}

} // namespace ui
