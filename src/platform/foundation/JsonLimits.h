#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace foundation {

// JSON from outside (server replies, files on disk) nests no deeper than this. Real answers
// stay within a dozen levels; the library's copies, comparisons and dumps recurse once per
// level, so a deeper value would overflow the stack.
constexpr size_t kMaxJsonDepth = 256;

// The text's value, or a discarded value when it is not JSON or nests deeper than maxDepth.
nlohmann::json parseJson(std::string_view text, bool ignoreComments = false, size_t maxDepth = kMaxJsonDepth);

// Whether JSON text nests its arrays and objects deeper than maxDepth: exact for JSON text
// (brackets inside strings are skipped), looked at without parsing or recursion.
bool jsonTextNestsDeeper(std::string_view text, size_t maxDepth = kMaxJsonDepth);

// Whether a value nests at most maxDepth arrays and objects deep; looked at without recursion.
bool withinJsonDepth(const nlohmann::json& value, size_t maxDepth = kMaxJsonDepth);

} // namespace foundation
