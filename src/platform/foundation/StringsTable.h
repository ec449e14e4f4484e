#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace foundation {

// A string table in the platform's text form:
//   /* comment */  // comment
//   "key" = "value";
// Quoted texts take the escapes \" \\ \n \t \r \' \0 and \uXXXX / \UXXXX (UTF-16 units,
// surrogate pairs joined); a lone "key"; means key = key. The file is UTF-8 (a byte-order
// mark is skipped) or UTF-16 with a byte-order mark.
struct StringsTable {
    std::unordered_map<std::string, std::string> entries;
    // Empty when the whole text was read; otherwise what went wrong and on which line. The
    // entries before the fault are kept.
    std::string error;

    static StringsTable parse(std::string_view bytes);
};

} // namespace foundation
