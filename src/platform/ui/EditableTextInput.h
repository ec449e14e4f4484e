#pragma once

#include "platform/ui/EditableText.h"
#include "platform/ui/TextInput.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;

// What the text field and the text view share as text inputs: the edited text, the keyboard
// settings and the composition. The view says what a change the user makes does (its
// delegate, its events) and keeps itself alive while one runs.
class EditableTextInput : public TextInput {
public:
    const std::string& text() const { return editor_.text(); }
    bool isEditing() const { return editing_; }

    // Keyboard settings.
    const TextInputTraits& traits() const override { return traits_; }
    TextInputTraits& mutableTraits() { return traits_; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    bool hasText() const override { return !editor_.text().empty(); }
    void deleteBackward() override;

    TextPosition endOfDocument() const override { return { editor_.length() }; }
    std::optional<TextRange> selectedTextRange() const override;
    std::string textInRange(TextRange range) const override;
    std::optional<TextRange> markedTextRange() const override;
    void setMarkedText(const std::string& text, Range selectedRange) override;
    void unmarkText() override;

protected:
    // The view itself, held while a change runs delegates and observers that may drop it.
    virtual std::shared_ptr<View> keepAlive() = 0;
    // Applies a change the user made, when the delegate agrees; returns whether it did.
    virtual bool userReplace(Range range, const std::string& text) = 0;
    // Tells of a change the user made, the composition included.
    virtual void textDidChange() = 0;
    // Typed text replaces the marked text, or else the selection. The caller keeps the view
    // alive.
    void replaceMarkedOrSelection(const std::string& text);

    EditableText editor_;
    TextInputTraits traits_;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    bool editing_ = false;
};

} // namespace ui
