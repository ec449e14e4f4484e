/*
 * Drives the state machine shared by the gestures. Subclasses report progress through setState,
 * which asks for permission to start, tells the window, runs the actions and, outside a touch
 * sequence, returns to the possible state. While sequenceWindow_ is set, setState leaves that
 * reset undone. Timers and actions may release the recogniser, so both paths hold a strong
 * reference while they run.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action)
{
    addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer()
{
    // The window holds this object by plain pointer during a sequence, so it has to be told before
    // the memory goes.
    cancelTimer();
    if (sequenceWindow_)
        sequenceWindow_->forgetRecognizer(this);
}

void GestureRecognizer::startTimer(double seconds, std::function<void()> fire)
{
    cancelTimer();
    std::weak_ptr<GestureRecognizer> self = weak_from_this();
    timer_ = foundation::RunLoop::main().postAfter(seconds, [self, fire = std::move(fire)] {
        auto me = std::static_pointer_cast<GestureRecognizer>(self.lock());
        if (!me)
            return;
        // Cleared before fire runs, so that fire can start a new timer without cancelling the one
        // that has just run.
        me->timer_ = 0;
        fire();
    });
}

void GestureRecognizer::cancelTimer()
{
    if (timer_) {
        foundation::RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
}

void GestureRecognizer::setEnabled(bool enabled)
{
    // Switching off mid-gesture ends it: an active gesture is cancelled and its actions run, while
    // one still waiting with touches fails silently.
    enabled_ = enabled;
    if (!enabled) {
        if (isActive())
            setState(GestureState::Cancelled);
        else if (state_ == GestureState::Possible && !touches_.empty())
            setState(GestureState::Failed);
    }
}

Point GestureRecognizer::locationIn(const View* view) const
{
    Point p = lastLocation_;
    // Touches at (10, 20) and (30, 40) give (20, 30). Without touches the last location stands.
    if (!touches_.empty()) {
        p = {};
        for (auto& t : touches_) {
            p.x += t->locationInWindow().x;
            p.y += t->locationInWindow().y;
        }
        p.x /= static_cast<double>(touches_.size());
        p.y /= static_cast<double>(touches_.size());
    }
    auto w = touchWindow_.lock();
    if (!view || !w)
        return p;
    return view->convertPointFrom(p, w.get());
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const
{
    if (index >= touches_.size())
        return {};
    return touches_[index]->locationIn(view);
}

void GestureRecognizer::touchesCancelled(const TouchList&, const Event&)
{
    if (isActive())
        setState(GestureState::Cancelled);
    else if (state_ == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::setState(GestureState state)
{
    // Only Changed may repeat, as each move of a continuous gesture reports it again.
    if (state == state_ && state != GestureState::Changed)
        return;
    auto self = weak_from_this().lock(); // actions may drop the last owner
    bool starting = state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (starting) {
        // The view is asked first and the delegate only if the view agrees. A refusal turns the
        // start into Failed, so no action runs.
        bool ok = true;
        if (view_ && !view_->gestureRecognizerShouldBegin(*this))
            ok = false;
        if (ok)
            if (auto d = delegate_.lock())
                ok = d->gestureRecognizerShouldBegin(*this);
        if (!ok)
            state = GestureState::Failed;
    }
    state_ = state;
    if (starting && state != GestureState::Failed && sequenceWindow_)
        sequenceWindow_->recognizerDidBegin(*this);
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended
        || state == GestureState::Cancelled)
        sendActions();
    // An action may already have moved the state on; comparing state_ again avoids resetting a
    // newer state.
    bool terminal = state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed;
    if (terminal && !sequenceWindow_ && state_ == state)
        resetToPossible();
}

void GestureRecognizer::resetToPossible()
{
    state_ = GestureState::Possible;
    touches_.clear();
    reset();
}

void GestureRecognizer::sendActions()
{
    // Iterates over a copy, since an action may add or remove targets.
    auto actions = actions_;
    for (auto& a : actions)
        a(*this);
}

} // namespace ui
