#pragma once

#include "platform/ui/TextMeasurer.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoAttrList PangoAttrList;

namespace ui {

// Text metrics from the fonts the renderer draws with (pango over fontconfig): the
// system font is "Noto Sans CJK SC", which has Latin and CJK glyphs, with "Noto Sans" and
// "DejaVu Sans" behind it for anything it lacks; a named font keeps its weight and slant
// and is set in the same faces. Widths are unhinted, so they scale with the point size.
// The line height is 1.2 times the point size, as the platform's system font has it.
// The application installs it at start; tests keep the fixed measurer unless they ask.
//
// Every layout is set at one size and scaled to the font's: pango looks up the fallback
// fonts (a fontconfig sort over every installed face) and the font's metrics once for
// each size it is asked for, which cost more than the text itself when a screen's first
// frame uses a dozen sizes. Unhinted outlines and advances scale exactly, so the glyphs
// come out as drawn at their own size.
class PangoTextMeasurer : public TextMeasurer {
public:
    // The size every layout is set at: the system font's, whose text needs no scaling.
    static constexpr double kSetSize = 17;

    double width(const std::string& text, const Font& font) const override;
    double lineHeight(const Font& font) const override;
    Layout layout(const std::string& text, const Font& font, double maxWidth, int maxLines,
        LineBreakMode mode = LineBreakMode::WordWrap) const override;

    // How much a layout of text in the font is scaled: its size over the set size.
    static double setScale(const Font& font);
    // A new description of the font at the set size (the caller frees it with
    // pango_font_description_free); with a scale, of a run in a layout drawn at that scale.
    static PangoFontDescription* fontDescription(const Font& font);
    static PangoFontDescription* fontDescription(const Font& font, double scale);
    // The calling thread's measuring context, with the renderer's font options.
    static PangoContext* measuringContext();
    // Sets the attributes (none when null) on the layout of the text, with what every layout
    // needs over them: no hyphen added where a word too long for its line is broken (the
    // platform breaks such words plainly), and U+2022 in the Latin face, since the CJK face
    // sets it a full em wide and a secure field's dots would stand far apart.
    static void setAttributes(PangoLayout* layout, const std::string& text, const PangoAttrList* attributes);
    // Makes this the current measurer.
    static void install();
};

} // namespace ui
