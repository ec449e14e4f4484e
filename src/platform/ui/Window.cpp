/*
 * Shows a tree of views under a root view controller and routes touches into it. sendEvent
 * hit-tests new touches, offers every delivered phase to gesture recognizers first and to views
 * second, and then closes the sequence if no touch is left. The state shared by these steps is
 * sequence_, which lives from the first touch down to the last one lifted and holds the touches
 * and the recognizers that follow them. Showing, hiding and changing the root wrap the visible
 * change in begin and end appearance calls on the controllers.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdio>

namespace ui {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame)
{
    assertMainThread();
    isWindow_ = true;
    // The base version is called so that only the flag changes: Window::setHidden would also run
    // appearance calls and order stamping. A new window therefore stays hidden until it is shown.
    View::setHidden(true);
    orderStamp_ = Application::shared().nextOrderStamp();
    Application::shared().registerWindow(this);
}

Window::~Window()
{
    // Recognizers are shared with their views and may outlive the window, so their plain pointers
    // back to it are cleared.
    if (sequence_)
        for (auto& r : sequence_->recognizers)
            r->sequenceWindow_ = nullptr;
    Application::shared().unregisterWindow(this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow_ == this; }

void Window::makeKeyWindow()
{
    assertMainThread();
    Application::shared().setKeyWindow(this);
}

void Window::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
}

void Window::rootAppearance(bool appearing, bool begin)
{
    if (!root_)
        return;
    for (ViewController* vc : root_->shownControllers()) {
        if (begin)
            vc->beginAppearanceTransition(appearing, false);
        else
            vc->endAppearanceTransition();
    }
}

void Window::setHidden(bool hidden)
{
    assertMainThread();
    if (hidden == isHidden())
        return;
    // Appearance callbacks may release the last outside reference to the window; this one keeps it
    // alive until the method returns. It is null, and does nothing, when no shared pointer owns
    // the window.
    auto keep = weak_from_this().lock();
    if (!hidden) {
        // Each showing takes a fresh stamp, so a window hidden and shown again is ordered by its
        // latest showing, not by its creation.
        orderStamp_ = Application::shared().nextOrderStamp();
        rootAppearance(true, true);
        View::setHidden(false);
        rootAppearance(true, false);
        setNeedsLayout();
        return;
    }
    rootAppearance(false, true);
    View::setHidden(true);
    // Key status is given up after the window is hidden but before the controllers are told that
    // the disappearance has ended.
    if (isKeyWindow())
        Application::shared().keyWindowDidHide(this);
    rootAppearance(false, false);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    assertMainThread();
    if (controller == root_)
        return;
    bool visible = !isHidden();
    // Keeps the outgoing controller alive until its end calls have run, even after root_ is
    // replaced.
    auto old = root_;
    if (old) {
        auto shown = old->shownControllers();
        if (visible)
            for (auto* vc : shown)
                vc->beginAppearanceTransition(false, false);
        // A shown controller's view may be unloaded or sit in another window. Checking
        // isViewLoaded first avoids loading a view just to remove it.
        for (auto* vc : shown)
            if (vc->isViewLoaded() && vc->view()->window() == this)
                vc->view()->removeFromSuperview();
        if (visible)
            for (auto* vc : shown)
                vc->endAppearanceTransition();
    }
    root_ = std::move(controller);
    if (!root_)
        return;
    auto view = root_->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleSize);
    if (visible)
        root_->beginAppearanceTransition(true, false);
    // Index 0 puts the root view beneath any subviews added directly to the window, so those stay
    // on top when the root changes.
    insertSubview(view, 0);
    if (visible)
        root_->endAppearanceTransition();
}

Screen& Window::screen() const { return Screen::main(); }

// The window's superview space is treated as the screen's, so this is the exact inverse of
// convertPointToScreen.
Point Window::convertPointFromScreen(Point point) const { return toSuperview().inverted().apply(point); }

Point Window::convertPointToScreen(Point point) const { return toSuperview().apply(point); }

Responder* Window::nextResponder() const { return &Application::shared(); }

void Window::describe(std::vector<std::string>& out) const
{
    std::string level;
    if (level_ == WindowLevelNormal)
        level = "normal";
    else if (level_ == WindowLevelAlert)
        level = "alert";
    else if (level_ == WindowLevelStatusBar)
        level = "statusBar";
    else {
        // A level that matches none of the named ones is printed as a number; %g drops trailing
        // zeros, so 2.50 is written as "2.5". Its output fits well within 32 characters.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", level_);
        level = buf;
    }
    out.push_back("level=" + level);
    if (isKeyWindow())
        out.push_back("key");
    View::describe(out);
}

void Window::sendEvent(const Event& event)
{
    assertMainThread();
    auto keep = weak_from_this().lock();
    // Indexed by the numeric value of TouchPhase, so each enumerator must stay below 5.
    TouchList phases[5];
    for (auto& t : event.allTouches())
        phases[static_cast<int>(t->phase())].push_back(t);
    // Every new touch is given its view and recognizers before any is delivered, so two fingers
    // landing together reach a recognizer in one call. Stationary touches are sorted but not
    // delivered, as the loop below leaves that phase out.
    for (auto& t : phases[static_cast<int>(TouchPhase::Began)])
        beginTouch(t, event);
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled})
        if (!phases[static_cast<int>(phase)].empty())
            deliver(phases[static_cast<int>(phase)], phase, event);
    endSequenceIfIdle();
}

void Window::beginTouch(const std::shared_ptr<Touch>& touch, const Event& event)
{
    if (!sequence_)
        sequence_ = std::make_unique<Sequence>();
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    touch->window_ = self;
    View* hit = hitTest(touch->locationInWindow(), &event);
    touch->view_ = hit ? std::static_pointer_cast<View>(hit->weak_from_this().lock()) : nullptr;
    // A touch that hits no view still joins the sequence, which therefore stays open until that
    // touch is lifted too.
    sequence_->touches.push_back(touch);
    if (!hit)
        return;
    // Walking from the hit view up through its superviews puts the innermost view's recognizers
    // first in the list, and delivery follows that order.
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled())
                continue;
            auto& list = sequence_->recognizers;
            // A second finger can meet a recognizer the first one already added: it gains the
            // touch without being listed twice. One that has finished takes no more touches until
            // the sequence ends and it is reset.
            bool inSequence = std::find(list.begin(), list.end(), r) != list.end();
            if (inSequence && r->state() != GestureState::Possible && !r->isActive())
                continue; // already done with this sequence
            if (r->isSingleTap()) {
                bool preempted = false;
                // Checks the views from the hit one up to, but not including, the recognizer's
                // own. With a control inside a view that has a single tap recognizer, the control
                // can claim the tap; a recognizer on the hit view itself is never preempted here.
                for (View* u = hit; u && u != v; u = u->superview())
                    if (u->takesPrecedenceOver(*r))
                        preempted = true;
                if (preempted)
                    continue;
            }
            if (auto d = r->delegate_.lock(); d && !d->gestureRecognizerShouldReceiveTouch(*r, *touch))
                continue;
            if (!inSequence)
                list.push_back(r);
            r->sequenceWindow_ = this;
            r->touchWindow_ = self;
            r->touches_.push_back(touch);
            r->lastLocation_ = touch->locationInWindow();
        }
    }
}

void Window::deliver(const TouchList& touches, TouchPhase phase, const Event& event)
{
    if (sequence_) {
        // A copy, because handlers can change the list during the loop, for example through
        // forgetRecognizer.
        auto recognizers = sequence_->recognizers;
        for (auto& r : recognizers) {
            // Tested again for each recognizer, since one that began earlier in this same loop may
            // have failed or cancelled this one.
            if (r->state() != GestureState::Possible && !r->isActive())
                continue;
            TouchList mine;
            for (auto& t : touches)
                if (std::find(r->touches_.begin(), r->touches_.end(), t) != r->touches_.end())
                    mine.push_back(t);
            if (mine.empty())
                continue;
            r->lastLocation_ = mine.back()->locationInWindow();
            switch (phase) {
            case TouchPhase::Began:
                r->touchesBegan(mine, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                r->touchesMoved(mine, event);
                break;
            case TouchPhase::Ended:
                r->touchesEnded(mine, event);
                break;
            case TouchPhase::Cancelled:
                r->touchesCancelled(mine, event);
                break;
            }
        }
    }
    // The views, grouped by the view each touch went down on.
    std::vector<std::pair<std::shared_ptr<View>, TouchList>> byView;
    for (auto& t : touches) {
        // Recognizers ran first, so one that has just claimed a touch keeps this phase from
        // reaching the view.
        if (t->cancelledForView_)
            continue;
        // A view that was never told of the touch going down gets none of its later phases, so
        // view handlers can rely on Began coming first.
        if (phase != TouchPhase::Began && !t->viewGotBegan_)
            continue;
        auto v = t->view();
        if (!v)
            continue;
        auto it = std::find_if(byView.begin(), byView.end(), [&](auto& e) { return e.first == v; });
        if (it == byView.end())
            byView.push_back({v, {t}});
        else
            it->second.push_back(t);
    }
    for (auto& [view, list] : byView) {
        switch (phase) {
        case TouchPhase::Began:
            for (auto& t : list)
                t->viewGotBegan_ = true;
            view->touchesBegan(list, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view->touchesMoved(list, event);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(list, event);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(list, event);
            break;
        }
    }
    // Lifted touches are removed only after delivery, so handlers for Ended and Cancelled still
    // find them in touches_. The sequence is tested again because handlers have run since.
    if ((phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) && sequence_) {
        for (auto& r : sequence_->recognizers)
            for (auto& t : touches) {
                auto& rt = r->touches_;
                if (std::find(rt.begin(), rt.end(), t) != rt.end()) {
                    r->lastLocation_ = t->locationInWindow();
                    rt.erase(std::remove(rt.begin(), rt.end(), t), rt.end());
                }
            }
        auto& st = sequence_->touches;
        for (auto& t : touches)
            st.erase(std::remove(st.begin(), st.end(), t), st.end());
    }
}

void Window::endSequenceIfIdle()
{
    if (!sequence_ || !sequence_->touches.empty())
        return;
    // Moving the sequence out first leaves sequence_ null while state changes call out, so
    // recognizerDidBegin and forgetRecognizer return early and cannot alter the list being walked.
    auto done = std::move(sequence_);
    for (auto& r : done->recognizers) {
        r->sequenceWindow_ = nullptr;
        // A recognizer still active with no touch left is cancelled first, so its observers hear
        // an end, and is then reset to Possible for the next sequence.
        if (r->isActive())
            r->setState(GestureState::Cancelled);
        if (r->state() != GestureState::Possible)
            r->resetToPossible();
        else
            r->touches_.clear();
    }
}

void Window::recognizerDidBegin(GestureRecognizer& recognizer)
{
    if (!sequence_)
        return;
    auto others = sequence_->recognizers;
    for (auto& other : others) {
        if (other.get() == &recognizer)
            continue;
        if (other->state() != GestureState::Possible && !other->isActive())
            continue;
        // Either delegate can allow both to go on: the beginning recognizer's is asked first, and
        // the other's only if that one did not agree.
        bool together = false;
        if (auto d = recognizer.delegate_.lock())
            together = d->gestureRecognizerShouldRecognizeSimultaneously(recognizer, *other);
        if (!together)
            if (auto d = other->delegate_.lock())
                together = d->gestureRecognizerShouldRecognizeSimultaneously(*other, recognizer);
        if (together || !other->canBePreventedBy(recognizer))
            continue;
        // A gesture already under way is cancelled, while one still waiting in Possible fails
        // without having begun.
        other->setState(other->isActive() ? GestureState::Cancelled : GestureState::Failed);
    }
    if (!recognizer.cancelsTouchesInView())
        return;
    double now = static_cast<double>(foundation::Clock::current().nowMicros()) / 1e6;
    for (auto& t : recognizer.touches_) {
        if (t->cancelledForView_)
            continue;
        // The flag is set before the view is called, so the touch cannot be cancelled twice or
        // delivered later. If the recognizer began during the Began phase, the view has not yet
        // heard of the touch and gets no call at all.
        t->cancelledForView_ = true;
        if (t->viewGotBegan_)
            if (auto v = t->view())
                v->touchesCancelled({t}, Event(now, {t}));
    }
}

void Window::forgetRecognizer(GestureRecognizer* recognizer)
{
    if (!sequence_)
        return;
    auto& list = sequence_->recognizers;
    // Only the list entry goes; a delivery in progress works on its own copy, which still holds
    // the recognizer.
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& r) { return r.get() == recognizer; }), list.end());
}

} // namespace ui
