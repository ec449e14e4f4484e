#pragma once

#include <any>
#include <cstdint>

// Any value with a number telling its kind.
class DataObject {
public:
    const std::any& data() const { return data_; }
    void setData(std::any value) { data_ = std::move(value); }
    int32_t dataType() const { return dataType_; }
    void setDataType(int32_t value) { dataType_ = value; }

private:
    std::any data_;
    int32_t dataType_ = 0;
};
