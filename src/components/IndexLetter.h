#pragma once

#include <optional>
#include <string>

// The letter under which a name is filed: A-Z for a Latin initial, the Pinyin initial for
// a Chinese one, "#" for anything else. The Pinyin initials come from a table generated
// ahead of time (tools/make_index_letters.py), so a lookup loads nothing.
class IndexLetter {
public:
    // The lower-case Pinyin initial of U+4E00..U+9FA5; '#' for every other code unit.
    static char initialLetterForCharacter(char16_t c);
    // The text lower-cased by the rules of the current locale; "#" for none.
    static std::string lowerStr(const std::optional<std::string>& text);

    // Sort letter: lower-case for a name whose first unit lies in U+4E01..U+9FFE,
    // upper-case otherwise; "#" for an empty name.
    static std::string sortLetter(const std::string& name);
    // Section key: "A" to "Z", or "#".
    static std::string sectionKey(const std::string& name);
    // The letter always in upper case.
    static std::string upperLetter(const std::string& name);

private:
    // The table's letter for the first unit, or the first character lower-cased.
    static std::string baseLetter(const std::string& name, char16_t& firstUnit);
};
