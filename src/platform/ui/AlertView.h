#pragma once

#include "platform/ui/AlertWindowView.h"
#include "platform/ui/DelegateRef.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;

// The plain style, or one text field under the message.
enum class AlertViewStyle { Default, PlainTextInput };

// Every operation is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alert, int buttonIndex) { }
    virtual void willDismissWithButtonIndex(AlertView& alert, int buttonIndex) { }
    virtual void didDismissWithButtonIndex(AlertView& alert, int buttonIndex) { }
    // Asked when the alert shows and after each change of its text field.
    virtual bool shouldEnableFirstOtherButton(AlertView& alert) { return true; }
};

// The system alert: a title, a message and buttons in a box over a dimmed screen, shown
// in a window of its own at alert level. The cancel button has index 0 when there is one,
// the other buttons follow in the order given. A tap on a button tells the delegate
// (clicked, will dismiss, did dismiss), then the completion block, with its index.
// While shown, the application keeps the alert.
class AlertView : public AlertWindowView {
public:
    static constexpr double boxWidth = 270;

    AlertView(std::string title, std::string message, AlertViewDelegate* delegate = nullptr,
        std::optional<std::string> cancelButtonTitle = std::nullopt, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    int addButton(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    // Empty for an index outside the buttons.
    std::string buttonTitle(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    int firstOtherButtonIndex() const;

    AlertViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(AlertViewDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<AlertViewDelegate>& delegate) { delegate_.set(delegate); }

    // The message's look and a button's title colour, in place of the standard ones.
    void setMessageFont(const Font& font) { messageFont_ = font; }
    void setMessageColor(Color color) { messageColor_ = color; }
    void setButtonTitleColor(int index, Color color) { buttonTitleColors_[index] = color; }
    const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void show();

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text field of the text-input style (index 0); none otherwise.
    const std::shared_ptr<TextField>& textFieldAtIndex(int index) const;
    // The button of that index once shown; none before or outside the buttons.
    std::shared_ptr<Button> button(int index) const;

    void layoutSubviews() override;

private:
    void build();
    void buttonTapped(int index);
    void updateFirstOtherButton();
    void willDismiss(int buttonIndex) override;
    void didDismiss(int buttonIndex) override;

    std::string title_;
    std::string message_;
    std::vector<std::string> buttonTitles_;
    int cancelIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::shared_ptr<TextField> textField_;
    DelegateRef<AlertViewDelegate> delegate_;
    std::optional<Font> messageFont_;
    std::optional<Color> messageColor_;
    std::map<int, Color> buttonTitleColors_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

} // namespace ui
