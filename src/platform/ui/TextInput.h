#pragma once

#include "platform/ui/KeyInput.h"
#include "platform/ui/TextInputMode.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/TextRange.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class View;

// A view that edits text with the keyboard: the text field and the text view. Positions
// and ranges count UTF-16 code units. The keyboard (and a test standing in for an input
// method) composes with marked text: setMarkedText shows text that is not yet final,
// unmarkText commits it, insertText replaces it with final text.
class TextInput : public KeyInput {
public:
    TextPosition beginningOfDocument() const { return {0}; }
    virtual TextPosition endOfDocument() const = 0;
    // The position offset units from another, or none when it falls outside the text.
    std::optional<TextPosition> positionFromPosition(TextPosition position, long offset) const;
    long offsetFromPosition(TextPosition from, TextPosition to) const
    {
        return static_cast<long>(to.offset) - static_cast<long>(from.offset);
    }
    TextRange textRangeFromPosition(TextPosition from, TextPosition to) const { return TextRange::between(from, to); }

    // The selection; empty for a caret. None while the input is not being edited.
    virtual std::optional<TextRange> selectedTextRange() const = 0;
    virtual void setSelectedTextRange(std::optional<TextRange> range) = 0;
    virtual std::string textInRange(TextRange range) const = 0;
    // Replaces text as typing does, but without asking the delegate.
    virtual void replaceRange(TextRange range, const std::string& text) = 0;

    virtual std::optional<TextRange> markedTextRange() const = 0;
    bool hasMarkedText() const { return markedTextRange().has_value(); }
    virtual void setMarkedText(const std::string& text, Range selectedRange) = 0;
    virtual void unmarkText() = 0;

    // The input mode the keyboard is in (the process's current one).
    TextInputMode textInputMode() const { return TextInputMode::current(); }

    virtual const TextInputTraits& traits() const = 0;
    // A view shown in place of the keyboard, and a bar above it.
    virtual std::shared_ptr<View> inputView() const = 0;
    virtual std::shared_ptr<View> inputAccessoryView() const = 0;
};

} // namespace ui
