/*
 * Measures and breaks text with pango at one fixed size, then multiplies the results by the font's
 * scale. Each measurement builds a short-lived LayoutRef on the calling thread's cached context,
 * gives it the description and the attributes, and reads the extents or lines back. The static
 * helpers for descriptions, attributes and scale are public so that other code can set up its
 * layouts the same way.
 */
#include "platform/ui/PangoTextMeasurer.h"

#include "platform/foundation/AsciiCase.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Order is priority: pango tries a later family for glyphs the earlier ones lack.
constexpr const char* kFamilies = "Noto Sans CJK SC,Noto Sans,DejaVu Sans,sans-serif";

// The needle must be lowercase, because just the haystack is folded.
bool contains(const std::string& haystack, const char* needle)
{
    return foundation::asciiLowercased(haystack).find(needle) != std::string::npos;
}

// Owns one reference to a context and drops it on destruction, which for the thread-local holder
// means at thread exit. Clearing the pointer makes a second release() harmless.
struct ContextHolder {
    PangoContext* context = nullptr;
    ~ContextHolder() { release(); }
    void release()
    {
        if (context)
            g_object_unref(context);
        context = nullptr;
    }
};

ContextHolder& holder()
{
    thread_local ContextHolder h;
    return h;
}

// One layout per call keeps the measurer safe to use from any thread.
struct LayoutRef {
    PangoLayout* layout;
    double scale; // of the layout's units to the font's
    // The layout is created on the shared context but belongs to this object, which drops it in
    // the destructor.
    explicit LayoutRef(const Font& font)
        : layout(pango_layout_new(PangoTextMeasurer::measuringContext()))
        , scale(PangoTextMeasurer::setScale(font))
    {
        PangoFontDescription* desc = PangoTextMeasurer::fontDescription(font);
        pango_layout_set_font_description(layout, desc);
        // The layout keeps its own copy of the description, so this one can be freed at once.
        pango_font_description_free(desc);
    }
    ~LayoutRef() { g_object_unref(layout); }
    void setText(const std::string& text)
    {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        // Must follow each change of text, as the attributes carry byte offsets into it.
        PangoTextMeasurer::setAttributes(layout, text, nullptr);
    }
    // A copy would unref the same layout twice.
    LayoutRef(const LayoutRef&) = delete;
    LayoutRef& operator=(const LayoutRef&) = delete;
};

double pointSize(const Font& font)
{
    // Zero, negative, infinite and NaN sizes become 1 and huge ones 4096, so the scale derived
    // from this is positive and finite.
    return std::isfinite(font.pointSize()) && font.pointSize() > 0 ? std::min(font.pointSize(), 4096.0) : 1.0;
}

PangoFontDescription* describe(const Font& font, double size)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, kFamilies);
    const std::string& name = font.name();
    PangoWeight weight = PANGO_WEIGHT_NORMAL;
    if (font.isBold() || contains(name, "bold") || contains(name, "heavy") || contains(name, "black"))
        weight = PANGO_WEIGHT_BOLD;
    else if (contains(name, "semibold") || contains(name, "medium"))
        weight = PANGO_WEIGHT_MEDIUM;
    else if (contains(name, "light") || contains(name, "thin"))
        weight = PANGO_WEIGHT_LIGHT;
    pango_font_description_set_weight(desc, weight);
    if (contains(name, "italic") || contains(name, "oblique"))
        pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
    // An absolute size is in device units, so the context's resolution doesn't change it; pango
    // counts in 1/PANGO_SCALE of a unit.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    return desc;
}

} // namespace

// A 34 point font gives 34 / 17 = 2, so a layout width of 50 means 100 points.
double PangoTextMeasurer::setScale(const Font& font) { return pointSize(font) / kSetSize; }

PangoFontDescription* PangoTextMeasurer::fontDescription(const Font& font) { return describe(font, kSetSize); }

PangoFontDescription* PangoTextMeasurer::fontDescription(const Font& font, double scale)
{
    // Divides the run's size by the scale it will be drawn at: 34 points in a layout drawn at
    // scale 2 is described as 17.
    return describe(font, std::min(pointSize(font) / scale, 4096.0));
}

