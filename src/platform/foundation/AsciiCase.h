#pragma once

#include <string>
#include <string_view>

namespace foundation {

// Case folding of ASCII letters only, whatever the process's locale: every other byte,
// UTF-8 sequences included, is left as it is.
char asciiLower(char c);
std::string asciiLowercased(std::string_view text);
bool asciiEqualsIgnoringCase(std::string_view a, std::string_view b);

} // namespace foundation
