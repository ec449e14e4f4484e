/*
 * Sets text in a pango layout and draws or measures it with line positions worked out here. For
 * text that is not empty, the public calls build a SetText, whose constructor configures the
 * layout once before it draws, places a caret or gives a size. The layout works at the measurer's
 * size, so widths are divided by the scale on the way in and multiplied by it on the way out.
 */
#include "platform/ui/TextDrawing.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PangoTextMeasurer.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ui {

namespace {

PangoEllipsizeMode ellipsizeFor(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Pango takes colour channels as 16-bit numbers. The value is held between 0 and 1 and rounded:
// 0.5 gives 32768, and 1.2 gives 65535.
uint16_t channel(double v)
{
    return static_cast<uint16_t>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5);
}

// A pango layout of the text set as the style says, with its lines placed on the
// platform's line height. The layout is the measurer's, set at its one size and scaled:
// its units times scale_ are the rectangle's.
class SetText {
public:
    SetText(const std::string& text, const PangoAttrList* attributes, const Rect& rect, const TextStyle& style)
        : text_(text)
        , style_(style)
        , rect_(rect)
        , scale_(PangoTextMeasurer::setScale(style.font))
    {
        layout_ = pango_layout_new(PangoTextMeasurer::measuringContext());
        PangoFontDescription* desc = PangoTextMeasurer::fontDescription(style.font);
        pango_layout_set_font_description(layout_, desc);
        pango_font_description_free(desc);
        std::string shown = text;
        // A newline and a space are one byte each, so byte offsets for attributes and carets still
        // fit the changed text.
        if (style.numberOfLines == 1)
            std::replace(shown.begin(), shown.end(), '\n', ' ');
        pango_layout_set_text(layout_, shown.data(), static_cast<int>(shown.size()));
        PangoTextMeasurer::setAttributes(layout_, shown, attributes);
        bool wraps = style.numberOfLines != 1;
        // Without a positive, finite width nothing wraps or is truncated, and maxLines_ stays 0
        // whatever the style's line count.
        if (rect.width() > 0 && std::isfinite(rect.width())) {
            bool clip = style.lineBreakMode == LineBreakMode::Clip;
            // A single clipped line gets no width and runs on past the edge; a single line in
            // another mode needs one to be truncated. The cap of 1e6 keeps the product with
            // PANGO_SCALE inside an int.
            if (wraps || !clip)
                pango_layout_set_width(layout_, static_cast<int>(std::min(rect.width() / scale_, 1e6) * PANGO_SCALE));
            pango_layout_set_wrap(
                layout_, style.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
            int lines = style.numberOfLines;
            // With no line count in the style, the height sets one: a 15 point font has lines of
            // 18, so 60 points hold 3. The small addend keeps a height of exactly n lines from
            // rounding down to n - 1.
            if (lines == 0 && rect.height() > 0 && std::isfinite(rect.height()))
                lines = std::max(1, static_cast<int>(std::floor(rect.height() / lineHeight() + 1e-6)));
            if (lines > 0) {
                // Truncation shows on the last line that fits; word and char wrap cut it plainly.
                pango_layout_set_ellipsize(layout_, ellipsizeFor(style.lineBreakMode));
                // To pango a negative height is a number of lines and not a distance.
                pango_layout_set_height(layout_, -lines);
                maxLines_ = lines;
            }
        }
    }
    // The object owns the layout's one reference, which is why it cannot be copied.
    ~SetText() { g_object_unref(layout_); }
    SetText(const SetText&) = delete;
    SetText& operator=(const SetText&) = delete;

    static double lineHeightOf(const Font& font) { return font.pointSize() * 1.2; }
    double lineHeight() const { return lineHeightOf(style_.font); }
    int lineCount() const
    {
        int n = pango_layout_get_line_count(layout_);
        // Pango's own limit applies to each paragraph, and only when it ellipsizes, so the lines
        // past the limit are left out here for drawing and measuring alike.
        return maxLines_ > 0 ? std::min(n, maxLines_) : n;
    }
    double top() const
    {
        // Lines taller than the rectangle spill out evenly: 3 lines of 18 centred in 40 points
        // start 7 above it.
        double h = lineCount() * lineHeight();
        return style_.centreVertically ? rect_.y() + (rect_.height() - h) / 2 : rect_.y();
    }
    double lineX(PangoLayoutLine* line) const
    {
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        double w = units(logical.width);
        double x = rect_.x() + units(logical.x);
        // Alignment is worked out from the line's own width, so it also serves a line with no
        // layout width. A line of 60 centred in 100 starts 20 in. Justified and natural text start
        // at the left.
        if (style_.alignment == TextAlignment::Center)
            x += (rect_.width() - w) / 2;
        else if (style_.alignment == TextAlignment::Right)
            x += rect_.width() - w;
        return x;
    }
    // The baseline of line i: the font's box centred on the line.
    double baseline(PangoLayoutLine* line, int i) const
    {
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        double ascent = -units(logical.y);
        double height = units(logical.height);
        return top() + i * lineHeight() + (lineHeight() - height) / 2 + ascent;
    }

    void draw(cairo_t* cr, const Color& color)
    {
        cairo_save(cr);
        // A single clipped line was laid out without a width, so the rectangle's edge has to be
        // enforced here.
        if (style_.lineBreakMode == LineBreakMode::Clip) {
            cairo_rectangle(cr, rect_.x(), rect_.y(), rect_.width(), rect_.height());
            cairo_clip(cr);
        }
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        int n = lineCount();
        for (int i = 0; i < n; ++i) {
            PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, i);
            if (scale_ == 1) {
                cairo_move_to(cr, lineX(line), baseline(line, i));
                pango_cairo_show_layout_line(cr, line);
                continue;
            }
            // Moving to the baseline before scaling keeps the position in the rectangle's units,
            // so the scale acts on the glyphs alone.
            cairo_save(cr);
            cairo_translate(cr, lineX(line), baseline(line, i));
            cairo_scale(cr, scale_, scale_);
            cairo_move_to(cr, 0, 0);
            pango_cairo_show_layout_line(cr, line);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }

    // Where the caret stands in an empty text: no layout needed, whose empty line would
    // look up a font of its own.
    static Rect emptyCaret(const Rect& rect, const TextStyle& style)
    {
        double x = rect.x();
        if (style.alignment == TextAlignment::Center)
            x += rect.width() / 2;
        else if (style.alignment == TextAlignment::Right)
            x += rect.width();
        double h = lineHeightOf(style.font);
        return Rect(x, style.centreVertically ? rect.y() + (rect.height() - h) / 2 : rect.y(), 0, h);
    }

    Rect caret(size_t utf16Offset) const
    {
        int index = static_cast<int>(foundation::utf8OffsetOfUtf16(text_, utf16Offset));
        int lineIndex = 0, x = 0;
        // FALSE asks for the leading edge of the character at the index, so the caret stands
        // before it.
        pango_layout_index_to_line_x(layout_, index, FALSE, &lineIndex, &x);
        // The offset may fall on a line past the limit; the caret then goes to the last line kept.
        lineIndex = std::clamp(lineIndex, 0, std::max(0, lineCount() - 1));
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, lineIndex);
        double cx = line ? lineX(line) + units(x) : emptyCaret(rect_, style_).x();
        return Rect(cx, top() + lineIndex * lineHeight(), 0, lineHeight());
    }

