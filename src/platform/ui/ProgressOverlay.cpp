/*
 * Builds, lays out, shows and hides a box with an indicator and two labels over another view.
 * Setters that affect the box's size or place only mark the layout as stale, and layoutSubviews
 * then works out all frames from the current content. Showing and hiding share three pieces of
 * state: whether the overlay is showing, the pending delayed hide, and a generation number that
 * tells an old fade-out that it has been overtaken. Both immediate and animated hides end in
 * finishHide, which detaches the overlay if asked and then reports to the delegate and the
 * completion.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ProgressView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

ProgressOverlay::ProgressOverlay(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleSize);
    // Starts hidden; show() reveals it.
    setHidden(true);
    bezel_ = std::make_shared<View>();
    bezel_->setBackgroundColor(color_);
    bezel_->layer().setCornerRadius(cornerRadius_);
    addSubview(bezel_);
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    details_ = std::make_shared<Label>();
    details_->setFont(Font::boldSystemFont(12));
    details_->setTextColor(Color::whiteColor());
    details_->setTextAlignment(TextAlignment::Center);
    details_->setNumberOfLines(0);
    addSubview(details_);
    // Has to come after the box is added, since the indicator is inserted directly above it and so
    // below both labels.
    updateIndicator();
}

ProgressOverlay::~ProgressOverlay() { cancelDelayedHide(); }

std::shared_ptr<ProgressOverlay> ProgressOverlay::showAddedTo(View& view, bool animated)
{
    // The frame is in the parent's own coordinates, hence bounds and not frame. The overlay stays
    // a hidden subview after a plain hide unless removal on hide is set, as hideFor does.
    auto overlay = std::make_shared<ProgressOverlay>(view.bounds());
    view.addSubview(overlay);
    overlay->show(animated);
    return overlay;
}

ProgressOverlay* ProgressOverlay::overlayFor(View& view)
{
    auto& subs = view.subviews();
    // Walks backwards to find the overlay added last; only direct subviews are looked at.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* o = dynamic_cast<ProgressOverlay*>(it->get()))
            return o;
    return nullptr;
}

bool ProgressOverlay::hideFor(View& view, bool animated)
{
    ProgressOverlay* o = overlayFor(view);
    if (!o)
        return false;
    // Must be set before hiding, because a hide without animation runs finishHide before it
    // returns.
    o->setRemoveFromSuperViewOnHide(true);
    o->hide(animated);
    return true;
}

void ProgressOverlay::setMode(ProgressOverlayMode mode)
{
    mode_ = mode;
    updateIndicator();
}

std::string ProgressOverlay::labelText() const { return label_->text(); }

void ProgressOverlay::setLabelText(const std::string& text)
{
    label_->setText(text);
    setNeedsLayout();
}

std::string ProgressOverlay::detailsLabelText() const { return details_->text(); }

void ProgressOverlay::setDetailsLabelText(const std::string& text)
{
    details_->setText(text);
    setNeedsLayout();
}

const Font& ProgressOverlay::labelFont() const { return label_->font(); }

void ProgressOverlay::setLabelFont(const Font& font)
{
    label_->setFont(font);
    setNeedsLayout();
}

const Font& ProgressOverlay::detailsLabelFont() const { return details_->font(); }

void ProgressOverlay::setDetailsLabelFont(const Font& font)
{
    details_->setFont(font);
    setNeedsLayout();
}

void ProgressOverlay::setLabelColor(Color color) { label_->setTextColor(color); }

void ProgressOverlay::setDetailsLabelColor(Color color) { details_->setTextColor(color); }

void ProgressOverlay::setColor(Color color)
{
    color_ = color;
    bezel_->setBackgroundColor(color);
}

void ProgressOverlay::setMinSize(Size size)
{
    minSize_ = size;
    setNeedsLayout();
}

void ProgressOverlay::setXOffset(double offset)
{
    xOffset_ = offset;
    setNeedsLayout();
}

void ProgressOverlay::setYOffset(double offset)
{
    yOffset_ = offset;
    setNeedsLayout();
}

void ProgressOverlay::setMargin(double margin)
{
    margin_ = margin;
    setNeedsLayout();
}

void ProgressOverlay::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    bezel_->layer().setCornerRadius(radius);
}

void ProgressOverlay::setSquare(bool square)
{
    square_ = square;
    setNeedsLayout();
}

void ProgressOverlay::setDimBackground(bool dim)
{
    dimBackground_ = dim;
    setBackgroundColor(dim ? Color::white(0, 0.5) : Color::clear());
}

void ProgressOverlay::setCustomView(std::shared_ptr<View> view)
{
    customView_ = std::move(view);
    updateIndicator();
}

void ProgressOverlay::setProgress(double progress)
{
    // The clamped value is kept in every mode, so a bar created later by updateIndicator starts
    // from it.
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (auto* bar = dynamic_cast<ProgressView*>(indicator_.get()))
        bar->setProgress(progress_);
}

void ProgressOverlay::updateIndicator()
{
    // The old indicator leaves the view tree first, or switching modes would leave two on screen.
    // Text mode, or CustomView without a view, ends with no indicator, which layoutSubviews treats
    // as size zero.
    if (indicator_)
        indicator_->removeFromSuperview();
    indicator_.reset();
    switch (mode_) {
    case ProgressOverlayMode::Indeterminate: {
        auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
        spinner->startAnimating();
        indicator_ = spinner;
        break;
    }
    case ProgressOverlayMode::Determinate: {
        auto bar = std::make_shared<ProgressView>(Rect(0, 0, 37, 2));
        bar->setProgress(progress_);
        indicator_ = bar;
        break;
    }
    case ProgressOverlayMode::CustomView:
        indicator_ = customView_;
        break;
    case ProgressOverlayMode::Text:
        break;
    }
    if (indicator_)
        insertSubviewAbove(indicator_, bezel_.get());
    setNeedsLayout();
}

Rect ProgressOverlay::bezelFrame() const { return bezel_->frame(); }

void ProgressOverlay::layoutSubviews()
{
    Rect b = bounds();
    // Two margins are for the inside of the box and two for the space around it: in a 320-wide
    // view with margin 20, texts get at most 240, which makes a box of 280.
    double maxWidth = b.width() - 4 * margin_;
    Size indicatorSize = indicator_ ? indicator_->bounds().size : Size{0, 0};
    Size labelSize = label_->sizeThatFits({0, 0});
    labelSize.width = std::min(labelSize.width, maxWidth);
    // Unlike the label, the details are measured against the available width, so their height
    // accounts for wrapping.
    Size detailsSize = details_->sizeThatFits({maxWidth, 0});
    detailsSize.width = std::min(detailsSize.width, maxWidth);

    double w = std::max({indicatorSize.width, labelSize.width, detailsSize.width}) + 2 * margin_;
    double h = indicatorSize.height + 2 * margin_;
    if (labelSize.height > 0)
        h += labelSize.height + (indicatorSize.height > 0 ? padding : 0);
    // A height above the two margins means something already stands above the details, and only
    // then is a gap needed. With margin 20, a 37 by 37 indicator, a label of 80 by 20 and no
    // details, the box is 120 wide and 37 + 40 + 20 + 4 = 101 high.
    if (detailsSize.height > 0)
        h += detailsSize.height + (h > 2 * margin_ ? padding : 0);
    if (square_) {
        double side = std::max(w, h);
        w = h = side;
    }
    // The minimum is applied after squaring, so each side can still grow on its own: a square of
    // 120 with a minimum of 200 by 100 becomes 200 by 120.
    w = std::max(w, minSize_.width);
    h = std::max(h, minSize_.height);
    Rect box(std::round(b.midX() + xOffset_ - w / 2), std::round(b.midY() + yOffset_ - h / 2), w, h);
    bezel_->setFrame(box);

    double content = indicatorSize.height + (labelSize.height > 0 ? labelSize.height : 0)
        + (detailsSize.height > 0 ? detailsSize.height : 0);
    // Gaps lie between the parts present, one fewer than the parts; with none this is -1, which
    // the next line raises to 0.
    int gaps = (indicatorSize.height > 0) + (labelSize.height > 0) + (detailsSize.height > 0) - 1;
    content += std::max(gaps, 0) * padding;
    // Centres the stack as a whole, so when the minimum size or squaring enlarges the box, the
    // spare height is split evenly above and below.
    double y = box.midY() - content / 2;
    if (indicator_) {
        indicator_->setFrame(Rect(box.midX() - indicatorSize.width / 2, y, indicatorSize.width, indicatorSize.height));
        y += indicatorSize.height + padding;
    }
    label_->setHidden(labelSize.height == 0);
    if (labelSize.height > 0) {
        label_->setFrame(Rect(box.midX() - labelSize.width / 2, y, labelSize.width, labelSize.height));
        y += labelSize.height + padding;
    }
    details_->setHidden(detailsSize.height == 0);
    if (detailsSize.height > 0)
        details_->setFrame(Rect(box.midX() - detailsSize.width / 2, y, detailsSize.width, detailsSize.height));
}

void ProgressOverlay::cancelDelayedHide()
{
    // Zero means that no delayed hide is pending.
    if (hideTimer_) {
        foundation::RunLoop::main().cancel(hideTimer_);
        hideTimer_ = 0;
    }
}

void ProgressOverlay::show(bool animated)
{
    assertMainThread();
    cancelDelayedHide();
    // Makes a fade-out still running stale: if hide took generation 2, this show takes 3, and the
    // fade's completion finds the mismatch and leaves the overlay visible.
    ++generation_;
    showing_ = true;
    setHidden(false);
    setNeedsLayout();
    // Lays out now, so the frames are in place before the fade starts and only the alpha changes
    // inside the animation.
    layoutIfNeeded();
    if (animated) {
        setAlpha(0);
        View::animate(fadeDuration, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressOverlay::hide(bool animated)
{
    assertMainThread();
    cancelDelayedHide();
    if (!showing_)
        return;
    // Cleared at the start of the fade, not its end, so a second hide meanwhile returns early and
    // the delegate is told once.
    showing_ = false;
    uint64_t generation = ++generation_;
    if (!animated) {
        finishHide();
        return;
    }
    // A weak reference lets the overlay be destroyed during the fade. It also means the overlay
    // must be owned by a shared_ptr, or lock() gives nothing and the hide is never finished.
    std::weak_ptr<Responder> self = weak_from_this();
    View::animate(fadeDuration, [this] { setAlpha(0); }, [self, generation](bool) {
        auto overlay = std::static_pointer_cast<ProgressOverlay>(self.lock());
        if (overlay && overlay->generation_ == generation)
            overlay->finishHide();
    });
}

void ProgressOverlay::hide(bool animated, double afterDelay)
{
    cancelDelayedHide();
    std::weak_ptr<Responder> self = weak_from_this();
    hideTimer_ = foundation::RunLoop::main().postAfter(afterDelay, [self, animated] {
        if (auto overlay = std::static_pointer_cast<ProgressOverlay>(self.lock())) {
            // The timer has already fired, so its id is forgotten before hide() would try to
            // cancel it.
            overlay->hideTimer_ = 0;
            overlay->hide(animated);
        }
    });
}

void ProgressOverlay::finishHide()
{
    // Leaving the superview may drop the last owning reference; this one keeps the members valid
    // until the callbacks below have run.
    auto keep = weak_from_this().lock();
    setAlpha(0);
    setHidden(true);
    if (removeOnHide_)
        removeFromSuperview();
    if (auto d = delegate_.lock())
        d->overlayWasHidden(*this);
    if (completion_) {
        // Runs a copy, so the callback may call setCompletion without destroying the function
        // being executed.
        auto completion = completion_;
        completion();
    }
}

void ProgressOverlay::describe(std::vector<std::string>& out) const
{
    switch (mode_) {
    case ProgressOverlayMode::Indeterminate:
        out.push_back("mode=indeterminate");
        break;
    case ProgressOverlayMode::Determinate:
        out.push_back("mode=determinate");
        break;
    case ProgressOverlayMode::CustomView:
        out.push_back("mode=customView");
        break;
    case ProgressOverlayMode::Text:
        out.push_back("mode=text");
        break;
    }
    View::describe(out);
}

} // namespace ui
