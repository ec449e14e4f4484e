#pragma once

#include "contacts/SectionModel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Sections made by walking rows sorted by their letter (a plain text comparison; equal
// letters keep their order): each row joins the section of its letter, else opens one;
// the "#" section then moves to the end.
class LetterRuns {
public:
    template <class Row>
    static std::vector<std::shared_ptr<SectionModel>> build(std::vector<std::shared_ptr<Row>> rows)
    {
        std::vector<std::pair<std::string, std::shared_ptr<Row>>> keyed;
        for (auto& row : rows)
            if (row)
                keyed.emplace_back(row->getFirLetter(), std::move(row));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::shared_ptr<SectionModel>> sections;
        for (auto& entry : keyed) {
            const std::string& letter = entry.first;
            auto& row = entry.second;
            auto found = std::find_if(sections.begin(), sections.end(),
                [&](const std::shared_ptr<SectionModel>& s) { return s->firstLetter() == letter; });
            if (found == sections.end()) {
                auto section = std::make_shared<SectionModel>();
                section->setFirstLetter(letter);
                section->setSectionArray({ row });
                sections.push_back(std::move(section));
                continue;
            }
            auto list = (*found)->sectionArray();
            list.push_back(row);
            (*found)->setSectionArray(std::move(list));
        }
        auto hash = std::find_if(sections.begin(), sections.end(),
            [](const std::shared_ptr<SectionModel>& s) { return s->firstLetter() == "#"; });
        if (hash != sections.end()) {
            auto last = *hash;
            sections.erase(hash);
            sections.push_back(std::move(last));
        }
        return sections;
    }
};
