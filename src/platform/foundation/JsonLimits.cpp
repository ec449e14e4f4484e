/*
 * Bounds JSON nesting before and after parsing. The text check counts open brackets in one pass,
 * and parseJson runs it first so that too deep a text never reaches the parser. The value check
 * walks the tree with its own stack on the heap.
 */
#include "platform/foundation/JsonLimits.h"

#include <utility>
#include <vector>

namespace foundation {

bool jsonTextNestsDeeper(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 1, "[[1]]" reaches depth 2 at the second bracket and stops there.
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

nlohmann::json parseJson(std::string_view text, bool ignoreComments, size_t maxDepth)
{
    if (jsonTextNestsDeeper(text, maxDepth))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false, ignoreComments);
}

bool withinJsonDepth(const nlohmann::json& value, size_t maxDepth)
{
    std::vector<std::pair<const nlohmann::json*, size_t>> pending { { &value, 0 } };
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        // depth counts the containers around the node: the inner array of [[1]] has depth 1 and
        // needs a maxDepth of 2.
        if (depth + 1 > maxDepth)
            return false;
        for (const auto& child : *node)
            pending.emplace_back(&child, depth + 1);
    }
    return true;
}

} // namespace foundation
