/*
 * Steps between text positions, refusing results outside the text.
 */
#include "platform/ui/TextInput.h"

namespace ui {

std::optional<TextPosition> TextInput::positionFromPosition(TextPosition position, long offset) const
{
    long target = static_cast<long>(position.offset) + offset;
    // The end itself is valid: in 5 units, 3+2 gives 5, 3+3 none.
    if (target < 0 || target > static_cast<long>(endOfDocument().offset))
        return std::nullopt;
    return TextPosition{static_cast<size_t>(target)};
}

} // namespace ui
