#pragma once

#include "platform/ui/AlertWindowView.h"
#include "platform/ui/DelegateRef.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;
class Label;

// Every operation is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) { }
    virtual void willDismissWithButtonIndex(ActionSheet& sheet, int buttonIndex) { }
    virtual void didDismissWithButtonIndex(ActionSheet& sheet, int buttonIndex) { }
};

// A sheet of buttons from the bottom of the screen, in a window of its own at alert level:
// a first group with the title, the message and the buttons (destructive ones in red),
// and a group of its own for the cancel button. A tap on a button runs its handler, then
// tells the delegate and the completion block its index (in the order added); a tap on
// the dimmed screen counts as the cancel button when there is one.
class ActionSheet : public AlertWindowView {
public:
    enum class ButtonStyle { Default, Destructive, Cancel };

    explicit ActionSheet(std::string title = {}, std::string message = {});
    ~ActionSheet() override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    int addButton(
        const std::string& title, ButtonStyle style = ButtonStyle::Default, std::function<void()> handler = {});
    int numberOfButtons() const { return static_cast<int>(entries_.size()); }
    std::string buttonTitle(int index) const;
    ButtonStyle buttonStyle(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const;
    int destructiveButtonIndex() const;

    ActionSheetDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(ActionSheetDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<ActionSheetDelegate>& delegate) { delegate_.set(delegate); }

    // Over the screen of the view (the sheet takes the whole screen's width).
    void showInView(View& view);
    void show();

    void layoutSubviews() override;

private:
    struct Entry {
        std::string title;
        ButtonStyle style;
        std::function<void()> handler;
    };
    void build();
    void buttonTapped(int index);
    void willDismiss(int buttonIndex) override;
    void didDismiss(int buttonIndex) override;

    std::string title_;
    std::string message_;
    std::vector<Entry> entries_;
    DelegateRef<ActionSheetDelegate> delegate_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

} // namespace ui
