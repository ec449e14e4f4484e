#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <string>

// Colours from and to hexadecimal numbers and texts.
class ColorHelpers {
public:
    // 0xRRGGBB.
    static ui::Color UIColorFromHex(int64_t hex, double alpha);
    static ui::Color UIColorFromHex(int64_t hex);
    // "#" read as "0x", then an unsigned hexadecimal number; 0 when none can be read.
    static uint32_t hexStringChangeToInteger(const std::string& text);
    static ui::Color UIColorFormHexString(const std::string& text);
    // One component, 0 to 255, written "%f".
    static std::string getRColorFromHex(const std::string& text);
    static std::string getGColorFromHex(const std::string& text);
    static std::string getBColorFromHex(const std::string& text);
    // "#RRGGBB".
    static std::string HexFromUIColor(const ui::Color& color);
};
