#include "components/ColorHex.h"

#include "components/TextTools.h"

namespace {

// A pair of digits as the hex scanner reads it: its leading hexadecimal digits, 0 when
// it does not start with one.
float component(const std::u16string& units, size_t at)
{
    const std::string pair = texttools::fromUtf16(std::u16string_view(units).substr(at, 2));
    return float(texttools::scanHexInt(pair).value_or(0));
}

} // namespace

ui::Color ColorHex::colorWithHexString(const std::string& text, double alpha)
{
    std::u16string units = texttools::toUtf16(texttools::upperCase(texttools::trimWhitespaceAndNewlines(text)));
    if (units.size() < 6)
        return ui::Color::clear();
    if (units.starts_with(u"0X"))
        units.erase(0, 2);
    if (units.starts_with(u"#"))
        units.erase(0, 1);
    if (units.size() != 6)
        return ui::Color::clear();
    return ui::Color::rgba(
        component(units, 0) / 255.0f, component(units, 2) / 255.0f, component(units, 4) / 255.0f, alpha);
}

ui::Color ColorHex::colorWithHexString(const std::string& text)
{
    return colorWithHexString(text, 1.0);
}
