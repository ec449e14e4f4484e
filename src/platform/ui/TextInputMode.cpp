/*
 * Holds one process-wide language; current() copies it, so a mode obtained earlier keeps its
 * language after a switch.
 */
#include "platform/ui/TextInputMode.h"

#include "platform/ui/MainThread.h"

namespace ui {

namespace {
std::string& currentLanguage()
{
    // Built on first use, so it is ready even during static initialization.
    static std::string language = "en-US";
    return language;
}
} // namespace

TextInputMode TextInputMode::current()
{
    assertMainThread();
    return TextInputMode(currentLanguage());
}

void TextInputMode::setCurrentPrimaryLanguage(const std::string& language)
{
    assertMainThread();
    currentLanguage() = language;
}

void TextInputMode::reset() { setCurrentPrimaryLanguage("en-US"); }

} // namespace ui
