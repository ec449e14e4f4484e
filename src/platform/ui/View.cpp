/*
 * Keeps a tree of views consistent while it is edited, and derives geometry, layout and hit
 * testing from it. Position is stored as centre, bounds and transform; the frame is computed from
 * these, and point conversion chains each view's map up to the root. A size change goes from
 * setFrame to setBounds, which resizes subviews by their masks and marks the view for
 * layoutIfNeeded. Adding or removing a view sends the will hooks before the change and the did
 * hooks after it. Walks that call hooks or layout use copies of the subview list, since those
 * calls may change it.
 */
#include "platform/ui/View.h"

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeindex>
#include <unordered_map>

namespace ui {

namespace {

std::string number(double v)
{
    char buf[32];
    // Negative zero compares equal to 0 and is replaced, as it would otherwise print as -0.
    std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
    return buf;
}

// Shares a change of the superview's size among the flexible parts of one axis (leading
// margin, size, trailing margin) in proportion to their current lengths.
void resizeAxis(
    double& origin, double& size, double oldSuper, double newSuper, bool flexMin, bool flexSize, bool flexMax)
{
    double delta = newSuper - oldSuper;
    if (delta == 0)
        return;
    // The third part is the trailing margin. With origin 20, size 60 and a superview going from
    // 100 to 140, a flexible size and trailing margin hold 60 and 20 of 80, so the size gains 30
    // and becomes 90. The margin's 10 is not written anywhere, as it follows from the rest.
    double parts[3] = { origin, size, oldSuper - origin - size };
    bool flex[3] = { flexMin, flexSize, flexMax };
    int n = 0;
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        if (flex[i]) {
            ++n;
            sum += std::max(parts[i], 0.0);
        }
    if (n == 0)
        return;
    // When no flexible part has a positive length there is no proportion to keep, so the change is
    // split equally, which also avoids a division by zero.
    double share[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i)
        if (flex[i])
            share[i] = sum > 0 ? delta * std::max(parts[i], 0.0) / sum : delta / n;
    origin += share[0];
    size += share[1];
}

const View* rootOf(const View* v)
{
    while (v->superview())
        v = v->superview();
    return v;
}

} // namespace

View::View()
{
    construct(Rect());
}

View::View(const Rect& frame)
{
    construct(frame);
}

// The frame's origin survives only in the centre; the bounds start at (0, 0).
void View::construct(const Rect& frame)
{
    layer_ = std::make_shared<Layer>();
    layer_->view_ = this;
    bounds_ = Rect(0, 0, frame.width(), frame.height());
    center_ = { frame.midX(), frame.midY() };
}

View::~View()
{
    // Subviews, recognisers and the layer are shared and may outlive this view, so their pointers
    // back to it are cleared.
    for (auto& s : subviews_)
        s->superview_ = nullptr;
    for (auto& r : recognizers_)
        r->view_ = nullptr;
    layer_->view_ = nullptr;
}

Rect View::frame() const
{
    Size s = bounds_.size;
    if (transform_.isIdentity())
        return Rect(center_.x - s.width / 2, center_.y - s.height / 2, s.width, s.height);
    // The rectangle is centred on the origin so that the transform turns and scales it about the
    // view's centre; the result is the box around it.
    return applyToRect(transform_, Rect(-s.width / 2, -s.height / 2, s.width, s.height)).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& frame)
{
    Size size = frame.size;
    Point mid { frame.midX(), frame.midY() };
    if (!transform_.isIdentity()) {
        // The bounds whose transformed box is the frame, where one exists (rotations by
        // quarter turns and scales); otherwise the size stays.
        double a = std::fabs(transform_.a), b = std::fabs(transform_.b), c = std::fabs(transform_.c),
               d = std::fabs(transform_.d);
        // The box of a size w by h is a*w + c*h wide and b*w + d*h high, and this solves the pair
        // for w and h. For a quarter turn (a and d 0, b and c 1) det is -1, and a 100 by 40 frame
        // gives a 40 by 100 size. At 45 degrees det is about zero and the equations have no single
        // answer.
        double det = a * d - c * b;
        if (std::fabs(det) > 1e-9)
            size = { (frame.width() * d - c * frame.height()) / det, (a * frame.height() - b * frame.width()) / det };
        else
            size = bounds_.size;
        // frame() adds the transform's translation on top of the centre, so it is taken out here
        // for the box to land where asked.
        mid = { mid.x - transform_.tx, mid.y - transform_.ty };
    }
    center_ = mid;
    setBounds(Rect(bounds_.origin, size));
}

void View::setBounds(const Rect& bounds)
{
    Size old = bounds_.size;
    bounds_ = bounds;
    // A change of the origin alone resizes nothing and asks for no layout. bounds_ must already
    // hold the new size here, because resizeSubviews reads it.
    if (old != bounds.size) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setCenter(Point center)
{
    center_ = center;
}

void View::setTransform(const AffineTransform& t)
{
    transform_ = t;
}

void View::setHidden(bool hidden)
{
    layer_->setHidden(hidden);
}

Color View::tintColor() const
{
    if (tintColor_)
        return *tintColor_;
    if (superview_)
        return superview_->tintColor();
    return Color::rgb255(0, 122, 255);
}

void View::setTintColor(std::optional<Color> color)
{
    tintColor_ = color;
    setNeedsLayout();
}

View* View::viewWithTag(int tag)
{
    // Views start with tag 0, so a search for 0 returns this view unless it was given another tag.
    if (tag_ == tag)
        return this;
    for (auto& s : subviews_)
        if (View* v = s->viewWithTag(tag))
            return v;
    return nullptr;
}

Window* View::window() const
{
    const View* root = rootOf(this);
    return root->isWindow_ ? static_cast<Window*>(const_cast<View*>(root)) : nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, subviews_.size());
}

void View::replaceHeldView(std::shared_ptr<View>& slot, std::shared_ptr<View> view)
{
    // A held view that has since moved to another superview is left there.
    if (slot && slot->superview() == this)
        slot->removeFromSuperview();
    slot = std::move(view);
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index)
{
    assertMainThread();
    // isDescendantOf rejects a view that contains this one: adding it would close a loop, and
    // walks up to the root would not end.
    if (!view || view.get() == this || isDescendantOf(view.get()) || view->isWindow_)
        return;
    // The caller's reference may be the very element of subviews_ that is erased below, so a copy
    // keeps the view alive.
    std::shared_ptr<View> keep = view;
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t old = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // index counts positions before the erase, which shifts later ones down. In [A, B, C],
        // moving A to 3 becomes 2 and puts it last, which is how addSubview brings a view to the
        // front.
        if (index > old)
            --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
        setNeedsLayout();
        return;
    }
    // Both windows are read before the tree changes, so that a move within one window sends no
    // window hooks.
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow)
        view->notifyWillMoveToWindow(newWindow);
    if (view->superview_)
        view->detachFromSuperview();
    // Clamped only now, because the hooks above may have changed the list.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    view->superview_ = this;
    if (oldWindow != newWindow)
        view->notifyDidMoveToWindow();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    view->setNeedsLayout();
    setNeedsLayout();
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling)
{
    // In [A, B, C], placing A above B asks for index 2, which insertSubview corrects to 1, giving
    // [B, A, C]. A sibling that is not found puts the view in front.
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling)
            return insertSubview(view, i + 1);
    addSubview(view);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling)
{
    for (size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == sibling)
            return insertSubview(view, i);
    addSubview(view);
}

