/*
 * Converts between hexadecimal colour texts or numbers and ui::Color, keeping nothing between
 * calls. The text-taking methods go through hexStringChangeToInteger, so a text that cannot be
 * scanned counts as 0: black as a colour, "0.000000" as a component.
 */
#include "components/ColorHelpers.h"

#include "components/TextTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The shift picks the byte: 0xFF8800 with a shift of 8 leaves 0x88, written "136.000000".
std::string componentText(uint32_t value, int shift)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", double((value >> shift) & 0xFF));
    return text;
}

} // namespace

ui::Color ColorHelpers::UIColorFromHex(int64_t hex, double alpha)
{
    // Bits above the low 24 are masked off, so 0x80FF8800 gives the same colour as 0xFF8800;
    // opacity comes from alpha alone.
    return ui::Color::rgba(
        double((hex >> 16) & 0xFF) / 255.0, double((hex >> 8) & 0xFF) / 255.0, double(hex & 0xFF) / 255.0, alpha);
}

ui::Color ColorHelpers::UIColorFromHex(int64_t hex)
{
    return UIColorFromHex(hex, 1.0);
}

uint32_t ColorHelpers::hexStringChangeToInteger(const std::string& text)
{
    std::string replaced;
    // "#FF8800" becomes "0xFF8800" for the scanner; a "#" further on is replaced too.
    for (char c : text) {
        if (c == '#')
            replaced += "0x";
        else
            replaced.push_back(c);
    }
    return texttools::scanHexInt(replaced).value_or(0);
}

ui::Color ColorHelpers::UIColorFormHexString(const std::string& text)
{
    return UIColorFromHex(hexStringChangeToInteger(text));
}

std::string ColorHelpers::getRColorFromHex(const std::string& text)
{
    return componentText(hexStringChangeToInteger(text), 16);
}

std::string ColorHelpers::getGColorFromHex(const std::string& text)
{
    return componentText(hexStringChangeToInteger(text), 8);
}

std::string ColorHelpers::getBColorFromHex(const std::string& text)
{
    return componentText(hexStringChangeToInteger(text), 0);
}

std::string ColorHelpers::HexFromUIColor(const ui::Color& color)
{
    // Components are cut to integers, as the platform does; values outside 0 to 1 (an
    // extended colour) are held at the ends so that each stays two digits.
    auto byte = [](double c) { return std::isnan(c) ? 0 : int(std::clamp(c * 255.0, 0.0, 255.0)); };
    char text[16];
    // Alpha is dropped. A component of 0.5 is 127.5, cut to 127 and written "7F".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return text;
}
