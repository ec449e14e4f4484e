#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

class ScrollView;

// Every operation is optional; each is named by its selector without the leading sender
// keyword (scrollViewDidScroll: is didScroll, scrollViewDidEndDragging:willDecelerate: is
// didEndDragging).
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset, by the user or the program.
    virtual void didScroll(ScrollView& scrollView) {}
    virtual void willBeginDragging(ScrollView& scrollView) {}
    // The finger lifts: the velocity in points per second, and the offset the scroll will
    // come to rest at, which the delegate may change.
    virtual void willEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
    virtual void didEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void willBeginDecelerating(ScrollView& scrollView) {}
    virtual void didEndDecelerating(ScrollView& scrollView) {}
    // After an animated setContentOffset or scrollRectToVisible, once its time has passed.
    virtual void didEndScrollingAnimation(ScrollView& scrollView) {}
    virtual bool shouldScrollToTop(ScrollView& scrollView) { return true; }
    virtual void didScrollToTop(ScrollView& scrollView) {}
};

} // namespace ui
