/*
 * Wraps a variant whose active alternative is the value's kind. The constructors choose the
 * alternative from the argument's type, and readers ask kind() before taking the matching
 * accessor.
 */
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// A value bound to a statement's "?" placeholder, or read from a result column: NULL,
// a 64-bit integer, a double or a text.
class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text };

    SqlValue() = default;
    SqlValue(std::nullptr_t) { }
    // Takes every integral type, bool included, so true is stored as the integer 1.
    template <std::integral T>
    SqlValue(T value)
        : value_(static_cast<int64_t>(value))
    {
    }
    SqlValue(double value)
        : value_(value)
    {
    }
    SqlValue(std::string value)
        : value_(std::move(value))
    {
    }
    SqlValue(std::string_view value)
        : value_(std::string(value))
    {
    }
    // A null pointer held in a variable becomes an empty text, while a literal nullptr picks the
    // constructor above and gives NULL.
    SqlValue(const char* value)
        : value_(std::string(value ? value : ""))
    {
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    // Throws std::bad_variant_access when the value is of another kind; nothing is converted.
    int64_t integer() const { return std::get<int64_t>(value_); }
    double real() const { return std::get<double>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }
    std::string& mutableText() { return std::get<std::string>(value_); }

    // Kinds must agree too: integer 1 and real 1.0 are unequal.
    bool operator==(const SqlValue&) const = default;

private:
    // The order must match Kind, because kind() casts the index.
    std::variant<std::monostate, int64_t, double, std::string> value_;
};
