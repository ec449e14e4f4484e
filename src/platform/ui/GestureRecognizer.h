#pragma once

#include "platform/ui/DelegateRef.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Every operation is optional; the defaults are the platform's answers.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other)
    {
        return false;
    }
};

// Turns the touches of a view (and of its subviews) into a gesture. Discrete gestures
// (tap, swipe) go from possible to ended once; continuous ones (long press, pan, pinch)
// go through began and changed to ended. The actions run on began, changed, ended and
// cancelled. When a recogniser starts, the others on the same touches stop unless one of
// them is allowed to recognise at the same time, and the view's own touches are
// cancelled (unless cancelsTouchesInView is off).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;
    virtual ~GestureRecognizer();

    void addTarget(Action action) { actions_.push_back(std::move(action)); }
    // The target is not owned; a target that lives in a shared_ptr and has gone is skipped.
    template <class T> void addTarget(T* target, void (T::*method)(GestureRecognizer&))
    {
        DelegateRef<T> ref(target);
        addTarget([ref, method](GestureRecognizer& g) {
            if (auto t = ref.lock())
                (t.get()->*method)(g);
        });
    }
    template <class T> void addTarget(T* target, void (T::*method)())
    {
        DelegateRef<T> ref(target);
        addTarget([ref, method](GestureRecognizer&) {
            if (auto t = ref.lock())
                (t.get()->*method)();
        });
    }
    void removeAllTargets() { actions_.clear(); }

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    GestureRecognizerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& delegate) { delegate_.set(delegate); }

    // The centroid of the current touches (or where the last one lifted).
    Point locationIn(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouch(size_t index, const View* view) const;

    // True for a one-finger single tap: a control under it keeps its own tap.
    virtual bool isSingleTap() const { return false; }
    // Whether another recogniser that starts on the same touches stops this one.
    virtual bool canBePreventedBy(const GestureRecognizer& other) const { return true; }

protected:
    virtual void touchesBegan(const TouchList& touches, const Event& event) { }
    virtual void touchesMoved(const TouchList& touches, const Event& event) { }
    virtual void touchesEnded(const TouchList& touches, const Event& event) { }
    virtual void touchesCancelled(const TouchList& touches, const Event& event);
    // Back to the possible state, between gestures.
    virtual void reset() { }
    void setState(GestureState state);
    bool isActive() const { return state_ == GestureState::Began || state_ == GestureState::Changed; }
    const TouchList& touches() const { return touches_; }
    Point lastLocationInWindow() const { return lastLocation_; }
    // The window of the touches, for converting window points.
    std::shared_ptr<Window> touchWindow() const { return touchWindow_.lock(); }
    // Runs `fire` on the main run loop after the delay, unless cancelled first or the
    // recogniser is gone by then; a new timer replaces a pending one.
    void startTimer(double seconds, std::function<void()> fire);
    void cancelTimer();

private:
    friend class View;
    friend class Window;
    void resetToPossible();
    void sendActions();

    std::vector<Action> actions_;
    GestureState state_ = GestureState::Possible;
    View* view_ = nullptr;
    DelegateRef<GestureRecognizerDelegate> delegate_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    TouchList touches_;
    Point lastLocation_;
    std::weak_ptr<Window> touchWindow_;
    Window* sequenceWindow_ = nullptr; // set while a touch sequence of that window includes this recogniser
    uint64_t timer_ = 0;
};

} // namespace ui
