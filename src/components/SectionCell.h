#pragma once

#include "components/ModelList.h"

#include <string>

// One letter section of a list: its rows and its index letter.
class SectionCell {
public:
    const ModelList& sectionArray() const { return sectionArray_; }
    void setSectionArray(ModelList value) { sectionArray_ = std::move(value); }
    const std::string& keyStr() const { return keyStr_; }
    void setKeyStr(std::string value) { keyStr_ = std::move(value); }

private:
    ModelList sectionArray_;
    std::string keyStr_;
};
