#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class GestureRecognizer;
class Label;
class Layer;
class ScrollView;
class View;
class Window;
} // namespace ui

// The client's modal alert: a title, an optional content view, an optional scrolling
// message and buttons in a box over a dimmed backdrop, in a window of its own above
// everything else. The default look is a white box with blue button titles; the update
// look (a new version of the application) a grey box under a red header with red buttons.
// Open alerts are kept on KWAlertViewStack: only the newest shows, and the one before it
// comes back when it closes. The completion hears whether the cancel button closed the
// alert and the index of the button (cancel 0, the others from 1 in the order given).
// Main thread only.
//
// Texts given as none (nullopt): no title (an empty title label of height 0), no message
// (no message area), the cancel title "alert.button.ok", no other button.
class KWAlertView : public ui::ViewController {
public:
    using Completion = std::function<void(bool cancelled, int64_t buttonIndex)>;
    using Text = std::optional<std::string>;
    using Texts = std::optional<std::vector<std::string>>;
    using ViewPtr = std::shared_ptr<ui::View>;

    // Default look.
    static constexpr double kAlertWidth = 270;
    static constexpr double kSpacing = 10;
    static constexpr double kButtonHeight = 44;
    static constexpr double kSeparatorHeight = 0.5;
    static constexpr double kMessageCapMargin = 50;
    // Update look.
    static constexpr double kUpdateAlertWidth = 300;
    static constexpr int kUpdateBadgeTag = 4002;
    static constexpr int kUpdateHeadingTag = 4003;
    static constexpr double kShowDuration = 0.3;
    static constexpr double kDismissDuration = 0.2;
    static constexpr double kKeyboardDuration = 0.35;

    ~KWAlertView() override;

