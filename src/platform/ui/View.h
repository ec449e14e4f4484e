#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;
class GraphicsContext;
class ViewController;
class Window;

// How a view follows a change of its superview's size.
namespace Autoresizing {
enum : uint32_t {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
    FlexibleSize = FlexibleWidth | FlexibleHeight,
    FlexibleMargins = FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin,
};
}
using AutoresizingMask = uint32_t;

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Options of block animations; the numbers are the platform's, so a curve given as a
// raw value (7 << 16) means the same here.
namespace AnimationOption {
enum : uint64_t {
    LayoutSubviews = 1 << 0,
    AllowUserInteraction = 1 << 1,
    BeginFromCurrentState = 1 << 2,
    Repeat = 1 << 3,
    Autoreverse = 1 << 4,
    CurveEaseInOut = 0 << 16,
    CurveEaseIn = 1 << 16,
    CurveEaseOut = 2 << 16,
    CurveLinear = 3 << 16,
    TransitionNone = 0 << 20,
    TransitionFlipFromLeft = 1 << 20,
    TransitionFlipFromRight = 2 << 20,
    TransitionCurlUp = 3 << 20,
    TransitionCurlDown = 4 << 20,
    TransitionCrossDissolve = 5 << 20,
    TransitionFlipFromTop = 6 << 20,
    TransitionFlipFromBottom = 7 << 20,
};
}
using AnimationOptions = uint64_t;

enum class TintAdjustmentMode { Automatic, Normal, Dimmed };

// A block animation as it was asked for, kept for tests (the final state is applied at
// once; the completion runs after delay + duration on the main run loop's clock).
struct AnimationRecord {
    enum class Kind { Block, Spring, Transition };
    Kind kind = Kind::Block;
    double duration = 0;
    double delay = 0;
    AnimationOptions options = 0;
    double springDamping = 0;
    double springVelocity = 0;
    std::weak_ptr<class View> view; // the view of a transition
};

// A rectangle on screen in the view tree: geometry, drawing properties (kept in its
// layer), subviews, layout, hit testing and touches. Views live in shared_ptr; a view owns
// its subviews, and its superview is a plain back pointer.
class View : public Responder {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // Geometry. The frame is in the superview's coordinates; the bounds are the view's own
    // coordinates; the transform applies about the centre.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& t);

