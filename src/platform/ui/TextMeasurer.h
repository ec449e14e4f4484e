#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextAttributes.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// How text is broken into lines and how big it is. Labels, buttons and the screens'
// own measuring all go through the current measurer, so tests get the same numbers on
// every machine (the fixed form) and the application gets real glyph metrics (a
// renderer-backed form installed at start).
class TextMeasurer {
public:
    struct Layout {
        std::vector<std::string> lines;
        Size size; // widest line by the number of lines times the line height
    };

    virtual ~TextMeasurer() = default;

    // Width of the text set on one line, without breaking.
    virtual double width(const std::string& text, const Font& font) const = 0;
    virtual double lineHeight(const Font& font) const = 0;

    // Breaks the text into lines no wider than maxWidth (word wrap, a word wider than the
    // line broken between characters; CJK text breaks between any two characters;
    // "\n" always breaks). maxLines 0 means no limit; when lines are cut, the last kept
    // line ends where it was cut. A single-line mode (not WordWrap or CharWrap) with
    // maxLines 1 keeps the text on one line.
    virtual Layout layout(const std::string& text, const Font& font, double maxWidth, int maxLines,
        LineBreakMode mode = LineBreakMode::WordWrap) const;

    // Size of the text in a box of the given size, as the platform's bounding-rect
    // measure gives it (multi-line, not rounded).
    Size measure(const std::string& text, const Font& font, Size box, int maxLines = 0) const;

    // The measurer in use; kept alive for the caller even if another one is installed.
    static std::shared_ptr<const TextMeasurer> current();
    static void setCurrent(std::shared_ptr<TextMeasurer> measurer);
    // Installs the fixed measurer (the default).
    static void useFixed();
};

// Deterministic metrics: every character of a Latin or other narrow script advances half
// the point size (0.55 in bold), a space a quarter, and a CJK, Hangul, full-width or emoji
// character the whole point size. The line height is 1.2 times the point size.
class FixedTextMeasurer : public TextMeasurer {
public:
    double width(const std::string& text, const Font& font) const override;
    double lineHeight(const Font& font) const override;
    static double advance(char32_t ch, const Font& font);
};

// UTF-8 helpers shared by the text classes.
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);
// Characters that take a full em and may break anywhere.
bool isWideCharacter(char32_t ch);

} // namespace ui
