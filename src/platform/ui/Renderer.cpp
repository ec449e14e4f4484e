/*
 * Turns view and layer trees into bitmaps through cairo. The public functions lay out the tree,
 * settle the scale and give paint a function that draws. From there drawSubtree chooses between
 * direct drawing, a group for opacity or a mask, and an offscreen pass for a shadow; all of them
 * reach drawContent, which recurses into sublayers and subviews. Each step down saves the cairo
 * state, moves to the child's coordinates and restores it. The kept corner masks are the state
 * shared between drawings, guarded by a mutex.
 */
#include "platform/ui/Renderer.h"

#include "platform/ui/Application.h"
#include "platform/ui/BoxBlur.h"
#include "platform/ui/DevicePixels.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/StandardLook.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>

namespace ui {

namespace {

constexpr double kMinAlpha = 0.01;

// The square root of the determinant is the mean scale of both axes and is unaffected by rotation:
// a matrix doubling x and y has determinant 4 and gives 2. A collapsed matrix gives 1, so callers
// can divide by the result.
double deviceScale(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double det = std::fabs(m.xx * m.yy - m.xy * m.yx);
    return det > 0 ? std::sqrt(det) : 1;
}

// cairo_transform puts the new matrix in front of the current one: points pass through t first,
// then through the enclosing transforms.
void concat(cairo_t* cr, const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
}

void roundedRect(cairo_t* cr, const Rect& r, double radius)
{
    // At most half the shorter side, so opposite arcs cannot overlap: a 100 by 40 rectangle asked
    // for radius 30 gets 20.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    // Starts without a current point, or cairo would join the previous point to the first arc. The
    // straight edges come from cairo linking each arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The coverage of a rounded rectangle in device pixels, kept by its size: clipping to the
// curve scan-converts it on every drawing, while a kept mask is one composite. Bounded by
// bytes; least recently used first out.
class RoundedMasks {
public:
    static RoundedMasks& shared()
    {
        static RoundedMasks* masks = new RoundedMasks; // outlives every static drawing
        return *masks;
    }

    // A reference to the mask of the rounded bounds placed at the whole pixels, or none when
    // it is too big to keep; the caller destroys it.
    cairo_surface_t* find(cairo_t* cr, const Rect& b, double radius, const DevicePixelRect& at)
    {
        // Widened before multiplying so that large sizes cannot overflow. A mask of 1024 by 1024
        // is just kept; above that the caller clips to the curve instead.
        if (int64_t(at.width) * at.height > kMaxEntryPixels)
            return nullptr;
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // Position is left out of the key: the bounds sit on whole device pixels, so equal shapes
        // have equal coverage wherever they land.
        const Key key {m.xx, m.yy, b.width(), b.height(), radius};
        std::lock_guard lock(mutex_);
        for (auto it = masks_.begin(); it != masks_.end(); ++it)
            if (it->key == key) {
                // Moves the entry to the front without copying it, which keeps the list ordered by
                // last use.
                masks_.splice(masks_.begin(), masks_, it);
                return cairo_surface_reference(it->surface);
            }
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, at.width, at.height);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            return nullptr;
        }
        cairo_t* mc = cairo_create(mask);
        // Shifts the drawing so that the bounds' first device pixel becomes the mask's pixel (0,
        // 0).
        m.x0 -= at.x;
        m.y0 -= at.y;
        cairo_set_matrix(mc, &m);
        roundedRect(mc, b, radius);
        cairo_fill(mc);
        cairo_destroy(mc);
        cairo_surface_flush(mask);
        // The list owns the reference from the creation and the caller gets another, so an evicted
        // mask lives on until its last user destroys it.
        masks_.push_front({key, mask});
        bytes_ += size_t(at.width) * at.height;
        // The newest entry always stays. Eight masks of 1024 by 1024 fill the budget exactly; a
        // ninth pushes out the oldest. The size must be read before the surface is destroyed.
        while (masks_.size() > 1 && (bytes_ > kBudgetBytes || masks_.size() > kMaxEntries)) {
            bytes_ -= size_t(cairo_image_surface_get_width(masks_.back().surface))
                * cairo_image_surface_get_height(masks_.back().surface);
            cairo_surface_destroy(masks_.back().surface);
            masks_.pop_back();
        }
        return cairo_surface_reference(mask);
    }

private:
    struct Key {
        double scaleX, scaleY, width, height, radius;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        cairo_surface_t* surface;
    };
    static constexpr size_t kBudgetBytes = size_t(8) << 20;
    static constexpr size_t kMaxEntries = 64; // looked up in order: few sizes are in use at once
    static constexpr int64_t kMaxEntryPixels = int64_t(1) << 20;

