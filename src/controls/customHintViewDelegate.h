#pragma once

#include <cstdint>
#include <optional>
#include <string>

class customHintView;

// Told which button of a hint pop-up was tapped: its index (0 the first, 1 the second) and,
// for the input kind, the text typed (none for the other kinds).
class customHintViewDelegate {
public:
    virtual ~customHintViewDelegate() = default;
    virtual void hintView(customHintView& hintView, int64_t optionIndex, const std::optional<std::string>& message) { }
};
