#pragma once

#include <string_view>

// Statement text written in the source: a condition ("where confId = ? order by startTime"),
// or a whole statement. It can only be made from a string literal, so caller data cannot
// be pasted into it; values go separately, bound to its "?" placeholders.
class SqlFragment {
public:
    constexpr SqlFragment() = default;
    consteval SqlFragment(const char* text)
        : text_(text)
    {
    }

    constexpr std::string_view text() const { return text_; }
    constexpr bool empty() const { return text_.empty(); }

private:
    std::string_view text_;
};
