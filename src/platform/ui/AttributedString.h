#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/TextRange.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class UnderlineStyle { None = 0, Single = 1, Thick = 2, Double = 9 };

// How lines of a paragraph are set.
struct ParagraphStyle {
    double lineSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    bool operator==(const ParagraphStyle&) const = default;
};

// The attributes of a run of text; an unset attribute falls back to the view's own.
struct StringAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<Color> underlineColor;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<double> kern;
    // Fills in what this set lacks from the other one.
    StringAttributes mergedOver(const StringAttributes& base) const;
    // Takes every attribute the other one sets.
    void add(const StringAttributes& other);
    bool isEmpty() const { return *this == StringAttributes(); }
    bool operator==(const StringAttributes&) const = default;
};

// A text with attributes on runs of it. Ranges are in UTF-16 code units and are clamped
// to the text; the runs always cover the whole text without overlapping.
class AttributedString {
public:
    struct Run {
        Range range;
        StringAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, StringAttributes attributes = {});

    const std::string& string() const { return text_; }
    size_t length() const { return length_; }
    const std::vector<Run>& runs() const { return runs_; }
    // The attributes at a unit; empty past the end.
    StringAttributes attributesAt(size_t index) const;

    // Replaces the attributes of the range.
    void setAttributes(const StringAttributes& attributes, Range range);
    // Adds to the attributes of the range, keeping what it does not set.
    void addAttributes(const StringAttributes& attributes, Range range);
    void replaceCharacters(Range range, const std::string& text);
    void append(const AttributedString& other);
    // The range of the first occurrence of the text; location 0 and length 0 when absent.
    Range rangeOf(const std::string& text) const;

    bool operator==(const AttributedString&) const = default;

private:
    // Runs `change` on the attributes of every run inside the range, split at its ends.
    void changeAttributes(Range range, const std::function<void(StringAttributes&)>& change);
    void normalize();

    std::string text_;
    size_t length_ = 0;
    std::vector<Run> runs_;
};

} // namespace ui
