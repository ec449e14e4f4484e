/*
 * Runs the on-screen keyboard as one shared state: the editing view, the frame, the window and one
 * pending did-notification. Text inputs report the start and end of editing; a start leads to
 * show, and an end leads to hide, either at once or when the last hand-over closes. Both update
 * the state, post the will-notification and then schedule the did-notification on the main run
 * loop, replacing one that is still waiting.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

nlohmann::json rectJson(const Rect& r) { return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}}; }

} // namespace

Keyboard& Keyboard::shared()
{
    // Never destroyed, so the delayed notifications can hold a plain pointer to it.
    static Keyboard* keyboard = new Keyboard();
    return *keyboard;
}

View* Keyboard::inputOwner() const { return visible_ ? owner_.lock().get() : nullptr; }

// A notched phone gives 216 + 34 = 250 in portrait and 162 + 21 = 183 in landscape. A pad returns
// its own heights without the bottom inset.
double Keyboard::standardHeight()
{
    Screen& s = Screen::main();
    bool landscape = s.bounds().width() > s.bounds().height();
    double bottom = s.hasNotch() ? (landscape ? 21 : 34) : 0;
    if (s.isPad())
        return landscape ? 352 : 264;
    return (landscape ? 162 : 216) + bottom;
}

// Tolerates incomplete user info: a missing or non-object entry gives an empty rectangle, and a
// missing or non-numeric member counts as 0.
Rect Keyboard::frameFromUserInfo(const nlohmann::json& info, const char* key)
{
    if (!info.is_object() || !info.contains(key) || !info[key].is_object())
        return {};
    const auto& r = info[key];
    auto num = [&](const char* k) { return r.contains(k) && r[k].is_number() ? r[k].get<double>() : 0.0; };
    return Rect(num("x"), num("y"), num("width"), num("height"));
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end)
{
    nlohmann::json info = {{frameBeginKey, rectJson(begin)}, {frameEndKey, rectJson(end)},
        {animationDurationKey, animationDuration}, {animationCurveKey, animationCurve}};
    foundation::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

void Keyboard::inputDidBeginEditing(View& owner, TextInput& input)
{
    assertMainThread();
    // A new input taking over cancels the hide that the previous one left waiting.
    pendingHide_ = false;
    show(owner, input);
}

void Keyboard::inputDidEndEditing(View& owner)
{
    assertMainThread();
    // An end from a view that is no longer the owner is ignored, so a late report can't take the
    // keyboard from its successor.
    if (ownerIdentity_ != &owner)
        return;
    if (handOver_ > 0) {
        pendingHide_ = true;
        return;
    }
    hide();
}

void Keyboard::endHandOver()
{
    if (handOver_ > 0)
        --handOver_;
    // Hand-overs can nest. Only the outermost end acts on a waiting hide, and by then a new input
    // has normally cleared it.
    if (handOver_ == 0 && pendingHide_) {
        pendingHide_ = false;
        hide();
    }
}

void Keyboard::show(View& owner, TextInput& input)
{
    Rect screen = Screen::main().bounds();
    std::shared_ptr<View> inputView = input.inputView();
    std::shared_ptr<View> accessory = input.inputAccessoryView();
    if (!inputView) {
        if (!standardView_)
            standardView_ = std::make_shared<KeyboardView>();
        inputView = standardView_;
    }
    if (auto kv = std::dynamic_pointer_cast<KeyboardView>(inputView))
        kv->setTraits(input.traits());
    // A custom input view without a height of its own gets the standard height.
    double inputHeight = inputView == standardView_ || inputView->frame().height() <= 0 ? standardHeight()
                                                                                          : inputView->frame().height();
    double accessoryHeight = accessory ? accessory->frame().height() : 0;
    double height = inputHeight + accessoryHeight;
    Rect end(screen.x(), screen.maxY() - height, screen.width(), height);
    // On an 812-point-high screen, a 250-point keyboard with a 44-point accessory is 294 high and
    // ends at y 518. It starts at y 812, just below the screen, or from its current frame when
    // already up.
    Rect begin = visible_ ? frame_ : Rect(screen.x(), screen.maxY(), screen.width(), height);

    if (!window_) {
        window_ = std::make_shared<Window>(end);
        window_->setWindowLevel(windowLevel);
        window_->setAccessibilityIdentifier("Keyboard");
    }
    window_->setFrame(end);
    // Views left from the previous input are removed only if they are still in this window, since
    // they may have been moved to another parent since.
    if (auto old = hostedInput_.lock(); old && old != inputView && old->superview() == window_.get())
        old->removeFromSuperview();
    if (auto old = hostedAccessory_.lock(); old && old != accessory && old->superview() == window_.get())
        old->removeFromSuperview();
    if (accessory) {
        accessory->setFrame(Rect(0, 0, screen.width(), accessoryHeight));
        window_->addSubview(accessory);
    }
    inputView->setFrame(Rect(0, accessoryHeight, screen.width(), inputHeight));
    window_->addSubview(inputView);
    hostedInput_ = inputView;
    hostedAccessory_ = accessory;

    // The owner must be held by a shared pointer. Only a weak reference is kept, so the keyboard
    // doesn't prolong the view's life.
    owner_ = std::static_pointer_cast<View>(owner.shared_from_this());
    ownerIdentity_ = &owner;
    // Frame and visibility are updated before the post, so observers that query the keyboard see
    // the new state.
    frame_ = end;
    visible_ = true;
    post(willShowNotification, begin, end);
    window_->setHidden(false);
    auto& loop = foundation::RunLoop::main();
    // At most one did-notification waits at a time: showing again within 0.25 seconds of a hide
    // drops the did-hide.
    if (pendingNotice_)
        loop.cancel(pendingNotice_);
    pendingNotice_ = loop.postAfter(animationDuration, [this, begin, end] {
        pendingNotice_ = 0;
        post(didShowNotification, begin, end);
    });
}

void Keyboard::hide()
{
    if (!visible_)
        return;
    // The frame is copied for the notices and the end lies one keyboard height lower: y 518 with
    // height 294 ends at y 812.
    Rect begin = frame_;
    Rect end = begin.offsetBy(0, begin.height());
    visible_ = false;
    owner_.reset();
    ownerIdentity_ = nullptr;
    post(willHideNotification, begin, end);
    if (window_) {
        window_->setHidden(true);
        // Iterates over a copy because each removal changes the window's own list. Detaching lets
        // the application's input and accessory views be used elsewhere.
        for (auto& v : std::vector<std::shared_ptr<View>>(window_->subviews()))
            v->removeFromSuperview();
        window_.reset();
    }
    auto& loop = foundation::RunLoop::main();
    if (pendingNotice_)
        loop.cancel(pendingNotice_);
    pendingNotice_ = loop.postAfter(animationDuration, [this, begin, end] {
        pendingNotice_ = 0;
        post(didHideNotification, begin, end);
    });
}

void Keyboard::reset()
{
    // Without this cancel, a did-notification scheduled earlier would still arrive after the
    // reset.
    if (pendingNotice_)
        foundation::RunLoop::main().cancel(pendingNotice_);
    pendingNotice_ = 0;
    visible_ = false;
    owner_.reset();
    ownerIdentity_ = nullptr;
    if (window_) {
        window_->setHidden(true);
        for (auto& v : std::vector<std::shared_ptr<View>>(window_->subviews()))
            v->removeFromSuperview();
    }
    window_.reset();
    // Unlike hide, this also drops the cached standard keyboard, so the next show builds a fresh
    // one.
    standardView_.reset();
    handOver_ = 0;
    pendingHide_ = false;
}

} // namespace ui
