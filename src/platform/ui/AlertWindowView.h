#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {

class Window;

// A view of buttons shown over the screen in a window of its own at alert level, which the
// application keeps while it shows: the alert and the action sheet. Dismissing (in code, or
// by a tap on a button) tells the delegate it will and did dismiss, then the completion
// block, with the button's index; in code the delegate hears of no click.
class AlertWindowView : public View {
public:
    using Completion = std::function<void(int buttonIndex)>;

    void setCompletion(Completion completion) { completion_ = std::move(completion); }
    void dismiss(int buttonIndex, bool animated);
    bool isVisible() const { return visible_; }

protected:
    // A window at alert level over the screen, dimmed by `dim` (which fills it).
    static std::shared_ptr<Window> makeDimmedWindow(const std::shared_ptr<View>& dim);
    // Puts this view in the window, placed already, and shows it.
    void present(const std::shared_ptr<Window>& window);

    virtual void willDismiss(int buttonIndex) = 0;
    virtual void didDismiss(int buttonIndex) = 0;

private:
    Completion completion_;
    std::weak_ptr<Window> window_;
    bool visible_ = false;
};

} // namespace ui
