/*
 * Gives the pickers a sort letter and lower-cased text through IndexLetter, and tests a URL by its
 * characters alone, not its structure.
 */
#include "components/MultiSelectItem.h"

#include "components/IndexLetter.h"

#include <cctype>
#include <cstring>

std::string MultiSelectItem::getFirLetter() const
{
    return IndexLetter::sortLetter(name_.value_or(""));
}

std::string MultiSelectItem::lowerStr(const Text& text)
{
    return IndexLetter::lowerStr(text);
}

bool MultiSelectItem::isValidURL(const std::string& text)
{
    if (text.empty())
        return false;
    static const char* kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must lie within the text: "%4" fails, "%41" passes.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1]))
                || !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
                return false;
            i += 2;
            continue;
        }
        // Zero is tested first because strchr would find it as the terminator of kAllowed.
        if (c == 0 || (!std::isalnum(c) && !std::strchr(kAllowed, c)))
            return false;
    }
    return true;
}
