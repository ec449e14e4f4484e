/*
 * Paints the stock appearance of standard views from their public state, without changing the
 * views. StandardLook::draw() finds the view's type through a chain of casts and hands it to one
 * helper, which works in the view's own bounds and picks a default colour where the view has none
 * set. Navigation and tab bars share one background routine, which differs by the edge that
 * carries the shadow. Nothing is kept between calls, so each draw depends just on the view, the
 * context and the screen's measurements.
 */
#include "platform/ui/StandardLook.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextDrawing.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One device pixel in points: 0.5 at a scale of 2. The inner max prevents a division by zero and a
// line thicker than one point.
double hairline() { return 1.0 / std::max(1.0, Screen::main().scale()); }

void drawLabel(const Label& label, GraphicsContext& ctx)
{
    if (label.text().empty())
        return;
    TextStyle s;
    s.font = label.displayFont();
    Color c = label.textColor();
    if (label.isHighlighted() && label.highlightedTextColor())
        c = *label.highlightedTextColor();
    // Applied after the highlight choice, so a disabled label dims whichever colour was picked, in
    // proportion to that colour's own alpha.
    if (!label.isEnabled())
        c = c.withAlpha(c.a * 0.45);
    s.color = c;
    s.alignment = label.textAlignment();
    s.lineBreakMode = label.lineBreakMode();
    s.numberOfLines = label.numberOfLines();
    TextDrawing::draw(ctx, label.text(), label.bounds(), s);
}

void drawImageView(const ImageView& view, GraphicsContext& ctx)
{
    auto image = view.displayedImage();
    // An animated view with no picture to display shows its first frame as a still.
    if (!image && view.isAnimating() && !view.animationImages().empty())
        image = view.animationImages().front();
    if (!image)
        return;
    Rect r = contentRect(view.contentMode(), image->size(), view.bounds());
    // Tinting must be requested here, whereas segment pictures are tinted unless they are marked
    // AlwaysOriginal.
    if (image->renderingMode() == Image::RenderingMode::AlwaysTemplate)
        ctx.drawImageTinted(*image, r, view.tintColor());
    else
        ctx.drawImage(*image, r);
}

void drawSwitch(const Switch& sw, GraphicsContext& ctx)
{
    Rect b = sw.bounds();
    // The track has a fixed size whatever the bounds: it starts at their left edge and is centred
    // vertically, 15.5 being half of 31.
    Rect track(b.x(), b.midY() - 15.5, 51, 31);
    double r = track.height() / 2;
    if (sw.isOn()) {
        ctx.setFillColor(sw.onTintColor().value_or(Color::rgb255(76, 217, 100)));
        BezierPath::roundedRect(track, r).fill(ctx);
    } else {
        ctx.setFillColor(Color::whiteColor());
        BezierPath::roundedRect(track, r).fill(ctx);
        ctx.setStrokeColor(Color::rgb255(229, 229, 234));
        // A stroke straddles its path, so a 2 point line on a path inset by 1 ends exactly at the
        // track's outer edge. The radius shrinks by the same 1 to keep the corners concentric.
        BezierPath p = BezierPath::roundedRect(track.insetBy(1, 1), r - 1);
        p.setLineWidth(2);
        p.stroke(ctx);
    }
    // The 28 point thumb keeps a 1.5 margin, as 28 + 2 * 1.5 = 31. On a track starting at 0 its
    // left edge is at 1.5 when off and at 51 - 29.5 = 21.5 when on.
    Rect thumb(sw.isOn() ? track.maxX() - 29.5 : track.minX() + 1.5, track.minY() + 1.5, 28, 28);
    // The shadow is drawn first and 1 point lower, so the thumb then covers all but its lower rim.
    ctx.setFillColor(Color::rgb255(0, 0, 0, 0.12));
    ctx.fillEllipseInRect(thumb.offsetBy(0, 1));
    ctx.setFillColor(sw.thumbTintColor().value_or(Color::whiteColor()));
    ctx.fillEllipseInRect(thumb);
}

