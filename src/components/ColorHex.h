#pragma once

#include "platform/ui/Color.h"

#include <string>

// Colours from hexadecimal texts ("#FF8800", "0xff8800", " ff8800 "), as the
// configuration gives them.
class ColorHex {
public:
    // Six hex digits after an optional "0x" and "#"; the clear colour for anything else.
    static ui::Color colorWithHexString(const std::string& text, double alpha);
    static ui::Color colorWithHexString(const std::string& text);
};
