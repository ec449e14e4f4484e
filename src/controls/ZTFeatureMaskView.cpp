/*
 * Lays a dimming overlay with see-through holes, pictures and an optional close button over
 * another view. Callers give positions in the masked view's coordinates or relative to a reference
 * view; the overloads reduce these to a rectangle, which is shifted into the overlay's own
 * coordinates once, at the end. The masked view and insets must therefore be set before anything
 * is added. show() attaches the overlay, and closing it, not showing it, records the one-time key.
 */
#include "controls/ZTFeatureMaskView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

using ui::Point;
using ui::Rect;
using ui::Size;

// Runs down the left side, along the bottom and up the right side, and close() draws the top edge.
// For a rectangle 100 by 40 at the origin with r 8, it starts at (8, 0), passes (0, 8), (0, 32),
// (8, 40), (92, 40), (100, 32) and (100, 8), and reaches (92, 0). The radius should not exceed
// half the shorter side, or the corners cross.
ui::BezierPath ZTCreateRoundedRectPath(const Rect& rect, double r)
{
    // Each arc turns the way the drawing context's clockwise flag does (decreasing angles),
    // which is counter-clockwise for the path's own screen-sense flag.
    ui::BezierPath path;
    const double minX = rect.minX(), minY = rect.minY(), maxX = rect.maxX(), maxY = rect.maxY();
    path.moveTo({ minX + r, minY });
    path.addArc({ minX + r, minY + r }, r, 3 * M_PI / 2, M_PI, false);
    path.addArc({ minX + r, maxY - r }, r, M_PI, M_PI / 2, false);
    path.addArc({ maxX - r, maxY - r }, r, M_PI / 2, 0, false);
    path.addArc({ maxX - r, minY + r }, r, 0, 3 * M_PI / 2, false);
    path.close();
    return path;
}

ZTFeatureMaskView::ZTFeatureMaskView(std::optional<std::string> oneTimeKey)
    : oneTimeKey_(std::move(oneTimeKey))
{
    // The view must be clear and not opaque, since the holes are simply places where drawRect
    // paints nothing.
    setBackgroundColor(ui::Color::clear());
    setOpaque(false);
    closeGuesture_ = std::make_shared<ui::TapGestureRecognizer>();
    // The recogniser belongs to this view, so it never outlives the pointer.
    closeGuesture_->addTarget([this](ui::GestureRecognizer&) { clickMaskView(); });
    addGestureRecognizer(closeGuesture_);
}

ZTFeatureMaskView::~ZTFeatureMaskView() = default;

Rect ZTFeatureMaskView::toLayer(const Rect& rect) const
{
    // show() puts the overlay's origin at the left and top insets, so these are taken off here.
    // With a top inset of 64, a y of 100 in the masked view becomes 36. The insets are read at
    // this moment; changing them later does not move what was already added.
    return Rect(rect.x() - insets_.left, rect.y() - insets_.top, rect.width(), rect.height());
}

Rect ZTFeatureMaskView::referenceFrame(const ui::View& view) const
{
    auto masked = maskedView_.lock();
    Rect frame = view.frame();
    // A frame's origin is in its superview's coordinates, so the conversion has to start from the
    // superview. A view without one converts its own zero point instead.
    Point origin = view.superview() ? view.superview()->convertPoint(frame.origin, masked.get())
                                    : view.convertPoint({ 0, 0 }, masked.get());
    return Rect(origin, frame.size);
}

Size ZTFeatureMaskView::imageSize(const std::shared_ptr<ui::Image>& image)
{
    // A missing picture takes an empty size, so the placement sums still work without it.
    return image ? image->size() : Size();
}

Rect ZTFeatureMaskView::centred(Size s, const ui::View& referenceView) const
{
    Rect r = referenceFrame(referenceView);
    // A 20 by 10 picture over a reference at (100, 50) sized 60 by 30 lands at (120, 60). A
    // picture larger than the reference overhangs it equally on opposite sides.
    return Rect(r.x() + (r.width() - s.width) / 2, r.y() + (r.height() - s.height) / 2, s.width, s.height);
}

Rect ZTFeatureMaskView::placed(Size s, const ui::View& referenceView, Corner corner, double a, double b) const
{
    // Here a is the horizontal gap and b the vertical one. For a reference at (100, 100) sized 50
    // by 50, a 20 by 10 picture and gaps of 5, OuterLeftTop gives (75, 85), OuterRightBottom (155,
    // 155) and InnerLeftTop (105, 105). The outer cases place the picture diagonally off the
    // corner, and the result is still in the masked view's coordinates.
    Rect r = referenceFrame(referenceView);
    double x = 0, y = 0;
    switch (corner) {
    case Corner::OuterLeftTop:
        x = r.x() - a - s.width;
        y = r.y() - b - s.height;
        break;
    case Corner::OuterLeftBottom:
        x = r.x() - a - s.width;
        y = r.y() + r.height() + b;
        break;
    case Corner::OuterRightTop:
        x = r.x() + r.width() + a;
        y = r.y() - b - s.height;
        break;
    case Corner::OuterRightBottom:
        x = r.x() + r.width() + a;
        y = r.y() + r.height() + b;
        break;
    case Corner::InnerLeftTop:
        x = r.x() + a;
        y = r.y() + b;
        break;
    }
    return Rect(x, y, s.width, s.height);
}

