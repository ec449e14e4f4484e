#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/View.h"

#include <string>

namespace ui {

// A read-only text. It takes no touches unless told to. Its measured size comes from the
// current text measurer; with shrink to fit, a single line too wide for the label is set
// in a smaller font, down to the minimum scale factor.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color) { highlightedTextColor_ = color; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; }

    // The width a multi-line label breaks its text at when it is sized to fit; 0: none.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    // The size the text needs within the given width (the height is not limited), rounded
    // up to whole points; an empty text needs nothing.
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const { return sizeThatFits({0, 0}); }
    // The font the label is drawn in, after shrinking to fit.
    Font displayFont() const;
    // The text broken into the lines the label shows.
    std::vector<std::string> displayLines() const;
    // Where the text sits in the bounds: vertically centred, aligned horizontally.
    Rect textRect() const;

    std::string visibleText() const override { return text_; }
    void describe(std::vector<std::string>& properties) const override;

private:
    std::string text_;
    double preferredMaxLayoutWidth_ = 0;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    TextAlignment alignment_ = TextAlignment::Natural;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    bool highlighted_ = false;
    bool enabled_ = true;
};

// Quotes a text for the tree print: in double quotes, with quotes, backslashes and line
// breaks escaped.
std::string quoteText(const std::string& text);

} // namespace ui
