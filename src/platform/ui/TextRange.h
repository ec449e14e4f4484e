#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

namespace ui {

// A run of text in UTF-16 code units (location and length), as delegates get it.
struct Range {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool operator==(const Range&) const = default;
};

// A place in an editable text: an offset in UTF-16 code units from its beginning.
struct TextPosition {
    size_t offset = 0;
    auto operator<=>(const TextPosition&) const = default;
};

// From one position to another (start never after end); empty for a caret.
struct TextRange {
    TextPosition start;
    TextPosition end;
    static TextRange between(TextPosition a, TextPosition b) { return a <= b ? TextRange{a, b} : TextRange{b, a}; }
    static TextRange fromRange(Range r) { return {{r.location}, {r.location + r.length}}; }
    bool isEmpty() const { return start == end; }
    Range range() const { return {start.offset, end.offset - start.offset}; }
    bool operator==(const TextRange&) const = default;
};

} // namespace ui