    // Drawing properties, kept in the layer.
    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPointer() const { return layer_; }
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double a) { layer_->setOpacity(a); }
    bool isHidden() const { return layer_->isHidden(); }
    virtual void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(std::optional<Color> color) { layer_->setBackgroundColor(color); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Inherited from the superview when not set; the platform's blue at the root.
    virtual Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    bool hasOwnTintColor() const { return tintColor_.has_value(); }
    TintAdjustmentMode tintAdjustmentMode() const { return tintAdjustmentMode_; }
    void setTintAdjustmentMode(TintAdjustmentMode mode) { tintAdjustmentMode_ = mode; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(int tag);

    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // The tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    Window* window() const;
    // Adding a view that has a superview moves it; adding a subview again brings it to
    // the front.
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(size_t index1, size_t index2);
    virtual void removeFromSuperview();
    bool isDescendantOf(const View* view) const;
    std::shared_ptr<View> sharedFromThis() { return std::static_pointer_cast<View>(shared_from_this()); }

    // Told around changes of the tree, as the platform tells them.
    virtual void willMoveToSuperview(View* newSuperview) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window* newWindow) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(View* subview) { }
    virtual void willRemoveSubview(View* subview) { }
    // Sent by the interface factory to every view it builds from an interface file.
    virtual void awakeFromNib() { }

    // Layout. A change of size resizes the subviews by their autoresizing masks at once
    // and marks the view for layout; the layout pass (on the main loop, or layoutIfNeeded)
    // calls layoutSubviews on every marked view, from the top down.
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() { }
    virtual Size sizeThatFits(Size size) const { return bounds_.size; }
    void sizeToFit();
    void setNeedsDisplay() { needsDisplay_ = true; }
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }
    // What the view draws of its own, in its bounds' coordinates: above its background and
    // below its sublayers and subviews. The renderer calls it with a context over the
    // picture it makes (also the current context while it runs).
    virtual void drawRect(GraphicsContext& context, const Rect& rect) { }

    // Hit testing: the deepest visible, interactive view under the point (in this view's
    // coordinates), later subviews first. Hidden views, views nearly transparent
    // (alpha below 0.01) and views that take no interaction are skipped with their
    // subviews; so are points outside the view, even over a subview that sticks out.
    virtual View* hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;

    // Conversion between the coordinates of views, through their transforms; a null view
    // means the window's coordinates. Views in different windows convert through the
    // screen.
    Point convertPoint(Point point, const View* toView) const;
    Point convertPointFrom(Point point, const View* fromView) const;
    Rect convertRect(const Rect& rect, const View* toView) const;
    Rect convertRectFrom(const Rect& rect, const View* fromView) const;

    // Gesture recognisers see the touches of this view and of its subviews.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recogniser of this view begins.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    // Whether this view's own touch handling takes precedence over a recogniser of one of
    // its superviews (a button over a view with a tap recogniser).
    virtual bool takesPrecedenceOver(const GestureRecognizer& recognizer) const { return false; }

    // Responder chain: a controller's root view leads to the controller, other views to
    // their superview.
    Responder* nextResponder() const override;
    // Resigns the first responder when it is this view or inside it.
    bool endEditing(bool force);

    // The controller whose root view this is.
    ViewController* viewController() const { return controller_; }

    // For tests and the tree print: the text the view shows (a label's text, a button's
    // title), the class name, and the properties worth printing.
    virtual std::string visibleText() const { return {}; }
    virtual std::string className() const;
    virtual void describe(std::vector<std::string>& properties) const;

    // Block animations: the changes made by the block apply at once; the completion runs
    // with true after delay + duration on the main run loop's clock (never for a
    // repeating animation).
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, const Animations& animations, Completion completion = {});
    static void animate(double duration, double delay, AnimationOptions options, const Animations& animations,
        Completion completion = {});
    static void animateWithSpring(double duration, double delay, double damping, double velocity,
        AnimationOptions options, const Animations& animations, Completion completion = {});
    static void transition(View& view, double duration, AnimationOptions options, const Animations& animations,
        Completion completion = {});
    static void performWithoutAnimation(const Animations& animations);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // The latest animations started (at least the last 512), oldest first, for tests.
    static const std::vector<AnimationRecord>& recordedAnimations();
    static void clearRecordedAnimations();

protected:
    Window* responderWindow() const override { return window(); }
    // Holds `view` in `slot` in place of the view held there before, which leaves this view
    // when it is still one of its subviews. The caller places the new view.
    void replaceHeldView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);

private:
    friend class ViewController;
    friend class Window;
    void construct(const Rect& frame);
    void resizeSubviews(Size oldSize);
    void detachFromSuperview();
    void notifyWillMoveToWindow(Window* newWindow);
    void notifyDidMoveToWindow();
    // The affine map from this view's coordinates to its superview's (or, for a window,
    // to the screen's).
    AffineTransform toSuperview() const;
    AffineTransform toWindow() const;
    void runLayoutPass();

    std::shared_ptr<Layer> layer_;
    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* controller_ = nullptr;
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    TintAdjustmentMode tintAdjustmentMode_ = TintAdjustmentMode::Automatic;
    AutoresizingMask autoresizingMask_ = Autoresizing::None;
    std::string accessibilityIdentifier_;
    std::string accessibilityLabel_;
    int tag_ = 0;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
    bool needsDisplay_ = true;

protected:
    bool isWindow_ = false;
};

} // namespace ui
