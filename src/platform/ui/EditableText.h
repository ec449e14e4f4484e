#pragma once

#include "platform/ui/TextRange.h"

#include <optional>
#include <string>

namespace ui {

// The text of a text field or text view while it is edited: the text (UTF-8), the
// selection and the marked (still composing) range, both in UTF-16 code units. Every
// range it hands out lies inside the text and never splits a surrogate pair.
class EditableText {
public:
    const std::string& text() const { return text_; }
    size_t length() const { return length_; }
    // Replaces everything; the caret goes to the end and nothing is marked.
    void setText(std::string text);

    Range selection() const { return selection_; }
    void setSelection(Range range);
    const std::optional<Range>& markedRange() const { return marked_; }
    std::string markedText() const;

    // Replaces the range and puts the caret after the new text; the marked range is
    // dropped unless it lies wholly before the change.
    void replace(Range range, const std::string& text);
    // Composition: the marked text (or the selection) becomes the given text, marked, with
    // the selection at the given range inside it.
    void setMarkedText(const std::string& text, Range selectedInMarked);
    // Ends the composition, keeping its text.
    void unmark() { marked_.reset(); }

    // What a delete key removes: the marked text's last character, the selection, or the
    // character before the caret; none at the start of the text with nothing selected.
    std::optional<Range> rangeToDeleteBackward() const;
    std::string substring(Range range) const;
    // Clamped into the text and widened to whole characters.
    Range clamp(Range range) const;

private:
    size_t snap(size_t offset, bool forward) const;

    std::string text_;
    size_t length_ = 0;
    Range selection_;
    std::optional<Range> marked_;
};

} // namespace ui
