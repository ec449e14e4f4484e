#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// An RGBA colour, components from 0 to 1.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Components on the 0 to 255 scale, alpha 0 to 1.
    static Color rgb255(double r, double g, double b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    static Color white(double level, double a = 1) { return {level, level, level, a}; }
    // "#RRGGBB", "RRGGBB", "#RRGGBBAA", "0xRRGGBB"; none when the text is not such a value.
    static std::optional<Color> fromHex(const std::string& hex);

    static Color clear() { return {0, 0, 0, 0}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // "#RRGGBBAA" with components rounded to 0..255.
    std::string hex() const;
    bool operator==(const Color&) const = default;
};

} // namespace ui
