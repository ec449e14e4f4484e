#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace ui {

class PanGestureRecognizer;
class RefreshControl;

enum class ScrollViewKeyboardDismissMode { None, OnDrag, Interactive };
// Whether the bars over the view add to its content insets.
enum class ScrollViewContentInsetAdjustment { Automatic, Never };

// A view whose bounds origin is the content offset: its subviews are the content, moved
// by scrolling. A finger dragging over it scrolls it (through its pan recogniser), with a
// rubber band past the edges when it bounces; when the finger lifts the scroll comes to
// rest at once at its target (the end of the throw, the nearest page when paging, back
// inside the content when pulled past an edge), and the delegate hears the same sequence
// of calls as on the platform. Animated scrolls also end at once; their
// didEndScrollingAnimation follows after 0.3 s on the main loop's clock.
class ScrollView : public View {
public:
    static constexpr double scrollAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets insets);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(EdgeInsets insets) { indicatorInsets_ = insets; }
    // The offsets the content rests between: the insets let it move past its own edges.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least that brings the rectangle (content coordinates) into view.
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool on);
    ScrollViewKeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(ScrollViewKeyboardDismissMode mode) { keyboardDismissMode_ = mode; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    ScrollViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_.set(delegate); }

    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

    // The pull-to-refresh control at the top of the content (also set by adding one as a
    // subview).
    RefreshControl* refreshControl() const { return refreshControl_.get(); }
    void setRefreshControl(std::shared_ptr<RefreshControl> control);

    // What a tap on the status bar does: back to the top, when allowed.
    void scrollToTop();

    ScrollViewContentInsetAdjustment contentInsetAdjustmentBehavior() const { return insetAdjustment_; }
    void setContentInsetAdjustmentBehavior(ScrollViewContentInsetAdjustment b) { insetAdjustment_ = b; }

    // The automatic insets for bars (see ViewController::automaticallyAdjustsScrollViewInsets).
    void layoutSubviews() override;
    void setBounds(const Rect& bounds) override;
    void didAddSubview(View* subview) override;
    void willRemoveSubview(View* subview) override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    // Told after every change of the content offset, before the delegate.
    virtual void contentOffsetDidChange() {}
    // The pan recogniser's action; subclasses may take some drags for themselves.
    virtual void handlePan(PanGestureRecognizer& pan);
    // Where a scroll whose finger lifted at the offset with the velocity comes to rest.
    Point restingOffset(Point offset, Point velocity) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

private:
    friend class RefreshControl;
    void construct();
    void endDrag(Point velocity);
    void adjustInsetsForBars();

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    ScrollViewContentInsetAdjustment insetAdjustment_ = ScrollViewContentInsetAdjustment::Automatic;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    bool directionalLock_ = false;
    bool scrollsToTop_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    ScrollViewKeyboardDismissMode keyboardDismissMode_ = ScrollViewKeyboardDismissMode::None;
    double decelerationRate_ = 0.998;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    Point dragStart_;
    DelegateRef<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<RefreshControl> refreshControl_;
    uint64_t animationEnd_ = 0;
    double barInsetTop_ = 0; // the parts of contentInset_ that the bars over the view added
    double barInsetBottom_ = 0;
};

} // namespace ui
