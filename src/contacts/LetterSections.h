#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The lettered lists of the contact screens: 27 buckets "A" to "Z" then "#", each row in
// the bucket of its key, empty buckets dropped, each bucket sorted by name with the
// locale-aware comparison. Screens differ only in the key rule they pass in.
class LetterSections {
public:
    // "A" ... "Z", "#".
    static const std::vector<std::string>& allKeys();

    // The pickers' rule: the name with Chinese written in Latin letters and accents taken
    // off, spaces (U+0020) removed, first character upper-cased; "A" to "Z" is the key,
    // anything else (no name, only spaces) is "#".
    static std::string firstLetterOfString(const std::optional<std::string>& name);

    // Whether the text holds the other, whatever the letter case and accents.
    static bool containsIgnoringCaseAndDiacritics(const std::string& text, const std::string& part);

    // Negative, 0 or positive, as the current locale orders the two texts.
    static int localizedCompare(const std::string& a, const std::string& b);
    // The locale's sort key of a text: comparing two keys as bytes orders the texts as
    // localizedCompare does.
    static std::string sortKey(const std::string& text);

    template <class Row> struct Built {
        std::vector<std::string> keys; // the non-empty buckets, in key order
        std::map<std::string, std::vector<Row>> buckets;
    };

    template <class Row>
    static Built<Row> build(const std::vector<Row>& rows, const std::function<std::string(const Row&)>& keyOf,
        const std::function<std::string(const Row&)>& nameOf)
    {
        std::map<std::string, std::vector<std::pair<std::string, Row>>> keyed;
        for (const Row& row : rows)
            keyed[keyOf(row)].emplace_back(sortKey(nameOf(row)), row);
        Built<Row> built;
        for (const std::string& key : allKeys()) {
            auto found = keyed.find(key);
            if (found == keyed.end() || found->second.empty())
                continue;
            auto& entries = found->second;
            std::stable_sort(entries.begin(), entries.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<Row>& bucket = built.buckets[key];
            bucket.reserve(entries.size());
            for (auto& entry : entries)
                bucket.push_back(std::move(entry.second));
            built.keys.push_back(key);
        }
        return built;
    }
};
