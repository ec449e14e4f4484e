#pragma once

#include "controls/customHintViewDelegate.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class TextField;
} // namespace ui

// Small pop-ups over a host view (the application window when the host is none): a tip
// that goes away after 2 s, a confirm box with one OK button, an option box with two
// buttons, an input box with a text field and two buttons, and a frame for a caller's
// view. The pop-up is a full-size layer over the host that takes all its touches, with a
// box centred on it; it leaves when a button is tapped. Main thread only.
class customHintView : public ui::View {
public:
    static constexpr double tipDuration = 2.0;
    // Characters per line of the detail text.
    static constexpr size_t tipLineLength = 14;
    static constexpr size_t boxLineLength = 16;
    // The height of the keyboard that the input box keeps clear of.
    static constexpr double keyboardHeight = 216;

    explicit customHintView(const ui::Rect& frame);
    ~customHintView() override;

    static std::shared_ptr<customHintView> showHintTipAddTo(ui::View* host, const std::string& detail);
    static std::shared_ptr<customHintView> showHintConfirmAddTo(
        ui::View* host, const std::string& title, const std::string& detail);
    static std::shared_ptr<customHintView> showHintOptionAddTo(ui::View* host, const std::string& title,
        const std::string& detail, customHintViewDelegate* delegate, const std::string& firstOption,
        const std::string& secondOption);
    static std::shared_ptr<customHintView> showHintInputOptionAddTo(ui::View* host, const std::string& title,
        const std::string& detail, customHintViewDelegate* delegate, const std::string& firstOption,
        const std::string& secondOption);
    static std::shared_ptr<customHintView> showHintAddTo(ui::View* host, const std::shared_ptr<ui::View>& customView);
    // Hides the host's topmost pop-up.
    static void dismissHintInView(ui::View* host);
    // The last pop-up among the host's direct subviews; none when there is none.
    static std::shared_ptr<customHintView> hintViewInView(ui::View* host);

    // Leaves the host; nothing when already gone.
    void hide();
    // Every button's action: tells the delegate (the button's tag, the typed text), then hides.
    void optionAction(ui::Button* sender);

    customHintViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(customHintViewDelegate* delegate) { delegate_.set(delegate); }
    const std::shared_ptr<ui::TextField>& inputTextField() const { return inputTextField_; }

    // The detail cut into lines of at most lineLength UTF-16 units, no last line of a
    // single unit unless the whole text is one.
    static std::vector<std::string> wrapDetail(const std::string& detail, size_t lineLength);

private:
    static ui::View* resolveHost(ui::View* host);
    static std::shared_ptr<customHintView> makeLayer(ui::View& host, ui::Color colour);
    // The box of the confirm, option and input kinds down to the detail lines; y is the
    // next free line position.
    std::shared_ptr<ui::View> buildTitledBox(
        ui::View& host, const std::string& title, const ui::Font& titleFont, const std::string& detail, double& y);
    void addOptionButtons(ui::View& box, double y, double width, const std::string& first, const std::string& second);
    std::shared_ptr<ui::Button> makeButton(
        const ui::Rect& frame, const std::string& title, const ui::Font& font, int tag);

    ui::DelegateRef<customHintViewDelegate> delegate_;
    std::shared_ptr<ui::TextField> inputTextField_;
};
