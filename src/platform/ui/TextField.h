#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/DelegateRef.h"
#include "platform/ui/EditableTextInput.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Button;
class Image;

enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// When an overlay view (left, right, clear button) shows.
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// A one-line editable text. A tap makes it the first responder, which begins editing
// (when the delegate agrees) and brings up the keyboard; typing, deleting, pasting and
// composing change the text at the selection. Each change made by the user sends the
// editing-changed event and the did-change notification; a text set by the program sends
// neither. Notifications have the field as sender.
class TextField : public Control, public EditableTextInput {
public:
    static constexpr const char* textDidBeginEditingNotification = "TextFieldTextDidBeginEditingNotification";
    static constexpr const char* textDidChangeNotification = "TextFieldTextDidChangeNotification";
    static constexpr const char* textDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    void setText(std::string text);
    // The text as a whole in the field's font and colour.
    AttributedString attributedText() const;
    void setAttributedText(const AttributedString& text) { setText(text.string()); }
    const std::string& placeholder() const { return placeholder_.string(); }
    void setPlaceholder(std::string placeholder);
    // Runs without a colour of their own show in the placeholder grey.
    const AttributedString& attributedPlaceholder() const { return placeholder_; }
    void setAttributedPlaceholder(AttributedString placeholder);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    const std::shared_ptr<Image>& background() const { return background_; }
    void setBackground(std::shared_ptr<Image> image);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size) { minimumFontSize_ = size; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }

    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // The clear button, while it is shown.
    Button* clearButton() const;

    // Keyboard settings beside the shared ones.
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    bool enablesReturnKeyAutomatically() const { return traits_.enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool enables) { traits_.enablesReturnKeyAutomatically = enables; }
    void setAutocapitalizationType(AutocapitalizationType type) { traits_.autocapitalizationType = type; }
    void setAutocorrectionType(AutocorrectionType type) { traits_.autocorrectionType = type; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { traits_.keyboardAppearance = appearance; }

    TextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextFieldDelegate* delegate) { delegate_.set(delegate); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_.set(delegate); }

    // Responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Typing, as the keyboard sends it: "\n" is the return key.
    void insertText(const std::string& text) override;
    // A paste: the text replaces the selection, as typing does.
    void paste(const std::string& text) { insertText(text); }
    // What tapping the clear button does.
    void clearByUser();

    // Text input.
    void setSelectedTextRange(std::optional<TextRange> range) override;
    void replaceRange(TextRange range, const std::string& text) override;

    // Where the parts go, in the bounds; subclasses may move them.
    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    // The text as the field shows it: bullets for secure entry.
    std::string displayedText() const;
    // The font after shrinking to fit.
    Font displayFont() const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    std::string visibleText() const override;
    void describe(std::vector<std::string>& properties) const override;

protected:
    void endTracking(const Touch* touch, const Event* event) override;
    void firstResponderDidChange(bool isFirst) override;

private:
    std::shared_ptr<View> keepAlive() override { return sharedFromThis(); }
    bool userReplace(Range range, const std::string& text) override;
    void textDidChange() override;
    void startEditing();
    void finishEditing();
    bool shows(TextFieldViewMode mode) const;
    void updateOverlays();

    AttributedString placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<Image> background_;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    DelegateRef<TextFieldDelegate> delegate_;
};

} // namespace ui
