/*
 * Converts colours to and from hex text, refusing input that is not six or eight hex digits after
 * an optional prefix.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

std::optional<Color> Color::fromHex(const std::string& text)
{
    std::string s = text;
    if (s.rfind("#", 0) == 0)
        s = s.substr(1);
    else if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0)
        s = s.substr(2);
    if (s.size() != 6 && s.size() != 8)
        return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" ends as 255, 128, 0,
    // 255.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        unsigned byte = 0;
        for (size_t k = 0; k < 2; ++k) {
            char ch = s[i * 2 + k];
            int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
            if (d < 0)
                return std::nullopt;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    return Color::rgb255(v[0], v[1], v[2], v[3] / 255.0);
}

std::string Color::hex() const
{
    // Clamping first keeps each component within two digits; 0.5 becomes 127.5, which rounds to
    // 128 and prints as 80.
    auto c = [](double x) { return static_cast<unsigned>(std::lround(std::clamp(x, 0.0, 1.0) * 255.0)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c(r), c(g), c(b), c(a));
    return buf;
}

} // namespace ui
