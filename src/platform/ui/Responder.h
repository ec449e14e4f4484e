#pragma once

#include <memory>
#include <vector>

namespace ui {

class Event;
class Touch;
class Window;

using TouchList = std::vector<std::shared_ptr<Touch>>;

// Base of everything that takes part in event handling: views, windows, view controllers
// and the application. Touches not handled by a responder go to its next responder.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    // One first responder per window: the responder that takes typed text.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);

protected:
    // The window whose first responder this would be; none while not on screen.
    virtual Window* responderWindow() const { return nullptr; }
    // Told after the first-responder status was gained or lost.
    virtual void firstResponderDidChange(bool isFirst) {}
    friend class Window;
};

} // namespace ui