// Holes.

void ZTFeatureMaskView::addTransparencyRect(const Rect& rect)
{
    addTransparencyRect(rect, 0);
}

void ZTFeatureMaskView::addTransparencyRect(const Rect& rect, double radius)
{
    // The hole overloads all end here, and this is their only shift into overlay coordinates;
    // shifting earlier as well would subtract the insets twice.
    transparencies_.push_back(ZTTransparencyArea::areaWithRect(toLayer(rect), radius));
}

void ZTFeatureMaskView::addTransparencyInReferenceView(const ui::View& view)
{
    addTransparencyInReferenceView(view, 0.0);
}

void ZTFeatureMaskView::addTransparencyInReferenceView(const ui::View& view, double radius)
{
    Rect frame = view.frame();
    // The whole view expressed in its own coordinates, which is what the inner-rectangle overload
    // expects.
    addTransparencyInReferenceView(view, radius, Rect(0, 0, frame.width(), frame.height()));
}

void ZTFeatureMaskView::addTransparencyInReferenceViewWider(const ui::View& view, double wider)
{
    addTransparencyInReferenceViewWider(view, wider, 0);
}

void ZTFeatureMaskView::addTransparencyInReferenceViewWider(const ui::View& view, double w, double radius)
{
    Rect r = referenceFrame(view);
    // Each side moves out by w, so the size grows by twice that: a view at (100, 100) sized 40 by
    // 20 with w 5 gives a hole at (95, 95) sized 50 by 30. A negative w narrows the hole.
    addTransparencyRect(Rect(r.x() - w, r.y() - w, r.width() + 2 * w, r.height() + 2 * w), radius);
}

void ZTFeatureMaskView::addTransparencyInReferenceView(const ui::View& view, const Rect& innerRect)
{
    addTransparencyInReferenceView(view, 0, innerRect);
}

void ZTFeatureMaskView::addTransparencyInReferenceView(const ui::View& view, double radius, const Rect& innerRect)
{
    auto masked = maskedView_.lock();
    // Only the origin is converted and the size is taken as given, so a scaled view would not have
    // its scale reflected in the hole.
    Point origin = view.convertPoint(innerRect.origin, masked.get());
    addTransparencyRect(Rect(origin, innerRect.size), radius);
}

// Pictures.

void ZTFeatureMaskView::addImage(const std::shared_ptr<ui::Image>& image, const Rect& rect)
{
    // Pictures become subviews straight away, so they appear above the dimming, and later
    // additions lie over earlier ones.
    auto imageView = std::make_shared<ui::ImageView>(toLayer(rect));
    imageView->setImage(image);
    addSubview(imageView);
}

void ZTFeatureMaskView::addImage(const std::shared_ptr<ui::Image>& image, const ui::View& referenceView)
{
    addImage(image, centred(imageSize(image), referenceView));
}

void ZTFeatureMaskView::addImageReferenceViewWithOuterSpacingLeftSpacingTop(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top)
{
    addImage(image, placed(imageSize(image), referenceView, Corner::OuterLeftTop, left, top));
}

void ZTFeatureMaskView::addImageReferenceViewWithOuterSpacingLeftSpacingBottom(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double bottom)
{
    addImage(image, placed(imageSize(image), referenceView, Corner::OuterLeftBottom, left, bottom));
}

void ZTFeatureMaskView::addImageReferenceViewWithOuterSpacingRightSpacingTop(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double top)
{
    addImage(image, placed(imageSize(image), referenceView, Corner::OuterRightTop, right, top));
}

void ZTFeatureMaskView::addImageReferenceViewWithOuterSpacingRightSpacingBottom(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double bottom)
{
    addImage(image, placed(imageSize(image), referenceView, Corner::OuterRightBottom, right, bottom));
}

void ZTFeatureMaskView::addImageReferenceViewWithInnerSpacingLeftSpacingTop(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top)
{
    addImage(image, placed(imageSize(image), referenceView, Corner::InnerLeftTop, left, top));
}

// The close button.

void ZTFeatureMaskView::addCloseButtonWithImage(const std::shared_ptr<ui::Image>& image, const Rect& rect)
{
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setImage(image, ui::ControlState::Normal);
    Rect frame = toLayer(rect);
    frame.size.width -= 1;
    button->setFrame(frame);
    button->addTarget(this, &ZTFeatureMaskView::clickCloseButton, ui::ControlEvent::TouchUpInside);
    // Once there is a close button, a tap elsewhere on the overlay no longer closes it; both ways
    // of closing run the same steps in clickMaskView.
    removeGestureRecognizer(closeGuesture_.get());
    addSubview(button);
}