    std::mutex mutex_;
    std::list<Entry> masks_;
    size_t bytes_ = 0;
};

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void appendPath(cairo_t* cr, const BezierPath& path)
{
    for (const auto& e : path.elements()) {
        switch (e.type) {
        case BezierPath::Element::Type::MoveTo:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case BezierPath::Element::Type::LineTo:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case BezierPath::Element::Type::CurveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case BezierPath::Element::Type::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

// What one layer (a view's, or a free-standing one) is drawn from.
struct Subject {
    // Borrowed, so the layer must outlive the drawing call.
    const Layer& layer;
    View* view; // none for a free-standing layer
    Rect bounds;
};

void drawSubtree(cairo_t* cr, const Subject& s);

// Places the layer by its centre so that its transform turns about the middle. For a frame at (10,
// 20) sized 40 by 30 the moves are (30, 35) and then (-20, -15), which without a transform puts
// the layer's origin at (10, 20).
void drawFreeLayer(cairo_t* cr, const Layer& layer)
{
    if (layer.isHidden() || layer.opacity() < kMinAlpha)
        return;
    Rect f = layer.frame();
    cairo_save(cr);
    cairo_translate(cr, f.midX(), f.midY());
    concat(cr, layer.affineTransform());
    cairo_translate(cr, -f.width() / 2, -f.height() / 2);
    drawSubtree(cr, {layer, nullptr, Rect(0, 0, f.width(), f.height())});
    cairo_restore(cr);
}

void drawChildView(cairo_t* cr, View& view)
{
    if (view.isHidden() || view.alpha() < kMinAlpha)
        return;
    Rect b = view.bounds();
    Point c = view.center();
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    concat(cr, view.transform());
    // Subtracting the bounds' own origin as well is what makes scrolling work: a bounds origin of
    // (0, 100) draws the content 100 points higher.
    cairo_translate(cr, -(b.x() + b.width() / 2), -(b.y() + b.height() / 2));
    drawSubtree(cr, {view.layer(), &view, b});
    cairo_restore(cr);
}

// Background, contents, own drawing, sublayers, subviews and border, without the layer's
// alpha, mask or shadow.
void drawContent(cairo_t* cr, const Subject& s)
{
    const Layer& L = s.layer;
    const Rect& b = s.bounds;
    double radius = L.cornerRadius();
    // Filled before any clip is set, since the shape is already rounded.
    if (auto bg = L.backgroundColor(); bg && bg->a > 0) {
        roundedRect(cr, b, radius);
        setColor(cr, *bg);
        cairo_fill(cr);
    }
    cairo_save(cr);
    // Rounded corners on whole pixels: the content is drawn as a group inside the bounds and
    // put down through the kept mask of the corners.
    cairo_surface_t* corners = nullptr;
    DevicePixelRect cornersAt;
    if (L.masksToBounds() && radius > 0 && wholeDevicePixels(cr, b, cornersAt))
        corners = RoundedMasks::shared().find(cr, b, radius, cornersAt);
    if (corners) {
        // The plain rectangle limits the size of the group; the rounding comes later, when the
        // group is put down through the mask.
        cairo_rectangle(cr, b.x(), b.y(), b.width(), b.height());
        cairo_clip(cr);
        cairo_push_group(cr);
    } else if (L.masksToBounds()) {
        // Also the way taken when the mask is too big or the bounds do not fall on whole pixels.
        roundedRect(cr, b, radius);
        cairo_clip(cr);
    }
    if (auto* shape = dynamic_cast<const ShapeLayer*>(&L); shape && !shape->path().isEmpty()) {
        cairo_new_path(cr);
        appendPath(cr, shape->path());
        if (auto fill = shape->fillColor(); fill && fill->a > 0) {
            bool evenOdd = shape->fillRule() == FillRule::EvenOdd || shape->path().usesEvenOddFillRule();
            cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setColor(cr, *fill);
            // Keeps the path for the stroke, which is drawn over the fill. The path is dropped
            // afterwards so that it cannot join a later drawing.
            cairo_fill_preserve(cr);
        }
        if (auto stroke = shape->strokeColor(); stroke && stroke->a > 0 && shape->lineWidth() > 0) {
            cairo_set_line_width(cr, shape->lineWidth());
            setColor(cr, *stroke);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
    }
    double scale = deviceScale(cr);
    if (L.contents() || s.view) {
        GraphicsContext ctx(cr, b.size, scale);
        if (L.contents())
            ctx.drawImage(*L.contents(), b);
        if (s.view) {
            // Current only while this view draws itself; popped before the subviews, which push
            // their own.
            GraphicsContext::pushContext(ctx);
            StandardLook::draw(*s.view, ctx);
            s.view->drawRect(ctx, b);
            GraphicsContext::popContext();
            s.view->clearNeedsDisplay();
        }
    }
    // Iterates over a copy that holds references, so a change to the list during drawing cannot
    // upset the loop. Layers belonging to a view are skipped here because the subview loop draws
    // them.
    for (auto& sub : std::vector<std::shared_ptr<Layer>>(L.sublayers()))
        if (sub && !sub->view())
            drawFreeLayer(cr, *sub);
    if (s.view)
        for (auto& sub : std::vector<std::shared_ptr<View>>(s.view->subviews()))
            drawChildView(cr, *sub);
    if (corners) {
        cairo_pop_group_to_source(cr);
        // The group was fixed to the old user space when it became the source, so the matrix can
        // be reset to place the mask in device pixels. The restore below brings the matrix back.
        cairo_identity_matrix(cr);
        cairo_mask_surface(cr, corners, cornersAt.x, cornersAt.y);
        cairo_surface_destroy(corners);
    }
    cairo_restore(cr);
    double bw = L.borderWidth();
    if (bw > 0 && L.borderColor().a > 0) {
        // Drawn after the clip is lifted and above the subviews. A stroke straddles its path, so a
        // border of 4 runs 2 inside the edge and covers 0 to 4; a corner radius of 10 becomes 8,
        // leaving the outer edge at 10.
        roundedRect(cr, b.insetBy(bw / 2, bw / 2), std::max(0.0, radius - bw / 2));
        cairo_set_line_width(cr, bw);
        setColor(cr, L.borderColor());
        cairo_stroke(cr);
    }
}

// The content with the layer's mask applied, ready to be painted as the source.
cairo_pattern_t* maskedContent(cairo_t* cr, const Subject& s)
{
    cairo_push_group(cr);
    drawContent(cr, s);
    cairo_pattern_t* content = cairo_pop_group(cr);
    const auto& mask = s.layer.mask();
    if (!mask)
        return content;
    // The mask layer is drawn in the content's coordinates and only its alpha counts: the last
    // group holds the content multiplied by it. The caller owns the returned pattern.
    cairo_push_group(cr);
    drawFreeLayer(cr, *mask);
    cairo_pattern_t* alpha = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, content);
    cairo_mask(cr, alpha);
    cairo_pattern_t* masked = cairo_pop_group(cr);
    cairo_pattern_destroy(alpha);
    cairo_pattern_destroy(content);
    return masked;
}

// The extent of what a view draws beyond its bounds: its direct subviews' frames.
Rect drawnExtent(const Subject& s)
{
    Rect r = s.bounds;
    if (s.view)
        for (auto& sub : s.view->subviews())
            if (!sub->isHidden())
                r = r.unionWith(sub->frame());
    return r;
}

void drawWithShadow(cairo_t* cr, const Subject& s)
{
    const Layer& L = s.layer;
    double scale = deviceScale(cr);
    double blur = std::max(0.0, L.shadowRadius()) * scale;
    // Forced odd so that the box has a centre pixel: a blur of 4 gives 5, and a blur of 0 gives 1,
    // which means no blurring.
    int box = std::max(1, static_cast<int>(std::lround(blur)) | 1);
    Rect extent = drawnExtent(s);
    // Room for the blur to spread. With a blur of 4, three passes of a box of 5 reach 6 pixels
    // outwards, within the margin of 10.
    double margin = std::ceil(2 * blur + 2);
    int w = static_cast<int>(std::ceil(extent.width() * scale + 2 * margin));
    int h = static_cast<int>(std::ceil(extent.height() * scale + 2 * margin));
    // A size outside the limit is drawn straight to the target with its opacity but without the
    // shadow.
    if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > Image::kMaxPixels) {
        cairo_pattern_t* p = maskedContent(cr, s);
        cairo_set_source(cr, p);
        cairo_paint_with_alpha(cr, L.opacity());
        cairo_pattern_destroy(p);
        return;
    }
    cairo_surface_t* content = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* off = cairo_create(content);
    // Puts the extent's upper left corner at pixel (margin, margin), at the target's resolution.
    cairo_translate(off, margin, margin);
    cairo_scale(off, scale, scale);
    cairo_translate(off, -extent.x(), -extent.y());
    cairo_pattern_t* p = maskedContent(off, s);
    cairo_set_source(off, p);
    cairo_paint(off);
    cairo_pattern_destroy(p);
    cairo_destroy(off);
    // Cairo must finish its pending drawing before the pixels are read directly.
    cairo_surface_flush(content);

    // The shadow: the content's coverage in the shadow colour, blurred.
    std::vector<uint8_t> shade(static_cast<size_t>(w) * h * 4);
    std::vector<uint8_t> work(shade.size());
    const uint8_t* src = cairo_image_surface_get_data(content);
    int stride = cairo_image_surface_get_stride(content);
    Color sc = L.shadowColor();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * stride);
        uint32_t* out = reinterpret_cast<uint32_t*>(shade.data() + static_cast<size_t>(y) * w * 4);
        for (int x = 0; x < w; ++x) {
            // Cairo's ARGB32 keeps alpha in the top byte and colours multiplied by alpha. Coverage
            // 128 with a shadow alpha of 0.5 gives 64, and a full red channel then also becomes
            // 64.
            double a = static_cast<double>(row[x] >> 24) / 255.0 * sc.a;
            auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
            out[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (ch(sc.r) << 16) | (ch(sc.g) << 8) | ch(sc.b);
        }
    }
    if (box > 1) {
        PixelBuffer a{shade.data(), w, h, static_cast<size_t>(w) * 4};
        PixelBuffer b{work.data(), w, h, static_cast<size_t>(w) * 4};
        // Repeated box blurs come close to a Gaussian. The buffers swap roles on each pass.
        for (int pass = 0; pass < 3; ++pass) {
            BoxBlur::convolve(pass % 2 == 0 ? a : b, pass % 2 == 0 ? b : a, box, box);
        }
        shade.swap(work); // three passes end in the work buffer
    }
    // This surface borrows the memory of shade, which must stay unchanged and alive until the
    // surface is destroyed.
    cairo_surface_t* shadow
        = cairo_image_surface_create_for_data(shade.data(), CAIRO_FORMAT_ARGB32, w, h, w * 4);

    cairo_save(cr);
    // Undoes the offscreen placement so that one bitmap pixel covers one device pixel. User space
    // is then in pixels, hence the offset in points is multiplied by the scale.
    cairo_translate(cr, extent.x(), extent.y());
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_translate(cr, -margin, -margin);
    Size off2 = L.shadowOffset();
    cairo_set_source_surface(cr, shadow, off2.width * scale, off2.height * scale);
    // The layer's opacity fades shadow and content alike: a shadow opacity of 0.5 on a layer at
    // 0.5 paints at 0.25.
    cairo_paint_with_alpha(cr, std::clamp(L.shadowOpacity(), 0.0, 1.0) * L.opacity());
    cairo_set_source_surface(cr, content, 0, 0);
    cairo_paint_with_alpha(cr, L.opacity());
    cairo_restore(cr);
    cairo_surface_destroy(shadow);
    cairo_surface_destroy(content);
}

void drawSubtree(cairo_t* cr, const Subject& s)
{
    const Layer& L = s.layer;
    bool shadow = L.shadowOpacity() > 0 && L.shadowColor().a > 0;
    // A given path is filled at the offset, and the content follows below. Without one the shadow
    // is made from the content itself, and that function draws both.
    if (shadow && L.shadowPath()) {
        const Color c = L.shadowColor();
        const Size offset = L.shadowOffset();
        cairo_save(cr);
        cairo_translate(cr, offset.width, offset.height);
        cairo_new_path(cr);
        appendPath(cr, *L.shadowPath());
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * std::clamp(L.shadowOpacity(), 0.0, 1.0) * L.opacity());
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (shadow) {
        drawWithShadow(cr, s);
        return;
    }
    // Nothing to fade or mask, so no group is needed. Otherwise the tree is drawn as one picture
    // first, or overlapping children would show through each other.
    if (L.opacity() >= 1 && !L.mask()) {
        drawContent(cr, s);
        return;
    }
    cairo_pattern_t* p = maskedContent(cr, s);
    cairo_set_source(cr, p);
    cairo_paint_with_alpha(cr, std::clamp(L.opacity(), 0.0, 1.0));
    cairo_pattern_destroy(p);
}

// Zero, negative, infinite and NaN scales all fall back to the main screen's.
double resolveScale(double scale)
{
    if (std::isfinite(scale) && scale > 0)
        return scale;
    return Screen::main().scale();
}

// A bitmap of the size in points at the scale, drawn by the function.
template <class F>
std::shared_ptr<Image> paint(Size size, double scale, bool black, F&& draw)
{
    // The small allowance absorbs rounding errors: a product of 20.000000000001 gives 20 pixels,
    // not 21. An empty size returns an image without pixels, one over the limit returns null.
    auto image = std::make_shared<Image>(std::max(0, static_cast<int>(std::ceil(size.width * scale - 1e-9))),
        std::max(0, static_cast<int>(std::ceil(size.height * scale - 1e-9))), scale);
    if (image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return image;
    if (static_cast<int64_t>(image->pixelWidth()) * image->pixelHeight() > Image::kMaxPixels) {
        spdlog::warn("renderer: refusing a picture of {} x {} points at scale {}", size.width, size.height, scale);
        return nullptr;
    }
    // Cairo draws straight into the image's own memory, so the surface is flushed and destroyed
    // before the image is handed out.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        image->data(), CAIRO_FORMAT_ARGB32, image->pixelWidth(), image->pixelHeight(), image->stride());
    cairo_t* cr = cairo_create(surface);
    if (black) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    cairo_scale(cr, scale, scale);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return image;
}

} // namespace

void Renderer::drawView(cairo_t* cr, View& view)
{
    assertMainThread();
    // Keeps the view alive while its own drawing code runs.
    auto keep = view.weak_from_this().lock();
    Rect b = view.bounds();
    cairo_save(cr);
    cairo_translate(cr, -b.x(), -b.y());
    drawSubtree(cr, {view.layer(), &view, b});
    cairo_restore(cr);
}

// Takes only the size from the frame: position, transform and the hidden flag play no part here.
void Renderer::drawLayer(cairo_t* cr, const Layer& layer)
{
    Rect f = layer.frame();
    drawSubtree(cr, {layer, nullptr, Rect(0, 0, f.width(), f.height())});
}

std::shared_ptr<Image> Renderer::renderView(View& view, double scale)
{
    assertMainThread();
    // Layout comes first, before the bounds decide the size of the picture.
    view.layoutIfNeeded();
    double s = resolveScale(scale);
    return paint(view.bounds().size, s, false, [&](cairo_t* cr) { drawView(cr, view); });
}

std::shared_ptr<Image> Renderer::renderWindow(Window& window, double scale)
{
    assertMainThread();
    window.layoutIfNeeded();
    double s = resolveScale(scale);
    return paint(window.bounds().size, s, false, [&](cairo_t* cr) {
        // A hidden window is drawn as it would show.
        Rect b = window.bounds();
        cairo_translate(cr, -b.x(), -b.y());
        Subject subject{window.layer(), &window, b};
        // Skips drawSubtree, so the window's own opacity, mask and shadow are left out.
        drawContent(cr, subject);
    });
}

std::shared_ptr<Image> Renderer::renderScreen(double scale)
{
    assertMainThread();
    Application::shared().layoutIfNeeded();
    double s = resolveScale(scale);
    Rect screen = Screen::main().bounds();
    return paint(screen.size, s, true, [&](cairo_t* cr) {
        // Later windows paint over earlier ones.
        for (auto& w : Application::shared().windows()) {
            if (w->isHidden() || w->alpha() < kMinAlpha)
                continue;
            w->layoutIfNeeded();
            Rect b = w->bounds();
            Point c = w->center();
            cairo_save(cr);
            cairo_translate(cr, c.x - screen.x(), c.y - screen.y());
            concat(cr, w->transform());
            cairo_translate(cr, -(b.x() + b.width() / 2), -(b.y() + b.height() / 2));
            drawSubtree(cr, {w->layer(), w.get(), b});
            cairo_restore(cr);
        }
    });
}

} // namespace ui