void PangoTextMeasurer::setAttributes(PangoLayout* layout, const std::string& text, const PangoAttrList* attributes)
{
    // The caller's list is copied because attributes are inserted below; the caller's own stays
    // unchanged.
    PangoAttrList* list
        = attributes ? pango_attr_list_copy(const_cast<PangoAttrList*>(attributes)) : pango_attr_list_new();
    pango_attr_list_insert_before(list, pango_attr_insert_hyphens_new(FALSE));
    static const std::string bullet = "\u2022";
    size_t at = text.find(bullet);
    while (at != std::string::npos) {
        size_t end = at;
        // Adjacent bullets share one attribute, so a row of them is one range rather than one per
        // character. Each bullet is three bytes in UTF-8, and pango's indexes count bytes, as
        // std::string's do.
        while (text.compare(end, bullet.size(), bullet) == 0)
            end += bullet.size();
        PangoAttribute* a = pango_attr_family_new("DejaVu Sans");
        a->start_index = static_cast<guint>(at);
        a->end_index = static_cast<guint>(end);
        pango_attr_list_insert(list, a);
        at = text.find(bullet, end);
    }
    pango_layout_set_attributes(layout, list);
    // The layout holds its own reference, so this gives up the local one.
    pango_attr_list_unref(list);
}

PangoContext* PangoTextMeasurer::measuringContext()
{
    ContextHolder& h = holder();
    if (!h.context) {
        PangoFontMap* map = pango_cairo_font_map_get_default();
        h.context = pango_font_map_create_context(map);
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinted metrics and rounded positions would snap advances to whole pixels at the set
        // size, and scaling would then multiply that error. All three settings have to stay off
        // for widths to scale in proportion.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(h.context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(h.context, FALSE);
    }
    return h.context;
}

double PangoTextMeasurer::width(const std::string& text, const Font& font) const
{
    if (text.empty())
        return 0;
    LayoutRef l(font);
    l.setText(text);
    PangoRectangle logical;
    pango_layout_get_extents(l.layout, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE * l.scale;
}

double PangoTextMeasurer::lineHeight(const Font& font) const
{
    return font.pointSize() * 1.2;
}

TextMeasurer::Layout PangoTextMeasurer::layout(
    const std::string& text, const Font& font, double maxWidth, int maxLines, LineBreakMode mode) const
{
    bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap;
    // Empty text, no usable width and single lines that don't wrap are left to the base class.
    if (text.empty() || maxWidth <= 0 || (maxLines == 1 && !wraps))
        return TextMeasurer::layout(text, font, maxWidth, maxLines, mode);
    LayoutRef l(font);
    l.setText(text);
    // The limit is converted to the set size: 100 points at scale 2 wraps at 50. The cap of 1e6
    // keeps the product with PANGO_SCALE inside an int.
    pango_layout_set_width(l.layout, static_cast<int>(std::min(maxWidth / l.scale, 1e6) * PANGO_SCALE));
    pango_layout_set_wrap(l.layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    Layout out;
    for (GSList* it = pango_layout_get_lines_readonly(l.layout); it; it = it->next) {
        if (maxLines > 0 && static_cast<int>(out.lines.size()) >= maxLines)
            break;
        auto* line = static_cast<PangoLayoutLine*>(it->data);
        // start_index and length are byte counts, so they cut the UTF-8 string directly.
        std::string s = text.substr(static_cast<size_t>(line->start_index), static_cast<size_t>(line->length));
        // Blanks at a break would otherwise widen the line.
        while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t'))
            s.pop_back();
        out.lines.push_back(std::move(s));
    }
    double widest = 0;
    for (auto& s : out.lines)
        widest = std::max(widest, width(s, font));
    out.size = { widest, static_cast<double>(out.lines.size()) * lineHeight(font) };
    return out;
}

void PangoTextMeasurer::install()
{
    TextMeasurer::setCurrent(std::make_shared<PangoTextMeasurer>());
}

} // namespace ui

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, cairo and pango keep their font caches until the process ends, which the
// leak checker of the address-sanitized test builds would report at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libpangoft2\nleak:libpangocairo\nleak:libpango-1.0\nleak:libcairo.so\n";
}
#endif
