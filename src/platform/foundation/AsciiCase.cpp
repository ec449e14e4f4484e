/*
 * Folds A to Z by arithmetic on single bytes, so lengths stay the same.
 */
#include "platform/foundation/AsciiCase.h"

#include <algorithm>

namespace foundation {

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = asciiLower(c);
    return out;
}

bool asciiEqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first, because std::equal would otherwise read past a shorter b.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace foundation