void View::bringSubviewToFront(const View* view)
{
    // Only the order changes: no hooks are sent and no layout is asked for.
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

void View::exchangeSubviews(size_t index1, size_t index2)
{
    if (index1 < subviews_.size() && index2 < subviews_.size())
        std::swap(subviews_[index1], subviews_[index2]);
}

// Needs a superview, and a caller that holds the view: the erase may drop the last other
// reference, and superview_ is written after it. The parent's hook runs while the view is still in
// its list.
void View::detachFromSuperview()
{
    View* parent = superview_;
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& s) { return s.get() == this; }), list.end());
    superview_ = nullptr;
    parent->setNeedsLayout();
}

void View::removeFromSuperview()
{
    assertMainThread();
    if (!superview_)
        return;
    auto keep = weak_from_this().lock();
    Window* oldWindow = window();
    if (oldWindow) {
        // The first responder gives up its role while it can still reach the window. If it
        // declines, the role is taken from it, so the window is not left pointing into a removed
        // subtree.
        if (auto* first = dynamic_cast<View*>(oldWindow->firstResponder()); first && first->isDescendantOf(this)) {
            first->resignFirstResponder();
            if (oldWindow->firstResponder() == first) {
                oldWindow->setFirstResponder(nullptr);
                first->firstResponderDidChange(false);
            }
        }
    }
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWillMoveToWindow(nullptr);
    detachFromSuperview();
    if (oldWindow)
        notifyDidMoveToWindow();
    didMoveToSuperview();
}

