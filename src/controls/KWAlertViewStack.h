#pragma once

#include <memory>
#include <vector>

class KWAlertView;

// The alerts that are open, oldest first. Only the newest is on screen; when it closes,
// the one before it shows again. One instance for the process; main thread only.
class KWAlertViewStack {
public:
    static KWAlertViewStack& sharedInstance();

    // Shows the alert and hides the others; an alert already on the stack changes nothing.
    void push(const std::shared_ptr<KWAlertView>& alertView);
    // Hides the alert and takes it off; the newest remaining one shows again.
    void pop(const std::shared_ptr<KWAlertView>& alertView);
    const std::vector<std::shared_ptr<KWAlertView>>& alertViews() const { return alertViews_; }
    bool contains(const KWAlertView* alertView) const;

private:
    KWAlertViewStack() = default;
    std::vector<std::shared_ptr<KWAlertView>> alertViews_;
};
