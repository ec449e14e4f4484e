#pragma once

#include "platform/ui/Geometry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class TextInput;
class View;
class Window;

// The on-screen keyboard. It comes up when a text input begins editing and goes down when
// editing ends, unless another text input takes over; it shows the input's own input view
// (or a standard keyboard) with the input's accessory view above it, in a window of its
// own at the bottom of the screen, above every other window. It tells the application
// through notifications (no sender) whose user info carries the begin and end frames in
// screen coordinates, the animation duration and the animation curve; the did-show and
// did-hide notifications follow the will-notifications after the animation's duration on
// the main loop's clock.
class Keyboard {
public:
    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "KeyboardDidHideNotification";
    // User-info keys: frames as {"x", "y", "width", "height"}, seconds, the curve's raw value.
    static constexpr const char* frameBeginKey = "frameBegin";
    static constexpr const char* frameEndKey = "frameEnd";
    static constexpr const char* animationDurationKey = "animationDuration";
    static constexpr const char* animationCurveKey = "animationCurve";
    static constexpr double animationDuration = 0.25;
    static constexpr int animationCurve = 7;
    static constexpr double windowLevel = 10000000;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // Where the keyboard is (screen coordinates); empty while it is down.
    Rect frame() const { return visible_ ? frame_ : Rect(); }
    // The view that is editing, while the keyboard is up.
    View* inputOwner() const;
    // The keyboard's window, while it is up.
    Window* window() const { return window_.get(); }
    // The height of the standard keyboard on the current screen and orientation.
    static double standardHeight();

    static Rect frameFromUserInfo(const nlohmann::json& userInfo, const char* key);

    // Sent by the text inputs.
    void inputDidBeginEditing(View& owner, TextInput& input);
    void inputDidEndEditing(View& owner);
    // Around a text input taking the first responder from another, so that the keyboard
    // stays up between the two.
    void beginHandOver() { ++handOver_; }
    void endHandOver();

    // Down at once, without notifications (tests).
    void reset();

private:
    Keyboard() = default;
    void show(View& owner, TextInput& input);
    void hide();
    void post(const char* name, const Rect& begin, const Rect& end);

    bool visible_ = false;
    Rect frame_;
    std::weak_ptr<View> owner_;
    const View* ownerIdentity_ = nullptr; // compared only, so an owner going away can still be told apart
    std::shared_ptr<Window> window_;
    std::shared_ptr<View> standardView_;
    std::weak_ptr<View> hostedInput_;
    std::weak_ptr<View> hostedAccessory_;
    int handOver_ = 0;
    bool pendingHide_ = false;
    uint64_t pendingNotice_ = 0;
};

} // namespace ui