void View::notifyWillMoveToWindow(Window* newWindow)
{
    willMoveToWindow(newWindow);
    auto subs = subviews_;
    for (auto& s : subs)
        s->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow()
{
    didMoveToWindow();
    // The controller is told after its root view and before the subviews.
    if (controller_)
        controller_->rootViewDidMoveToWindow();
    auto subs = subviews_;
    for (auto& s : subs)
        s->notifyDidMoveToWindow();
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->superview_)
        if (v == view)
            return true;
    return false;
}

void View::resizeSubviews(Size oldSize)
{
    if (!autoresizesSubviews_)
        return;
    auto subs = subviews_;
    for (auto& s : subs) {
        AutoresizingMask m = s->autoresizingMask_;
        if (m == Autoresizing::None)
            continue;
        Rect f = s->frame();
        double x = f.x(), w = f.width(), y = f.y(), h = f.height();
        resizeAxis(x, w, oldSize.width, bounds_.width(), m & Autoresizing::FlexibleLeftMargin,
            m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin);
        resizeAxis(y, h, oldSize.height, bounds_.height(), m & Autoresizing::FlexibleTopMargin,
            m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin);
        // When the subview's size changes, setFrame leads to its own resizeSubviews, so the change
        // travels down the tree.
        s->setFrame(Rect(x, y, w, h));
    }
}

void View::setNeedsLayout()
{
    needsLayout_ = true;
    // Outside a window only the flag is set; insertSubview marks the view again once it is
    // attached, and that call schedules the pass.
    if (window())
        Application::shared().scheduleLayout();
}

void View::layoutIfNeeded()
{
    assertMainThread();
    auto keep = weak_from_this().lock();
    if (needsLayout_) {
        // Cleared before the callbacks, so that a setNeedsLayout made during them stays for
        // another pass.
        needsLayout_ = false;
        if (controller_)
            controller_->rootViewWillLayout();
        layoutSubviews();
        if (controller_)
            controller_->viewDidLayoutSubviews();
    }
    // Subviews are visited even when this view was not marked, since a deeper one may be. One that
    // an earlier sibling's layout took out of this view is skipped.
    auto subs = subviews_;
    for (auto& s : subs)
        if (s->superview_ == this)
            s->layoutIfNeeded();
}

void View::sizeToFit()
{
    Rect f = frame();
    Size s = sizeThatFits(bounds_.size);
    setFrame(Rect(f.origin, s));
}

View* View::hitTest(Point point, const Event* event)
{
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01)
        return nullptr;
    if (!pointInside(point, event))
        return nullptr;
    auto subs = subviews_;
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        View* sub = it->get();
        // The inverse map brings the point into the subview's own coordinates, so a turned or
        // scaled view is hit where it appears.
        Point p = sub->toSuperview().inverted().apply(point);
        if (View* hit = sub->hitTest(p, event))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point, const Event*) const
{
    return bounds_.contains(point);
}

AffineTransform View::toSuperview() const
{
    // Moves the bounds' centre to zero, applies the transform, then moves to the centre. With
    // bounds (0, 50, 100, 100), centre (50, 50) and no transform, the point (10, 60) becomes (-40,
    // -40) and then (10, 10), so the bounds' origin scrolls the content.
    return AffineTransform::translation(-(bounds_.x() + bounds_.width() / 2), -(bounds_.y() + bounds_.height() / 2))
        .concat(transform_)
        .concat(AffineTransform::translation(center_.x, center_.y));
}

AffineTransform View::toWindow() const
{
    AffineTransform m;
    // Stops before the root's own map, which for a window would lead on to the screen.
    for (const View* v = this; v->superview_; v = v->superview_)
        m = m.concat(v->toSuperview());
    return m;
}