void ZTFeatureMaskView::addCloseButtonWithImage(const std::shared_ptr<ui::Image>& image, const ui::View& referenceView)
{
    addCloseButtonWithImage(image, centred(imageSize(image), referenceView));
}

void ZTFeatureMaskView::addCloseButtonWithImageReferenceViewWithOuterSpacingLeftSpacingTop(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top)
{
    addCloseButtonWithImage(image, placed(imageSize(image), referenceView, Corner::OuterLeftTop, left, top));
}

void ZTFeatureMaskView::addCloseButtonWithImageReferenceViewWithOuterSpacingLeftSpacingBottom(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double bottom)
{
    addCloseButtonWithImage(image, placed(imageSize(image), referenceView, Corner::OuterLeftBottom, left, bottom));
}

void ZTFeatureMaskView::addCloseButtonWithImageReferenceViewWithOuterSpacingRightSpacingTop(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double top)
{
    addCloseButtonWithImage(image, placed(imageSize(image), referenceView, Corner::OuterRightTop, right, top));
}

void ZTFeatureMaskView::addCloseButtonWithImageReferenceViewWithOuterSpacingRightSpacingBottom(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double right, double bottom)
{
    addCloseButtonWithImage(image, placed(imageSize(image), referenceView, Corner::OuterRightBottom, right, bottom));
}

void ZTFeatureMaskView::addCloseButtonWithImageReferenceViewWithInnerSpacingLeftSpacingTop(
    const std::shared_ptr<ui::Image>& image, const ui::View& referenceView, double left, double top)
{
    addCloseButtonWithImage(image, placed(imageSize(image), referenceView, Corner::InnerLeftTop, left, top));
}

// Showing and closing.

bool ZTFeatureMaskView::canShow() const
{
    if (!oneTimeKey_)
        return true;
    // Only the presence of a value counts, not its content. Without a key the overlay can be shown
    // any number of times.
    return foundation::UserDefaults::standard().object(*oneTimeKey_).is_null();
}

void ZTFeatureMaskView::markShowed()
{
    if (!oneTimeKey_)
        return;
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString(*oneTimeKey_, "showing");
    defaults.synchronize();
}

void ZTFeatureMaskView::show()
{
    // Tested before removeShowing, so an overlay whose key is already used leaves one that is on
    // screen alone.
    if (!canShow())
        return;
    auto masked = maskedView_.lock();
    // Keeps at most one overlay directly in the masked view, including when this same one is shown
    // again.
    removeShowing();
    if (!masked)
        return;
    Rect m = masked->frame();
    // The masked view's own origin plays no part, because a subview's frame is relative to its
    // parent. A masked view of 320 by 480 with only a top inset of 64 gives (0, 64, 320, 416).
    setFrame(Rect(insets_.left, insets_.top, m.width() - insets_.left - insets_.right,
        m.height() - insets_.top - insets_.bottom));
    setNeedsDisplay();
    // The overlay must already be owned by a shared pointer for this call; the masked view then
    // holds it until it is closed.
    masked->addSubview(sharedFromThis());
}

void ZTFeatureMaskView::removeShowing()
{
    if (auto masked = maskedView_.lock())
        clearAllInMaskedView(*masked);
}

void ZTFeatureMaskView::clearAllInMaskedView(ui::View& view)
{
    // Iterates over a copy because removeFromSuperview changes the list being walked. Only direct
    // children are examined, and overlays go without being marked as shown or running their
    // closing callback.
    for (auto& subview : std::vector<std::shared_ptr<ui::View>>(view.subviews()))
        if (dynamic_cast<ZTFeatureMaskView*>(subview.get()))
            subview->removeFromSuperview();
}

void ZTFeatureMaskView::clickMaskView()
{
    // The callback or the removal may drop the last other reference to this view, so one is held
    // until the method returns.
    auto keep = weak_from_this().lock();
    // Recorded before the callback runs, so a callback that asks canShow() for the same key
    // already gets false.
    markShowed();
    if (featureDidClosed_) {
        // Running a copy lets the callback replace or clear the stored one without destroying the
        // function being executed.
        auto block = featureDidClosed_;
        block();
    }
    removeFromSuperview();
}

void ZTFeatureMaskView::clickCloseButton(ui::Button*)
{
    clickMaskView();
}

void ZTFeatureMaskView::drawRect(ui::GraphicsContext& context, const Rect& rect)
{
    // Only the mask colour's red, green and blue count; the dimming has its own alpha.
    context.setFillColor(ui::Color::rgba(maskColor_.r, maskColor_.g, maskColor_.b, maskAlpha_));
    context.beginPath();
    context.addRect(rect);
    // Under the even-odd rule a point inside the outer rectangle alone is painted, and one also
    // inside a hole is left clear. Where two holes overlap the count is three, so that part is
    // dimmed again.
    for (auto& area : transparencies_)
        context.addPath(ZTCreateRoundedRectPath(area->rect(), area->radius()));
    context.eoFillPath();
}
