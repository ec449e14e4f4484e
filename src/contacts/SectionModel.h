#pragma once

#include "components/BaseModel.h"

#include <memory>
#include <string>
#include <vector>

// One section of a lettered list: its letter and its rows in display order.
class SectionModel {
public:
    // "A" to "Z" or "#"; empty for a menu section.
    const std::string& firstLetter() const { return firstLetter_; }
    void setFirstLetter(std::string letter) { firstLetter_ = std::move(letter); }
    // Contact, User or Group records.
    const std::vector<std::shared_ptr<BaseModel>>& sectionArray() const { return sectionArray_; }
    void setSectionArray(std::vector<std::shared_ptr<BaseModel>> rows) { sectionArray_ = std::move(rows); }

private:
    std::string firstLetter_;
    std::vector<std::shared_ptr<BaseModel>> sectionArray_;
};