void drawSlider(const Slider& slider, GraphicsContext& ctx)
{
    Rect b = slider.bounds();
    double span = slider.maximumValue() - slider.minimumValue();
    // Equal limits would divide by zero, so the thumb then rests at the left end.
    double t = span > 0 ? std::clamp((slider.value() - slider.minimumValue()) / span, 0.0, 1.0) : 0;
    // Insetting by half the thumb keeps it inside the bounds at both ends. With a width of 128 and
    // t = 0.25, x runs from 14 to 114 and lands on 39.
    double x0 = b.minX() + 14, x1 = b.maxX() - 14;
    double x = x0 + (x1 - x0) * t;
    ctx.setFillColor(slider.maximumTrackTintColor().value_or(Color::rgb255(183, 183, 183)));
    BezierPath::roundedRect(Rect(b.minX(), b.midY() - 1, b.width(), 2), 1).fill(ctx);
    ctx.setFillColor(slider.minimumTrackTintColor().value_or(slider.tintColor()));
    // Painted over the full-width track, so the maximum colour stays visible only to the right of
    // the thumb's centre.
    BezierPath::roundedRect(Rect(b.minX(), b.midY() - 1, x - b.minX(), 2), 1).fill(ctx);
    Rect thumb(x - 14, b.midY() - 14, 28, 28);
    ctx.setFillColor(Color::rgb255(0, 0, 0, 0.15));
    ctx.fillEllipseInRect(thumb.offsetBy(0, 1));
    ctx.setFillColor(Color::whiteColor());
    ctx.fillEllipseInRect(thumb);
}

void drawProgress(const ProgressView& p, GraphicsContext& ctx)
{
    Rect b = p.bounds();
    ctx.setFillColor(p.trackTintColor().value_or(Color::rgb255(183, 183, 183)));
    ctx.fillRect(b);
    ctx.setFillColor(p.progressTintColor().value_or(p.tintColor()));
    ctx.fillRect(Rect(b.x(), b.y(), b.width() * std::clamp(p.progress(), 0.0, 1.0), b.height()));
}

void drawPageControl(const PageControl& pc, GraphicsContext& ctx)
{
    int n = pc.numberOfPages();
    if (n <= 0 || (n == 1 && pc.hidesForSinglePage()))
        return;
    Rect b = pc.bounds();
    double step = 16, d = 7;
    // Centres the row of dots: three pages around midX = 100 start at 100 - 32 / 2 = 84 and
    // continue at 100 and 116.
    double x = b.midX() - (step * (n - 1)) / 2;
    for (int i = 0; i < n; ++i, x += step) {
        Color c = i == pc.currentPage() ? pc.currentPageIndicatorTintColor().value_or(Color::whiteColor())
                                        : pc.pageIndicatorTintColor().value_or(Color::white(1, 0.35));
        ctx.setFillColor(c);
        ctx.fillEllipseInRect(Rect(x - d / 2, b.midY() - d / 2, d, d));
    }
}