    // --- Show operations: build, show and return the alert ---

    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(
        const Text& title, const Text& message, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(
        const Text& title, const Text& message, const Text& cancelTitle, Completion completion);
    // Turned a quarter for landscape: "left" or "right".
    static std::shared_ptr<KWAlertView> showAlertWithTitleIsTransform(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& isTransform, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(
        const Text& title, const Text& message, const Text& cancelTitle, const Text& otherTitle, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, const Text& isTransform, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, bool buttonsShouldStack, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Texts& otherTitles, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, const ViewPtr& contentView, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, bool buttonsShouldStack, const ViewPtr& contentView,
        Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Texts& otherTitles, const ViewPtr& contentView, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Texts& otherTitles, const Text& isTransform, Completion completion);
    // A literal rotation would otherwise be taken for the stack flag.
    static std::shared_ptr<KWAlertView> showAlertWithTitle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, const char* isTransform, Completion completion);

    // Update look, titled "alert.button.update" unless given.
    static std::shared_ptr<KWAlertView> showAlertWithTitleStyle(
        const Text& title, const Text& message, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitleStyle(
        const Text& title, const Text& message, const Text& cancelTitle, Completion completion);
    static std::shared_ptr<KWAlertView> showAlertWithTitleUpdateStyle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, const ViewPtr& contentView, Completion completion);

    // --- Initialisers: build the alert, not shown ---

    static std::shared_ptr<KWAlertView> initWithTitle(const Text& title, const Text& message, const Text& cancelTitle,
        const Texts& otherTitles, bool buttonsShouldStack, const Text& isTransform, const ViewPtr& contentView,
        Completion completion);
    static std::shared_ptr<KWAlertView> initWithTitle(const Text& title, const Text& message, const Text& cancelTitle,
        const Text& otherTitle, bool buttonsShouldStack, const Text& isTransform, const ViewPtr& contentView,
        Completion completion);
    static std::shared_ptr<KWAlertView> initWithTitleUpdateStyle(const Text& title, const Text& message,
        const Text& cancelTitle, const Texts& otherTitles, bool buttonsShouldStack, const Text& isTransform,
        const ViewPtr& contentView, Completion completion);
    static std::shared_ptr<KWAlertView> initWithTitleUpdateStyle(const Text& title, const Text& message,
        const Text& cancelTitle, const Text& otherTitle, bool buttonsShouldStack, const Text& isTransform,
        const ViewPtr& contentView, Completion completion);

    // --- Showing and closing ---

    // Onto the shared stack: the alert shows, the others hide.
    void show();
    // Closes without running the completion.
    void dismiss();
    // Closes, animated, as if the sender (a button of the alert, or the tap recogniser)
    // was pressed.
    void dismiss(const void* sender);
    void dismiss(const void* sender, bool animated);
    // Nothing for an index outside the buttons.
    void dismissWithClickedButtonIndex(int64_t index, bool animated);
    // Add a button in the default or the update look; the box is not sized again.
    int64_t addButtonWithTitle(const std::string& title);
    int64_t addButtonWithTitleStyle(const std::string& title);
    void setTapToDismissEnabled(bool enabled);
    // The length plus the number of ideographs U+4E01 to U+9FFE (a display width).
    static int64_t convertToInt(const std::string& text);

    // What the stack does to an alert.
    void showInternal();
    void hide();

    // --- Properties ---

    bool buttonsShouldStack() const { return buttonsShouldStack_; }
    void setButtonsShouldStack(bool stack) { buttonsShouldStack_ = stack; }
    const std::string& isTransform() const { return isTransform_; }
    void setIsTransform(std::string transform) { isTransform_ = std::move(transform); }
    const std::shared_ptr<ui::Window>& mainWindow() const { return mainWindow_; }
    void setMainWindow(std::shared_ptr<ui::Window> window) { mainWindow_ = std::move(window); }
    const std::shared_ptr<ui::Window>& alertWindow() const { return alertWindow_; }
    const ViewPtr& backgroundView() const { return backgroundView_; }
    const ViewPtr& alertView() const { return alertView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const ViewPtr& contentView() const { return contentView_; }
    const std::shared_ptr<ui::ScrollView>& messageScrollView() const { return messageScrollView_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& otherButton() const { return otherButton_; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    double buttonsY() const { return buttonsY_; }
    const std::shared_ptr<ui::Layer>& verticalLine() const { return verticalLine_; }
    const std::shared_ptr<ui::GestureRecognizer>& tap() const { return tap_; }
    void setTap(std::shared_ptr<ui::GestureRecognizer> tap) { tap_ = std::move(tap); }
    const Completion& completion() const { return completion_; }
    bool isVisible() const { return visible_; }

    // --- Platform ---

    bool prefersStatusBarHidden() const override;
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const { return true; }
    ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;

    // The size of the screen as the alert sees it: the bounds of the first subview of the
    // application's first window, else of the first window at the normal level.
    static ui::Rect referenceFrame();
    static std::shared_ptr<ui::Window> windowWithLevel(double level);

    // --- Customization (recolouring after the alert is built) ---

    void useDefaultIOS7Style();
    void setWindowTintColor(ui::Color color);
    void setBackgroundColor(ui::Color color);
    void setTitleColor(ui::Color color);
    void setTitleFont(const ui::Font& font);
    void setMessageColor(ui::Color color);
    void setMessageFont(const ui::Font& font);
    // Pressed-button colours: the button shows its colour while pressed.
    void setCancelButtonBackgroundColor(ui::Color color);
    std::optional<ui::Color> cancelButtonBackgroundColor() const { return cancelButtonColor_; }
    void setOtherButtonBackgroundColor(ui::Color color);
    std::optional<ui::Color> otherButtonBackgroundColor() const { return otherButtonColor_; }
    void setAllButtonsBackgroundColor(ui::Color color);
    std::optional<ui::Color> allButtonsBackgroundColor() const { return allButtonsColor_; }
    void setCustomBackgroundColorForButton(ui::Button* button);
    void setCancelButtonTextColor(ui::Color color);
    void setOtherButtonTextColor(ui::Color color);
    void setAllButtonsTextColor(ui::Color color);
    void setOtherButtonTextColor(ui::Color color, int32_t index);

    // Made by the initialisers only.
    struct Token {
        explicit Token() = default;
    };
    explicit KWAlertView(Token);

private:
    enum class Look { Default, Update };

    void build(Look look, const Text& title, const Text& message, const Text& cancelTitle, const Texts& otherTitles,
        bool buttonsShouldStack, const Text& isTransform, const ViewPtr& contentView, Completion completion);
    void resizeViews();
    std::shared_ptr<ui::Button> genericButton();
    void setBackgroundColorForButton(ui::Button* button) { }
    void clearBackgroundColorForButton(ui::Button* button);
    void showBackgroundView();
    void showAlertAnimation();
    void finishDismiss(const void* sender, bool animated);
    void releaseWindow();
    void keyboardWillShown(const foundation::Notification& notification);
    void keyboardWillHide(const foundation::Notification& notification);
    double alertWindowHeight() const;
    ui::Point centerWithFrame(const ui::Rect& frame) const { return { frame.midX(), frame.midY() }; }
    double statusBarOffset() const { return 0; }
    void addSeparator(const ui::Rect& frame);

    bool buttonsShouldStack_ = false;
    std::string isTransform_;
    std::shared_ptr<ui::Window> mainWindow_;
    std::shared_ptr<ui::Window> alertWindow_;
    ViewPtr backgroundView_;
    ViewPtr alertView_;
    std::shared_ptr<ui::Label> titleLabel_;
    ViewPtr contentView_;
    std::shared_ptr<ui::ScrollView> messageScrollView_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> otherButton_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    double buttonsY_ = 0;
    std::shared_ptr<ui::Layer> verticalLine_;
    std::shared_ptr<ui::GestureRecognizer> tap_;
    Completion completion_;
    bool visible_ = false;
    bool dismissing_ = false;
    Look look_ = Look::Default;

    // Customization.
    std::optional<ui::Color> cancelButtonColor_;
    std::optional<ui::Color> otherButtonColor_;
    std::optional<ui::Color> allButtonsColor_;
};
