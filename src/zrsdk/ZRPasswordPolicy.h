#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>

// The server's password rules as the engine knows them: length bounds, and how many kinds of
// character (lower case, upper case, digits, others) a password must combine (0: none).
class ZRPasswordPolicy : public ZRObject {
public:
    static std::shared_ptr<ZRPasswordPolicy> make(int32_t minLength, int32_t maxLength, int32_t typeCount);

    int32_t minLength() const { return minLength_; }
    void setMinLength(int32_t length) { minLength_ = length; }
    int32_t maxLength() const { return maxLength_; }
    void setMaxLength(int32_t length) { maxLength_ = length; }
    int32_t typeCount() const { return typeCount_; }
    void setTypeCount(int32_t count) { typeCount_ = count; }

    std::vector<ZRProperty> properties() const override;

private:
    int32_t minLength_ = 0;
    int32_t maxLength_ = 0;
    int32_t typeCount_ = 0;
};