void drawSegmented(const SegmentedControl& sc, GraphicsContext& ctx)
{
    // Half a point of inset keeps the 1 point outline, which straddles its path, within the
    // bounds.
    Rect b = sc.bounds().insetBy(0.5, 0.5);
    Color tint = sc.tintColor();
    BezierPath outline = BezierPath::roundedRect(b, 4);
    size_t n = sc.numberOfSegments();
    for (size_t i = 0; i < n; ++i) {
        Rect f = sc.segmentFrame(i);
        bool selected = static_cast<int>(i) == sc.selectedSegmentIndex();
        if (selected) {
            // Clipping to the outline rounds the outer corners of a selected end segment. The save
            // and restore confine the clip to this fill, so that dividers and titles are not cut.
            ctx.save();
            outline.addClip(ctx);
            ctx.setFillColor(tint);
            ctx.fillRect(f);
            ctx.restore();
        }
        // The first segment has no divider because the outline already draws that edge; the others
        // centre theirs on the shared boundary.
        if (i > 0) {
            ctx.setFillColor(tint);
            ctx.fillRect(Rect(f.minX() - 0.5, b.minY(), 1, b.height()));
        }
        ControlStates state = selected ? ControlState::Selected : ControlState::Normal;
        TextStyle s;
        // The font tries the segment's state, then Normal, then the system font. The colour below
        // has no Normal step: without one for the state, a selected title turns white to stand out
        // from the tint fill.
        s.font = sc.titleFont(state).value_or(sc.titleFont(ControlState::Normal).value_or(Font::systemFont(13)));
        s.color = sc.titleColor(state).value_or(selected ? Color::whiteColor() : tint);
        if (!sc.isEnabledForSegment(i) || !sc.isEnabled())
            s.color = s.color.withAlpha(0.4);
        s.alignment = TextAlignment::Center;
        if (auto image = sc.imageForSegment(i)) {
            Size is = image->size();
            Rect ir(f.midX() - is.width / 2, f.midY() - is.height / 2, is.width, is.height);
            if (image->renderingMode() == Image::RenderingMode::AlwaysOriginal)
                ctx.drawImage(*image, ir);
            else
                ctx.drawImageTinted(*image, ir, s.color);
        } else {
            TextDrawing::draw(ctx, sc.titleForSegment(i), f.insetBy(4, 0), s);
        }
    }
    // Stroked last so that the border lies over the selected fill and the divider ends.
    ctx.setStrokeColor(tint);
    outline.setLineWidth(1);
    outline.stroke(ctx);
}

void drawSpinner(const ActivityIndicatorView& a, GraphicsContext& ctx)
{
    Rect b = a.bounds();
    Color c = a.color().value_or(a.style() == ActivityIndicatorView::Style::Gray || a.style() == ActivityIndicatorView::Style::Medium
                                         || a.style() == ActivityIndicatorView::Style::Large
                                     ? Color::rgb255(142, 142, 147)
                                     : Color::whiteColor());
    double r = std::min(b.width(), b.height()) / 2;
    Point centre{b.midX(), b.midY()};
    for (int i = 0; i < 12; ++i) {
        // Twelve spokes stand 30 degrees apart; subtracting a quarter turn puts spoke 0 at the
        // top, and spoke 3 points right.
        double angle = i * M_PI / 6 - M_PI / 2;
        // While animating, the spokes fade in turn: spoke 0 has 1.0, spoke 6 has 0.625 and spoke
        // 11 about 0.31. When stopped, all have 0.5.
        double alpha = a.isAnimating() ? 0.25 + 0.75 * (12 - i) / 12.0 : 0.5;
        BezierPath p;
        p.moveTo({centre.x + std::cos(angle) * r * 0.45, centre.y + std::sin(angle) * r * 0.45});
        p.lineTo({centre.x + std::cos(angle) * r * 0.9, centre.y + std::sin(angle) * r * 0.9});
        // The lower limit keeps small spinners visible: a radius of 8 would give 1.36 and is
        // raised to 1.5.
        p.setLineWidth(std::max(1.5, r * 0.17));
        p.setLineCapStyle(LineCap::Round);
        ctx.setStrokeColor(c.withAlpha(c.a * alpha));
        p.stroke(ctx);
    }
}

// The bar's background also fills the status bar above a bar at the top of its window.
double reachAbove(const View& bar)
{
    Window* w = bar.window();
    if (!w)
        return 0;
    Point top = bar.convertPoint(bar.bounds().origin, nullptr);
    double status = Screen::main().statusBarHeight();
    // The half point tolerance absorbs rounding in the conversion. With a status bar of 20, a bar
    // whose top is at 20 reaches up by 20, while one at 0 or 100 does not.
    return std::fabs(top.y - status) < 0.5 ? status : 0;
}

