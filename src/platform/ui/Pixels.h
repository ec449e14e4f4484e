#pragma once

#include <cstdint>
#include <cstring>

// Conversions between straight RGBA bytes and the premultiplied native-endian ARGB32
// words that Image and cairo keep.
namespace ui::pixels {

inline uint8_t premultiply(uint8_t c, uint8_t a)
{
    unsigned t = unsigned(c) * a + 128;
    return uint8_t((t + (t >> 8)) >> 8); // c * a / 255, rounded
}

inline uint8_t unpremultiply(uint8_t c, uint8_t a)
{
    if (a == 0)
        return 0;
    unsigned v = (unsigned(c) * 255 + a / 2) / a;
    return uint8_t(v > 255 ? 255 : v);
}

inline uint32_t pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return uint32_t(a) << 24 | uint32_t(premultiply(r, a)) << 16 | uint32_t(premultiply(g, a)) << 8
        | premultiply(b, a);
}

inline uint32_t load(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Straight RGBA of one premultiplied word.
inline void unpack(uint32_t v, uint8_t out[4])
{
    uint8_t a = uint8_t(v >> 24);
    out[0] = unpremultiply(uint8_t(v >> 16), a);
    out[1] = unpremultiply(uint8_t(v >> 8), a);
    out[2] = unpremultiply(uint8_t(v), a);
    out[3] = a;
}

} // namespace ui::pixels
