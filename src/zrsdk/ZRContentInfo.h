#pragma once

#include "zrsdk/ZRObject.h"

#include <cstdint>
#include <memory>

// Shared content of a call switched on or off. Types: 2 shared content, 3 whiteboard.
class ZRContentInfo : public ZRObject {
public:
    static constexpr int32_t kContent = 2;
    static constexpr int32_t kWhiteboard = 3;

    static std::shared_ptr<ZRContentInfo> make(bool enabled, int32_t type);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }

    std::vector<ZRProperty> properties() const override;

private:
    bool enabled_ = false;
    int32_t type_ = 0;
};