    Size size() const
    {
        double w = 0;
        int n = lineCount();
        for (int i = 0; i < n; ++i) {
            PangoRectangle logical;
            pango_layout_line_get_extents(pango_layout_get_line_readonly(layout_, i), nullptr, &logical);
            w = std::max(w, units(logical.width));
        }
        return { w, n * lineHeight() };
    }

private:
    // Turns pango units into the rectangle's: at a scale of 0.5, 20480 units are 20 in the layout
    // and 10 here.
    double units(int pango) const { return static_cast<double>(pango) / PANGO_SCALE * scale_; }

    std::string text_;
    TextStyle style_;
    Rect rect_;
    double scale_;
    PangoLayout* layout_ = nullptr;
    // Zero means that no limit was set on the layout.
    int maxLines_ = 0;
};

struct AttrListDeleter {
    void operator()(PangoAttrList* l) const { pango_attr_list_unref(l); }
};

// The runs' attributes for a layout drawn at the scale.
std::unique_ptr<PangoAttrList, AttrListDeleter> attributesOf(const AttributedString& text, double alpha, double scale)
{
    std::unique_ptr<PangoAttrList, AttrListDeleter> list(pango_attr_list_new());
    const std::string& s = text.string();
    for (auto& run : text.runs()) {
        // Runs count UTF-16 units and pango counts bytes: an é is one unit but two bytes.
        auto start = static_cast<guint>(foundation::utf8OffsetOfUtf16(s, run.range.location));
        auto end = static_cast<guint>(foundation::utf8OffsetOfUtf16(s, run.range.end()));
        auto add = [&](PangoAttribute* a) {
            a->start_index = start;
            a->end_index = end;
            // The list takes ownership of the attribute, so it is not freed here.
            pango_attr_list_insert(list.get(), a);
        };
        const StringAttributes& at = run.attributes;
        if (at.font) {
            PangoFontDescription* desc = PangoTextMeasurer::fontDescription(*at.font, scale);
            // The attribute copies the description, so this one is freed straight after.
            add(pango_attr_font_desc_new(desc));
            pango_font_description_free(desc);
        }
        if (at.foregroundColor) {
            const Color& c = *at.foregroundColor;
            add(pango_attr_foreground_new(channel(c.r), channel(c.g), channel(c.b)));
            // A run's own colour replaces the one draw sets for the text, so the context's alpha
            // has to be worked in here as well.
            add(pango_attr_foreground_alpha_new(channel(c.a * alpha)));
        }
        if (at.backgroundColor) {
            const Color& c = *at.backgroundColor;
            add(pango_attr_background_new(channel(c.r), channel(c.g), channel(c.b)));
            add(pango_attr_background_alpha_new(channel(c.a * alpha)));
        }
        if (at.underlineStyle && *at.underlineStyle != UnderlineStyle::None) {
            add(pango_attr_underline_new(
                *at.underlineStyle == UnderlineStyle::Double ? PANGO_UNDERLINE_DOUBLE : PANGO_UNDERLINE_SINGLE));
            if (at.underlineColor) {
                const Color& c = *at.underlineColor;
                add(pango_attr_underline_color_new(channel(c.r), channel(c.g), channel(c.b)));
            }
        }
        // The kern is divided by the scale because the layout is scaled when drawn: a kern of 1 at
        // a scale of 0.5 becomes 2048 pango units.
        if (at.kern)
            add(pango_attr_letter_spacing_new(static_cast<int>(*at.kern / scale * PANGO_SCALE)));
    }
    return list;
}

} // namespace

