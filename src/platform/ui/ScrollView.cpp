/*
 * Turns finger drags and program calls into changes of the bounds origin, which is the content
 * offset. A drag enters through handlePan, which measures from the offset saved at its start;
 * endDrag then asks restingOffset for a target and jumps there. Both go through setContentOffset
 * to setBounds, where subclass, refresh control and delegate hear of the move in that order.
 * Content size and insets give the limits for dragging and resting, and layout adds the part of
 * the insets that bars cover. Callbacks may release the view, so methods that run them hold a
 * strong reference where they touch it afterwards.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

// How far a throw carries per point per second of velocity: the distance a deceleration
// of the given rate per millisecond covers.
double throwFactor(double rate)
{
    // A rate of 1 would divide by zero and a larger one would throw backwards; the negated test
    // also turns away NaN.
    if (!(rate > 0 && rate < 1))
        return 0;
    // At 0.998 this is 0.998 / 0.002 / 1000 = 0.499, so a finger leaving at 1000 points per second
    // carries the content 499 points.
    return rate / (1 - rate) / 1000.0;
}

std::string num(double v)
{
    char buf[32];
    // Negative zero equals zero and is replaced by it, so it prints as 0 and not -0.
    std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
    return buf;
}

} // namespace

ScrollView::ScrollView() { construct(); }

ScrollView::ScrollView(const Rect& frame) : View(frame) { construct(); }

void ScrollView::construct()
{
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>();
    ScrollView* self = this;
    // The recogniser belongs to this view and goes with it.
    pan_->addTarget([self](GestureRecognizer& g) { self->handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView()
{
    // The recogniser and the refresh control are shared and may outlive the view, so the raw
    // pointers they hold to it are cut here, and the pending animation timer is dropped.
    if (animationEnd_)
        foundation::RunLoop::main().cancel(animationEnd_);
    pan_->removeAllTargets();
    if (refreshControl_)
        refreshControl_->scrollView_ = nullptr;
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Never less than the minimum, which the clamps elsewhere rely on. Content 1000 high in a view of
// 600 with a bottom inset of 34 gives 434; content shorter than the view gives the minimum itself.
Point ScrollView::maximumContentOffset() const
{
    Point min = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
        std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

bool ScrollView::canScrollHorizontally() const
{
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const
{
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::layoutSubviews() { adjustInsetsForBars(); }

void ScrollView::adjustInsetsForBars()
{
    // The screen's scroll view is its root view, or the root view's first subview.
    ViewController* vc = viewController();
    if (!vc && superview() && !superview()->subviews().empty() && superview()->subviews().front().get() == this)
        vc = superview()->viewController();
    // Both stay 0 when no adjustment applies, so the code below then takes back whatever the bars
    // had added earlier.
    double top = 0, bottom = 0;
    if (insetAdjustment_ != ScrollViewContentInsetAdjustment::Never && vc && vc->automaticallyAdjustsScrollViewInsets()
        && window()) {
        Rect f = convertRect(bounds(), nullptr);
        double cover = 0;
        auto* nav = vc->navigationController();
        if (nav && !nav->isNavigationBarHidden() && nav->navigationBar().isTranslucent()) {
            NavigationBar& bar = nav->navigationBar();
            cover = bar.convertRect(bar.bounds(), nullptr).maxY();
        } else if (!nav && !Application::shared().isStatusBarHidden()) {
            cover = Screen::main().statusBarHeight();
        }
        // Only the overlap counts: a bar reaching down to 64 over a view that starts at 20 adds
        // 44, and a view starting below the bar adds nothing.
        top = std::clamp(cover - f.minY(), 0.0, f.height());
        if (auto* tabs = vc->tabBarController()) {
            TabBar& bar = tabs->tabBar();
            if (!bar.isHidden() && bar.window() && bar.isTranslucent())
                bottom = std::clamp(f.maxY() - bar.convertRect(bar.bounds(), nullptr).minY(), 0.0, f.height());
        }
    }
    if (top == barInsetTop_ && bottom == barInsetBottom_)
        return;
    // Must be read before the insets change, because the minimum offset is computed from them.
    bool atTop = std::fabs(contentOffset().y - minimumContentOffset().y) < 0.5;
    // Adding just the difference keeps the owner's share: with 10 of its own and a bar of 64 the
    // inset is 74, and it returns to 10 when the bar goes.
    contentInset_.top += top - barInsetTop_;
    contentInset_.bottom += bottom - barInsetBottom_;
    barInsetTop_ = top;
    barInsetBottom_ = bottom;
    // Content resting at the top follows the new inset so the bar doesn't hide its start; during a
    // drag the finger decides the offset.
    if (atTop && !dragging_)
        setContentOffset({contentOffset().x, minimumContentOffset().y});
}

void ScrollView::setBounds(const Rect& b)
{
    Point old = bounds().origin;
    View::setBounds(b);
    // A change of size alone, or setting the same offset again, tells nobody.
    if (old != b.origin) {
        auto keep = weak_from_this().lock();
        contentOffsetDidChange();
        if (refreshControl_)
            refreshControl_->scrollViewDidScroll(*this);
        if (auto d = delegate_.lock())
            d->didScroll(*this);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    assertMainThread();
    // NaN or infinity would spread into every later offset calculation, so such a call is ignored.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        return;
    Rect b = bounds();
    setBounds(Rect(offset, b.size));
    if (!animated)
        return;
    auto& loop = foundation::RunLoop::main();
    // A newer animated scroll replaces the pending timer, so a quick series reports its end once,
    // 0.3 s after the last.
    if (animationEnd_)
        loop.cancel(animationEnd_);
    // The weak reference lets the view die before the timer fires; the callback then returns
    // without touching it.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(weak_from_this().lock());
    animationEnd_ = loop.postAfter(scrollAnimationDuration, [this, weak] {
        auto keep = weak.lock();
        if (!keep)
            return;
        animationEnd_ = 0;
        if (auto d = delegate_.lock())
            d->didEndScrollingAnimation(*this);
    });
}

void ScrollView::setContentSize(Size size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    contentSize_ = {std::max(0.0, size.width), std::max(0.0, size.height)};
}

void ScrollView::setContentInset(EdgeInsets insets)
{
    if (insets == contentInset_)
        return;
    contentInset_ = insets;
    setNeedsLayout();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Rect b = bounds();
    Point o = b.origin;
    if (rect.maxX() > b.maxX())
        o.x = rect.maxX() - b.width();
    if (rect.minX() < o.x)
        o.x = rect.minX();
    // The far edge is handled first so that the near edge wins for a rectangle larger than the
    // view: with 0 to 100 visible, a rectangle from 150 to 300 first gives 200, then 150.
    if (rect.maxY() > b.maxY())
        o.y = rect.maxY() - b.height();
    if (rect.minY() < o.y)
        o.y = rect.minY();
    Point min = minimumContentOffset(), max = maximumContentOffset();
    o = {std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)};
    if (o != b.origin)
        setContentOffset(o, animated);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    // Only the finger is shut out; setContentOffset doesn't look at this flag, so the program can
    // still scroll.
    pan_->setEnabled(enabled);
}

void ScrollView::setCanCancelContentTouches(bool on)
{
    canCancelContentTouches_ = on;
    pan_->setCancelsTouchesInView(on);
}

void ScrollView::scrollToTop()
{
    if (!scrollsToTop_)
        return;
    auto d = delegate_.lock();
    if (d && !d->shouldScrollToTop(*this))
        return;
    setContentOffset({contentOffset().x, minimumContentOffset().y}, true);
    // Sent at once, as the offset is already at the top; didEndScrollingAnimation follows later
    // from the timer.
    if (d)
        d->didScrollToTop(*this);
}

void ScrollView::setRefreshControl(std::shared_ptr<RefreshControl> control)
{
    if (control == refreshControl_)
        return;
    if (refreshControl_ && refreshControl_->superview() == this)
        refreshControl_->removeFromSuperview();
    // Stored before the insertion, so that didAddSubview finds the control already known and
    // doesn't adopt it a second time.
    refreshControl_ = control;
    if (control && control->superview() != this)
        insertSubview(control, 0);
    if (control)
        control->scrollViewDidScroll(*this);
}

void ScrollView::didAddSubview(View* subview)
{
    if (auto* rc = dynamic_cast<RefreshControl*>(subview); rc && rc != refreshControl_.get()) {
        refreshControl_ = std::static_pointer_cast<RefreshControl>(rc->sharedFromThis());
        rc->scrollViewDidScroll(*this);
    }
}

void ScrollView::willRemoveSubview(View* subview)
{
    if (subview == refreshControl_.get()) {
        // The local reference keeps the control alive through detached, after the member has been
        // cleared.
        auto keep = refreshControl_;
        refreshControl_.reset();
        keep->detached(*this);
    }
}

Point ScrollView::restingOffset(Point offset, Point velocity) const
{
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Point target = offset;
    if (pagingEnabled_) {
        Size page = bounds().size;
        auto snap = [](double start, double now, double v, double size, double lo, double hi) {
            if (size <= 0)
                return now;
            // Pages are counted from the minimum offset. With pages 320 wide, a drag from 0 to 100
            // rounds to page 0; a velocity of -500 then makes it page 1, so the target is 320. A
            // drag already past the halfway point gets no extra page.
            double current = std::round((start - lo) / size);
            double p = std::round((now - lo) / size);
            if (std::fabs(v) > 300 && p == current)
                p = current + (v < 0 ? 1 : -1); // a flick turns one page
            double pages = std::floor((hi - lo) / size + 0.5);
            p = std::clamp(p, 0.0, std::max(0.0, pages));
            return std::clamp(lo + p * size, lo, hi);
        };
        target.x = snap(dragStart_.x, offset.x, velocity.x, page.width, min.x, max.x);
        target.y = snap(dragStart_.y, offset.y, velocity.y, page.height, min.y, max.y);
        return target;
    }
    double k = throwFactor(decelerationRate_);
    // Velocity counts only on an axis still within its limits; one pulled past an edge goes
    // straight back to that edge.
    bool insideX = offset.x >= min.x && offset.x <= max.x;
    bool insideY = offset.y >= min.y && offset.y <= max.y;
    if (insideX)
        target.x -= velocity.x * k;
    if (insideY)
        target.y -= velocity.y * k;
    return {std::clamp(target.x, min.x, max.x), std::clamp(target.y, min.y, max.y)};
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    auto keep = weak_from_this().lock();
    switch (pan.state()) {
    case GestureState::Began: {
        tracking_ = true;
        dragging_ = true;
        decelerating_ = false;
        dragStart_ = contentOffset();
        if (keyboardDismissMode_ != ScrollViewKeyboardDismissMode::None)
            if (Window* w = window())
                w->endEditing(true);
        if (auto d = delegate_.lock())
            d->willBeginDragging(*this);
        [[fallthrough]];
    }
    case GestureState::Changed: {
        Point t = pan.translationIn(this);
        Point min = minimumContentOffset(), max = maximumContentOffset();
        // The offset moves against the finger, and past a limit by half the distance: from 0,
        // pulling down 60 gives -30 when bouncing, else 0. An axis that can't scroll keeps its
        // starting offset.
        auto along = [&](double start, double delta, double lo, double hi, bool can) {
            if (!can)
                return start;
            double v = start - delta;
            if (v < lo)
                return bounces_ ? lo - (lo - v) / 2 : lo;
            if (v > hi)
                return bounces_ ? hi + (v - hi) / 2 : hi;
            return v;
        };
        Point o = {along(dragStart_.x, t.x, min.x, max.x, canScrollHorizontally()),
            along(dragStart_.y, t.y, min.y, max.y, canScrollVertically())};
        // The axis is chosen anew from the whole translation at every change; a tie goes to
        // vertical.
        if (directionalLock_) {
            if (std::fabs(t.x) > std::fabs(t.y))
                o.y = dragStart_.y;
            else
                o.x = dragStart_.x;
        }
        setContentOffset(o);
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
        if (dragging_)
            endDrag(pan.state() == GestureState::Ended ? pan.velocityIn(this) : Point{});
        break;
    default:
        break;
    }
}

void ScrollView::endDrag(Point velocity)
{
    auto keep = weak_from_this().lock();
    tracking_ = false;
    // The refresh control hears first, so any inset it changes already counts when the resting
    // offset is computed.
    if (refreshControl_)
        refreshControl_->scrollViewDidEndDragging(*this);
    Point target = restingOffset(contentOffset(), velocity);
    auto d = delegate_.lock();
    if (d)
        d->willEndDragging(*this, velocity, target);
    dragging_ = false;
    // Compared after the delegate had its chance to alter the target, which is then used without
    // clamping. A target equal to the present offset ends the sequence here.
    bool decelerate = target != contentOffset();
    if (d)
        d->didEndDragging(*this, decelerate);
    if (!decelerate)
        return;
    decelerating_ = true;
    if (d)
        d->willBeginDecelerating(*this);
    // The flag is set around the jump, so didScroll handlers see isDecelerating true and
    // isDragging false.
    setContentOffset(target);
    decelerating_ = false;
    // Fetched again because the callbacks before it may have replaced the delegate.
    if (auto d2 = delegate_.lock())
        d2->didEndDecelerating(*this);
}

void ScrollView::describe(std::vector<std::string>& out) const
{
    out.push_back("content=" + num(contentSize_.width) + "x" + num(contentSize_.height));
    Point o = contentOffset();
    if (o != Point{})
        out.push_back("offset=" + num(o.x) + "," + num(o.y));
    if (contentInset_ != EdgeInsets{})
        out.push_back("inset=" + num(contentInset_.top) + "," + num(contentInset_.left) + "," + num(contentInset_.bottom)
            + "," + num(contentInset_.right));
    if (pagingEnabled_)
        out.push_back("paging");
    if (!scrollEnabled_)
        out.push_back("scrollDisabled");
    View::describe(out);
}

} // namespace ui
