/*
 * Measures and breaks a label's text through the current text measurer and reports the result as
 * sizes, lines and a rectangle. displayFont settles the font, displayLines breaks the text in it,
 * and textRect measures those lines to place the block. sizeThatFits uses the unshrunk font
 * instead, so the size a label asks for does not depend on its present bounds. Results are not
 * cached; each call measures again.
 */
#include "platform/ui/Label.h"

#include "platform/ui/TextMeasurer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

// Works byte by byte; multi-byte UTF-8 characters pass through whole, since none of their bytes
// equals an escaped ASCII character.
std::string quoteText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

Label::Label() { setUserInteractionEnabled(false); }

Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::string text)
{
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
    font_ = font;
    setNeedsDisplay();
}

// Negative counts become 0, which means no limit.
void Label::setNumberOfLines(int lines) { numberOfLines_ = std::max(lines, 0); }

Size Label::sizeThatFits(Size size) const
{
    if (text_.empty())
        return {0, 0};
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    // A single line passes 0 instead of the offered width, so its size is the same whatever the
    // caller offers. For several lines a preferred width wins over the offered one.
    double maxWidth = numberOfLines_ == 1 ? 0 : size.width;
    if (numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0)
        maxWidth = preferredMaxLayoutWidth_;
    auto layout = m.layout(
        text_, font_, maxWidth, numberOfLines_, numberOfLines_ == 1 ? lineBreakMode_ : LineBreakMode::WordWrap);
    return {std::ceil(layout.size.width), std::ceil(layout.size.height)};
}

Font Label::displayFont() const
{
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty())
        return font_;
    double available = bounds().width();
    double natural = TextMeasurer::current()->width(text_, font_);
    if (natural <= available || natural <= 0)
        return font_;
    // Text 200 wide in a label 150 wide gives 0.75; with a minimum factor of 0.8 the scale stops
    // at 0.8, and the line break mode deals with what still does not fit.
    double scale = std::max(available / natural, minimumScaleFactor_);
    return font_.withSize(font_.pointSize() * scale);
}

std::vector<std::string> Label::displayLines() const
{
    if (text_.empty())
        return {};
    Font f = displayFont();
    if (numberOfLines_ == 1)
        return TextMeasurer::current()->layout(text_, f, 0, 1, lineBreakMode_).lines;
    return TextMeasurer::current()->layout(text_, f, bounds().width(), numberOfLines_, LineBreakMode::WordWrap).lines;
}

Rect Label::textRect() const
{
    auto measurer = TextMeasurer::current();
    const TextMeasurer& m = *measurer;
    Font f = displayFont();
    auto lines = displayLines();
    double lh = m.lineHeight(f);
    // Capped at the bounds, so a block too tall for the label starts at y 0 and not above it.
    double h = std::min(lh * static_cast<double>(lines.size()), bounds().height());
    double w = 0;
    for (auto& l : lines)
        w = std::max(w, m.width(l, f));
    w = std::min(w, bounds().width());
    // Natural and justified text keep x at 0.
    double x = 0;
    if (alignment_ == TextAlignment::Center)
        x = (bounds().width() - w) / 2;
    else if (alignment_ == TextAlignment::Right)
        x = bounds().width() - w;
    return Rect(x, (bounds().height() - h) / 2, w, h);
}

void Label::describe(std::vector<std::string>& out) const
{
    out.push_back(quoteText(text_));
    out.push_back("font=" + font_.description());
    out.push_back("color=" + textColor_.hex());
    switch (alignment_) {
    case TextAlignment::Center:
        out.push_back("align=center");
        break;
    case TextAlignment::Right:
        out.push_back("align=right");
        break;
    case TextAlignment::Justified:
        out.push_back("align=justified");
        break;
    default:
        break;
    }
    if (numberOfLines_ != 1)
        out.push_back("lines=" + std::to_string(numberOfLines_));
    if (adjustsFontSize_)
        out.push_back("shrinks");
    View::describe(out);
}

} // namespace ui