// For both pictures an unset optional and one holding null differ: unset means the default look,
// while null or a picture of zero width asks for none.
void drawBarBackground(GraphicsContext& ctx, Rect b, std::optional<std::shared_ptr<Image>> background,
    std::optional<Color> tint, bool black, std::optional<std::shared_ptr<Image>> shadow, bool shadowAtTop)
{
    // An empty background picture is clear, unless the bar has a tint of its own: then the
    // plain tint shows (screens clear the picture and the hairline for a flat tinted bar).
    if (background && *background && (*background)->pixelWidth() > 0) {
        ctx.drawImage(**background, b);
    } else if (!background || tint) {
        ctx.setFillColor(tint.value_or(black ? Color::rgb255(27, 27, 27) : Color::rgb255(247, 247, 247)));
        ctx.fillRect(b);
    }
    double y = shadowAtTop ? b.minY() : b.maxY();
    // A shadow that is set replaces the hairline even if it draws nothing, hence the return. A
    // picture lies outside the bar: above the top edge by its own height, or directly below the
    // bottom edge.
    if (shadow) {
        if (*shadow && (*shadow)->pixelWidth() > 0) {
            double h = (*shadow)->size().height;
            ctx.drawImage(**shadow, Rect(b.minX(), shadowAtTop ? y - h : y, b.width(), h));
        }
        return;
    }
    ctx.setFillColor(Color::rgb255(0, 0, 0, 0.3));
    ctx.fillRect(Rect(b.minX(), shadowAtTop ? y : y, b.width(), hairline()));
}

} // namespace

void StandardLook::draw(const View& view, GraphicsContext& ctx)
{
    // The first cast that succeeds ends the search, and casts also match subclasses, so a type
    // derived from another one listed would have to be tested before it. A view matching none is
    // left undrawn.
    if (auto* label = dynamic_cast<const Label*>(&view))
        return drawLabel(*label, ctx);
    if (auto* image = dynamic_cast<const ImageView*>(&view))
        return drawImageView(*image, ctx);
    if (auto* button = dynamic_cast<const Button*>(&view)) {
        if (auto bg = button->currentBackgroundImage())
            ctx.drawImage(*bg, button->bounds());
        return;
    }
    if (auto* sw = dynamic_cast<const Switch*>(&view))
        return drawSwitch(*sw, ctx);
    if (auto* slider = dynamic_cast<const Slider*>(&view))
        return drawSlider(*slider, ctx);
    if (auto* progress = dynamic_cast<const ProgressView*>(&view))
        return drawProgress(*progress, ctx);
    if (auto* pages = dynamic_cast<const PageControl*>(&view))
        return drawPageControl(*pages, ctx);
    if (auto* segmented = dynamic_cast<const SegmentedControl*>(&view))
        return drawSegmented(*segmented, ctx);
    if (auto* spinner = dynamic_cast<const ActivityIndicatorView*>(&view))
        return drawSpinner(*spinner, ctx);
    if (auto* nav = dynamic_cast<const NavigationBar*>(&view)) {
        // A background colour on the bar turns off the whole standard background, the shadow line
        // included.
        if (nav->backgroundColor())
            return;
        Rect b = nav->bounds();
        double up = reachAbove(*nav);
        // Moving the top up and adding the same amount to the height leaves the bottom edge in
        // place: a 44 point bar reaching up 20 is painted from -20 with height 64.
        drawBarBackground(ctx, Rect(b.x(), b.y() - up, b.width(), b.height() + up), nav->backgroundImage(),
            nav->barTintColor(), nav->barStyle() == BarStyle::Black, nav->shadowImage(), false);
        return;
    }
    if (auto* tabs = dynamic_cast<const TabBar*>(&view)) {
        if (tabs->backgroundColor())
            return;
        drawBarBackground(ctx, tabs->bounds(), tabs->backgroundImage(), tabs->barTintColor(), false, tabs->shadowImage(), true);
        return;
    }
}

} // namespace ui
