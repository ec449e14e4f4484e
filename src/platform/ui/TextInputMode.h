#pragma once

#include <string>

namespace ui {

// The keyboard's input mode as the text inputs report it: its primary language, such as
// "en-US" or "zh-Hans" (the Simplified Chinese input methods, which compose with marked
// text). One mode is current for the whole process; tests and the keyboard stand-in
// switch it.
class TextInputMode {
public:
    explicit TextInputMode(std::string primaryLanguage) : primaryLanguage_(std::move(primaryLanguage)) {}
    const std::string& primaryLanguage() const { return primaryLanguage_; }

    static TextInputMode current();
    static void setCurrentPrimaryLanguage(const std::string& language);
    // Back to "en-US".
    static void reset();

private:
    std::string primaryLanguage_;
};

} // namespace ui
