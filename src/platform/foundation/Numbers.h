#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace foundation {

// Outside numbers become integers only through these: a value beyond the integer type's
// range is clamped to its nearest limit and NaN becomes 0, where a plain cast would be
// undefined.

// A double truncated toward zero.
template <std::integral Int>
Int clampedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // max + 1 and min are powers of two (or zero), exact as doubles, so both tests are exact.
    constexpr double above = double(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    constexpr double lowest = double(std::numeric_limits<Int>::min());
    if (value >= above)
        return std::numeric_limits<Int>::max();
    if (value <= lowest)
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// An integer of another type.
template <std::integral Int, std::integral From>
Int clampedInteger(From value)
{
    if (std::cmp_greater(value, std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (std::cmp_less(value, std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

// A JSON number (a real truncated toward zero); fallback for anything else.
template <std::integral Int>
Int integerOf(const nlohmann::json& value, Int fallback = 0)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return clampedInteger<Int>(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return clampedInteger<Int>(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return clampedInteger<Int>(value.get<double>());
    default:
        return fallback;
    }
}

} // namespace foundation
