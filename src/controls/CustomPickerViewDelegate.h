#pragma once

#include <cstdint>
#include <string>

// What the date picker panel reports. Both optional.
class CustomPickerViewDelegate {
public:
    virtual ~CustomPickerViewDelegate() = default;
    // OK: the chosen text and the panel's tag.
    virtual void didEndChoose(const std::string& result, int64_t tag) { }
    virtual void didCancelChoose() { }
};
