#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextAttributes.h"

#include <string>

namespace ui {

class GraphicsContext;

// How a block of text is set: as a label sets it unless told otherwise.
struct TextStyle {
    Font font = Font::systemFont(17);
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::TruncateTail;
    int numberOfLines = 1; // 0: as many as the text needs
    bool centreVertically = true; // else from the top of the rectangle
};

// Draws text with pango on a drawing context, in the faces and line heights of the
// pango-backed measurer: what labels, text fields and views that draw their own text
// show in the renderer's pictures. Lines are broken at the rectangle's width (words, then
// characters; CJK anywhere) and cut to the line count, the last kept line truncated by
// the break mode.
class TextDrawing {
public:
    static void draw(GraphicsContext& context, const std::string& text, const Rect& rect, const TextStyle& style);
    // Runs without a font or colour of their own take the style's.
    static void draw(GraphicsContext& context, const AttributedString& text, const Rect& rect, const TextStyle& style);
    // Where a caret before the UTF-16 offset stands when the text is set in the rectangle
    // (its x, the top of its line and the line height).
    static Rect caretRect(const std::string& text, const Rect& rect, const TextStyle& style, size_t utf16Offset);
    // The size the text takes when set in a box of that width (0: no limit).
    static Size size(const std::string& text, const TextStyle& style, double width);
};

} // namespace ui
