/*
 * Derives boldness from a font's name, asks the current text measurer for the line height and
 * formats a readable description.
 */
#include "platform/ui/Font.h"

#include "platform/ui/TextMeasurer.h"

#include <cstdio>

namespace ui {

Font Font::named(const std::string& name, double size)
{
    // Only the ending counts: "Helvetica-Bold" is bold, "Helvetica-BoldOblique" is not.
    bool bold = name.size() >= 5 && name.compare(name.size() - 5, 5, "-Bold") == 0;
    return Font(name, size, bold);
}

double Font::lineHeight() const { return TextMeasurer::current()->lineHeight(*this); }

std::string Font::description() const
{
    char size[32];
    std::snprintf(size, sizeof size, "%g", size_);
    if (isSystem())
        return std::string(bold_ ? "System Bold " : "System ") + size;
    return name_ + " " + size;
}

} // namespace ui
