/*
 * Moves first-responder status within a window and passes touches up the responder chain. The
 * window's pointer is the single record of who is first, so responders keep no flag. Touches
 * travel until an override stops forwarding them or no next responder remains.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

namespace ui {

bool Responder::becomeFirstResponder()
{
    assertMainThread();
    Window* window = responderWindow();
    if (!window || !canBecomeFirstResponder())
        return false;
    Responder* current = window->firstResponder();
    if (current == this)
        return true;
    // The current holder must give way first; its refusal leaves everything unchanged.
    if (current && !current->resignFirstResponder())
        return false;
    // Set before the notice, so isFirstResponder already answers true inside it.
    window->setFirstResponder(this);
    firstResponderDidChange(true);
    return true;
}

bool Responder::resignFirstResponder()
{
    Window* window = responderWindow();
    // Not being first counts as success.
    if (!window || window->firstResponder() != this)
        return true;
    if (!canResignFirstResponder())
        return false;
    window->setFirstResponder(nullptr);
    firstResponderDidChange(false);
    return true;
}

bool Responder::isFirstResponder() const
{
    Window* window = responderWindow();
    return window && window->firstResponder() == this;
}

void Responder::touchesBegan(const TouchList& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchList& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchList& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchList& touches, const Event& event)
{
    if (Responder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

} // namespace ui