void TextDrawing::draw(GraphicsContext& context, const std::string& text, const Rect& rect, const TextStyle& style)
{
    if (text.empty() || !context.cairo())
        return;
    SetText set(text, nullptr, rect, style);
    // The text goes straight to cairo, so the context's alpha is multiplied in by hand.
    set.draw(context.cairo(), style.color.withAlpha(style.color.a * context.alpha()));
}

void TextDrawing::draw(GraphicsContext& context, const AttributedString& text, const Rect& rect, const TextStyle& style)
{
    if (text.string().empty() || !context.cairo())
        return;
    TextStyle s = style;
    // The first run's font sets the line height.
    if (auto f = text.attributesAt(0).font)
        s.font = *f;
    // The attributes must use the scale that SetText derives from the same font, or runs with
    // their own font would come out at another size.
    auto attrs = attributesOf(text, context.alpha(), PangoTextMeasurer::setScale(s.font));
    SetText set(text.string(), attrs.get(), rect, s);
    set.draw(context.cairo(), style.color.withAlpha(style.color.a * context.alpha()));
}

Rect TextDrawing::caretRect(const std::string& text, const Rect& rect, const TextStyle& style, size_t utf16Offset)
{
    if (text.empty())
        return SetText::emptyCaret(rect, style);
    SetText set(text, nullptr, rect, style);
    return set.caret(utf16Offset);
}

Size TextDrawing::size(const std::string& text, const TextStyle& style, double width)
{
    if (text.empty())
        return { 0, 0 };
    // A height of zero means the line count is not derived from the rectangle.
    SetText set(text, nullptr, Rect(0, 0, width, 0), style);
    return set.size();
}

} // namespace ui
