/*
 * Keeps a UTF-8 string together with a selection and a composing range counted in UTF-16 units,
 * and edits them in step. Ranges from callers pass through clamp, which snaps both ends to
 * character edges; replace does the splice, and setMarkedText builds on it. length_ caches the
 * UTF-16 length, so code that changes text_ has to update it too.
 */
#include "platform/ui/EditableText.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace ui {

void EditableText::setText(std::string text)
{
    text_ = std::move(text);
    length_ = foundation::utf16Length(text_);
    selection_ = {length_, 0};
    marked_.reset();
}

size_t EditableText::snap(size_t offset, bool forward) const
{
    offset = std::min(offset, length_);
    // An offset between the two halves of a surrogate pair moves to the pair's edge.
    std::u16string units = foundation::toUtf16(text_);
    if (offset > 0 && offset < units.size() && units[offset] >= 0xDC00 && units[offset] < 0xE000
        && units[offset - 1] >= 0xD800 && units[offset - 1] < 0xDC00)
        return forward ? offset + 1 : offset - 1;
    return offset;
}

// If units 1 and 2 of a 4-unit text form a pair, {2, 1} becomes {1, 2}: the start snaps back to 1
// and the end stays at 3. A location past the end gives an empty range at the end.
Range EditableText::clamp(Range range) const
{
    size_t start = snap(std::min(range.location, length_), false);
    size_t end = snap(range.location + std::min(range.length, length_ - std::min(range.location, length_)), true);
    return {start, std::max(end, start) - start};
}

void EditableText::setSelection(Range range) { selection_ = clamp(range); }

std::string EditableText::substring(Range range) const
{
    Range r = clamp(range);
    return foundation::utf16Substring(text_, r.location, r.length);
}

std::string EditableText::markedText() const { return marked_ ? substring(*marked_) : std::string(); }

void EditableText::replace(Range range, const std::string& text)
{
    Range r = clamp(range);
    size_t b0 = foundation::utf8OffsetOfUtf16(text_, r.location);
    size_t b1 = foundation::utf8OffsetOfUtf16(text_, r.end());
    text_ = text_.substr(0, b0) + text + text_.substr(b1);
    size_t added = foundation::utf16Length(text);
    length_ = length_ - r.length + added;
    selection_ = {r.location + added, 0};
    // A marked range that ends exactly at the change survives, since its offsets still hold: {2,
    // 3} stays after an insertion at 5.
    if (marked_ && marked_->end() > r.location)
        marked_.reset();
}

void EditableText::setMarkedText(const std::string& text, Range selectedInMarked)
{
    // Copied before the call, because replace drops the marked range and moves the selection.
    Range target = marked_ ? *marked_ : selection_;
    replace(target, text);
    size_t added = foundation::utf16Length(text);
    if (added == 0) {
        marked_.reset();
        return;
    }
    marked_ = Range{target.location, added};
    size_t loc = std::min(selectedInMarked.location, added);
    size_t len = std::min(selectedInMarked.length, added - loc);
    selection_ = clamp({target.location + loc, len});
}

std::optional<Range> EditableText::rangeToDeleteBackward() const
{
    if (marked_ && marked_->length > 0) {
        size_t end = marked_->end();
        // One unit back can land inside a surrogate pair; snap then moves to its start, so both
        // halves go together.
        size_t start = snap(end - 1, false);
        return Range{start, end - start};
    }
    if (selection_.length > 0)
        return selection_;
    if (selection_.location == 0)
        return std::nullopt;
    size_t start = snap(selection_.location - 1, false);
    return Range{start, selection_.location - start};
}

} // namespace ui