Point View::convertPoint(Point point, const View* toView) const
{
    Point inRoot = toWindow().apply(point);
    if (!toView)
        return inRoot;
    const View* rootA = rootOf(this);
    const View* rootB = rootOf(toView);
    if (rootA != rootB && rootA->isWindow_ && rootB->isWindow_) {
        Point onScreen = rootA->toSuperview().apply(inRoot);
        inRoot = rootB->toSuperview().inverted().apply(onScreen);
    }
    return toView->toWindow().inverted().apply(inRoot);
}

Point View::convertPointFrom(Point point, const View* fromView) const
{
    if (fromView)
        return fromView->convertPoint(point, this);
    return toWindow().inverted().apply(point);
}

Rect View::convertRect(const Rect& rect, const View* toView) const
{
    // A turned rectangle is no longer upright, so all four corners are converted and the box
    // around them is returned.
    Point p[4]
        = { convertPoint({ rect.minX(), rect.minY() }, toView), convertPoint({ rect.maxX(), rect.minY() }, toView),
              convertPoint({ rect.minX(), rect.maxY() }, toView), convertPoint({ rect.maxX(), rect.maxY() }, toView) };
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect View::convertRectFrom(const Rect& rect, const View* fromView) const
{
    if (fromView)
        return fromView->convertRect(rect, this);
    return applyToRect(toWindow().inverted(), rect);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    assertMainThread();
    if (!recognizer || recognizer->view_ == this)
        return;
    // A recogniser belongs to one view at a time, so it leaves its former view first.
    if (recognizer->view_)
        recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end())
        return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

Responder* View::nextResponder() const
{
    if (controller_)
        return controller_;
    return superview_;
}

bool View::endEditing(bool force)
{
    Window* w = window();
    if (!w)
        return false;
    auto* first = dynamic_cast<View*>(w->firstResponder());
    // With nothing to resign inside this view the answer is true, while a view outside a window
    // gives false above.
    if (!first || !first->isDescendantOf(this))
        return true;
    bool resigned = first->resignFirstResponder();
    if (!resigned && force) {
        w->setFirstResponder(nullptr);
        first->firstResponderDidChange(false);
        resigned = true;
    }
    return resigned;
}

std::string View::className() const
{
    static std::unordered_map<std::type_index, std::string> cache;
    // The key is the object's dynamic type, so a subclass gets its own name and each type is
    // demangled once.
    std::type_index key(typeid(*this));
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    int status = 0;
    // The demangler allocates the text, so it is freed after the copy; freeing null is harmless.
    // On failure the raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    std::free(demangled);
    if (name.rfind("ui::", 0) == 0)
        name = name.substr(4);
    cache.emplace(key, name);
    return name;
}

void View::describe(std::vector<std::string>& out) const
{
    // Properties at their usual values are left out, so a plain view adds nothing.
    if (isHidden())
        out.push_back("hidden");
    if (auto bg = backgroundColor())
        out.push_back("bg=" + bg->hex());
    if (alpha() != 1)
        out.push_back("alpha=" + number(alpha()));
    if (tag_ != 0)
        out.push_back("tag=" + std::to_string(tag_));
    if (!accessibilityIdentifier_.empty())
        out.push_back("id=" + accessibilityIdentifier_);
    if (layer_->cornerRadius() != 0)
        out.push_back("radius=" + number(layer_->cornerRadius()));
    if (layer_->masksToBounds())
        out.push_back("clips");
    if (layer_->borderWidth() != 0)
        out.push_back("border=" + number(layer_->borderWidth()) + "," + layer_->borderColor().hex());
    if (layer_->shadowOpacity() != 0)
        out.push_back("shadow=" + number(layer_->shadowOpacity()) + "," + layer_->shadowColor().hex());
    if (!transform_.isIdentity())
        out.push_back("transform=[" + number(transform_.a) + " " + number(transform_.b) + " " + number(transform_.c)
            + " " + number(transform_.d) + " " + number(transform_.tx) + " " + number(transform_.ty) + "]");
    if (layer_->mask())
        out.push_back("mask=" + layer_->mask()->className());
    auto keys = layer_->animationKeys();
    if (!keys.empty()) {
        std::string joined;
        // The comma goes in only once there is text before it, so two keys a and b give a,b.
        for (auto& k : keys)
            joined += (joined.empty() ? "" : ",") + k;
        out.push_back("animations=" + joined);
    }
}

} // namespace ui
