/*
 * Routes keyboard input into the shared editor_. Typed text and ordinary deletions go through
 * userReplace, where the view may refuse them, while composition changes are applied to editor_
 * directly and then announced with textDidChange. keepAlive is held across calls that may run
 * outside code; replaceMarkedOrSelection leaves that to its caller.
 */
#include "platform/ui/EditableTextInput.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

namespace ui {

void EditableTextInput::replaceMarkedOrSelection(const std::string& text)
{
    // A copy of the range, so it stays usable while userReplace changes the editor.
    if (auto marked = editor_.markedRange()) {
        // A refusal ends the composition but keeps its text. Returning either way keeps refused
        // text from being offered to the selection as well.
        if (!userReplace(*marked, text)) {
            editor_.unmark();
            textDidChange();
        }
        return;
    }
    userReplace(editor_.selection(), text);
}

void EditableTextInput::deleteBackward()
{
    if (!editing_)
        return;
    auto keep = keepAlive();
    if (editor_.markedRange()) {
        // Composition: the input method drops its last character.
        std::u32string marked = decodeUtf8(editor_.markedText());
        // Works on whole code points, so the UTF-8 bytes of a character are never cut apart.
        if (!marked.empty())
            marked.pop_back();
        std::string rest = encodeUtf8(marked);
        if (rest.empty()) {
            editor_.replace(*editor_.markedRange(), "");
        } else {
            editor_.setMarkedText(rest, { foundation::utf16Length(rest), 0 });
        }
        textDidChange();
        return;
    }
    if (auto r = editor_.rangeToDeleteBackward())
        userReplace(*r, "");
}

std::optional<TextRange> EditableTextInput::selectedTextRange() const
{
    if (!editing_)
        return std::nullopt;
    return TextRange::fromRange(editor_.selection());
}

std::string EditableTextInput::textInRange(TextRange range) const
{
    return editor_.substring(range.range());
}

std::optional<TextRange> EditableTextInput::markedTextRange() const
{
    if (auto m = editor_.markedRange())
        return TextRange::fromRange(*m);
    return std::nullopt;
}

void EditableTextInput::setMarkedText(const std::string& text, Range selectedRange)
{
    if (!editing_)
        return;
    auto keep = keepAlive();
    editor_.setMarkedText(text, selectedRange);
    textDidChange();
}

void EditableTextInput::unmarkText()
{
    // With no composition there is nothing to end, and observers hear of no change.
    if (!editor_.markedRange())
        return;
    auto keep = keepAlive();
    editor_.unmark();
    textDidChange();
}

} // namespace ui
