#pragma once

#include <string>

namespace ui {

// What a view that takes typed text offers the keyboard (and the test driver): text fields
// and text views implement it, and a driver types into the first responder through it.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

} // namespace ui
